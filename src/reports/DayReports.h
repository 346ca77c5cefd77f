#pragma once

#include "reports/ReportDef.h"

// The reprints of the day reports: a cash-up as the till laid it out, and an
// X-report or day-end report whose lines the program recomputed.
namespace DayReports {

// One line of a recomputed X or day-end report: a description and three
// fields already formatted, with the flags that decide how it prints. The
// header flag is kept with the line but does not change the printout.
struct Line {
    QString desc = {};
    QString fld1 = {};
    QString fld2 = {};
    QString fld3 = {};
    bool header = false, bold = false, lines = false, ruleOff = false, total = false;
};

// TfrmDailyRep: the lines in their order under the business name and the
// title, each styled by its flags; not striped, no totals of its own.
ReportDef dailyReport(const QString& title, const QString& businessName, QList<Line> lines);
// How one line prints, decided before it is printed: reset, then bold, rule-off, lines, total.
void styleLine(const Line& line, BandPrint& band);

// TfrmDailyRepFF, "Cashup Reprint": the CUReport lines of one cash-up serial as stored, striped.
ReportDef cashupReprint(int serial, const QString& businessName);

inline const QString kDailyRepForm = QStringLiteral("TfrmDailyRep");
inline const QString kCashupForm = QStringLiteral("TfrmDailyRepFF");

} // namespace DayReports
