#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSelection.h"

#include <functional>

class Database;

// Every report the program prints, by name: its form, its title property,
// the name the command-line tool knows it by, and its builder.
struct ReportEntry {
    QString form;  // TfrmItmTurnList
    QString title; // Item Turnover
    QString cliName;
    std::function<ReportDef(const ReportSelection&, const QString& businessName)> build;
};

namespace ReportCatalog {
const QList<ReportEntry>& all();
const ReportEntry* find(const QString& cliNameOrForm);
// The command-line name of a title: lower case, blanks as dashes ("Item Turnover" -> "item-turnover").
QString cliName(const QString& title);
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
