#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRequest.h"

#include <functional>

class Database;

using ReportBuilder = std::function<ReportDef(const ReportRequest&)>;

// One report the program prints: its form, its title property (the preview
// caption and the mail subject), the unique name the command-line tool knows
// it by, how it asks for its selection, the filters it honours and its
// builder. The catalog is the one list of reports: the menus, the
// command-line tool and the tests iterate it.
struct ReportEntry {
    QString form;    // TfrmItmTurnList
    QString mode;    // where one form prints two reports: "D", "V"
    QString title;   // Item Turnover
    QString cliName; // item-turnover
    SelectionKind selection = SelectionKind::None;
    QString dialogName; // the name its selection dialog shows ("Item Sales")
    ReportFilters filters;
    ReportFilters required; // filters the command line must be given
    ReportBuilder build;

    // The menus' command id of the entry: the form, and its mode after a colon.
    QString id() const { return mode.isEmpty() ? form : form + u':' + mode; }
};

namespace ReportCatalog {
const QList<ReportEntry>& all();
// By command-line name, menu id or form.
const ReportEntry* find(const QString& name);
// The state a report form keeps for the whole run (zebra toggle, page count).
ReportState& state(const QString& form);
// The business name every report prints: the System row's company.
QString businessName(Database& db);
} // namespace ReportCatalog

// A report run without a window: the data pass, the prepare pass (page
// count) and the render pass.
struct PreparedReport {
    ReportDef def;
    ReportResult result;
    RenderedReport rendered;
};
PreparedReport prepareReport(ReportDef def, ReportState& state, Database& db);

// A report run without holding its lines or pages: the rows read, the prepare
// pass run (its page count in the form's state). Each output then lays the
// pages out again from the rows (see StreamedReport).
StreamedReport streamReport(ReportDef def, ReportState& state, Database& db,
                            const QDateTime& now = QDateTime::currentDateTime());
