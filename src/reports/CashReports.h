#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

#include <optional>
#include <vector>

// The reports of the money that leaves or passes through the business: the
// petty cash voucher and summary, and the consolidated turnover.
namespace CashReports {

// The petty cash list of a period (both days included) and a reason ("All"
// for every reason), newest first: the dialog's list and the summary's rows.
struct Statement {
    QString sql;
    Params params;
};
Statement pettyCashList(const QDate& from, const QDate& to, const QString& reason);

// The voucher reprint of request.voucher (a CashRemove tracking number).
ReportDef pettyCashVoucher(const ReportRequest& request);
// The summary of the period and request.reason, landscape, with its total.
ReportDef pettyCashSummary(const ReportRequest& request);

// One day of the consolidated turnover: the day's invoices and GRVs. A day
// without GRVs has purchases 0 and no GRV count.
struct Day {
    QDate date;
    qint64 salesCents = 0;
    int invoices = 0;
    qint64 purchaseCents = 0;
    std::optional<int> grvs;
};
// The days of the period that have sales, oldest first, each with the GRVs of
// that day; a day of GRVs without sales is not one of them. One grouped
// statement per table, joined here, so that runs at the same time on several
// workstations never share rows.
std::vector<Day> consolidatedDays(Database& db, const QDate& from, const QDate& to);
// TfrmConsTurnList: the days of the period (read through request.db).
ReportDef consolidatedTurnover(const ReportRequest& request);

inline const QString kVoucherForm = QStringLiteral("TfrmPettyCashVoucher");
inline const QString kSummaryForm = QStringLiteral("TfrmPettyCashSummary");
inline const QString kConsolidatedForm = QStringLiteral("TfrmConsTurnList");

} // namespace CashReports
