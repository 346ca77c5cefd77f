#pragma once

#include "reports/ReportDef.h"

#include <QStringList>

// A text of fixed-width lines (the day-end report) printed through the report
// engine: one detail line per line in a fixed-pitch font, under the business
// name and the title, with the common page footer; preview, printer, PDF and
// the exports as for any report. The lines are held by the report, so it
// runs no statement.
namespace TextReport {
ReportDef build(const QString& form, const QString& title, const QString& businessName,
                const QStringList& lines);
// TABs expanded with blanks to the next stop (every `stop` characters), as a text panel shows them.
QString expandTabs(const QString& line, int stop = 8);
} // namespace TextReport
