#pragma once

#include "dayend/StoredDayReports.h"
#include "reports/DayReports.h"

// The reprint of a stored day report ("Print" of TfrmPrintDailys). A cash-up
// prints the lines the till stored for its serial. An X-report or a day-end
// report is recomputed for its trading date from the sales of every station
// into lines held in memory, so two reprints at the same time, in one program
// or on two workstations, never share rows.
namespace DayReprint {
// PrintZReport of the reprint dialog: the lines of an X-report ("X") or a
// day-end report (any other type) for the stored report's date, time and till.
QList<DayReports::Line> lines(Database& db, const StoredDayReport& stored);
// "Day-End Processing Report" for "D", "X-Report for POS Station" for the others.
QString title(const QString& type);
// What "Print" prints for the stored report: the cash-up reprint for "C", the
// recomputed report otherwise. The recomputation runs here; the cash-up's
// lines are read when the report runs.
ReportDef report(Database& db, const StoredDayReport& stored, const QString& businessName);
} // namespace DayReprint
