/*
 * Builds the consolidated turnover report for the range; an empty one raises the error and yields
 * no report.
 */
#include "dayend/ConsolidatedTurnover.h"

#include "data/Notifier.h"
#include "reports/CashReports.h"

std::optional<ReportDef> consolidatedTurnover(Database& db, Notifier& notifier, const QDate& from,
                                              const QDate& to, const QString& businessName)
{
    ReportRequest r;
    r.sel.RangeFrom = from;
    r.sel.RangeTo = to;
    r.businessName = businessName;
    r.db = &db;
    ReportDef def = CashReports::consolidatedTurnover(r);
    // No rows object and no row values alike mean nothing to print.
    if (!def.rows || def.rows->values.empty()) {
        notifier.errorCloses(kNoConsolidatedDays);
        return std::nullopt;
    }
    return def;
}
