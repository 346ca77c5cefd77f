/*
 * Opens a supplier's purchases (PurHead) and payments (PayHistory) as two paged datasets on the
 * TDM connection, either for every date or for a period; close closes both.
 */
#include "purchasing/SupplierHistory.h"

#include "data/TDM.h"

SupplierHistory::SupplierHistory(TDM& dm) : m_dm(dm) {}

void SupplierHistory::open(const QString& purchasesSql, const QString& paymentsSql, const Params& params)
{
    // Both datasets get the same connection, paging and parameters, so each query must use :acc
    // and, for a period, :from and :next.
    for (auto [ds, sql] : {std::pair{&m_purchases, purchasesSql}, std::pair{&m_payments, paymentsSql}}) {
        ds->setDatabase(&m_dm.DBConnect());
        ds->setSql(sql);
        // A supplier delivering daily has thousands of GRVs over the years.
        ds->setPaging(Dataset::kListPageRows);
        ds->open(params);
    }
}

void SupplierHistory::openAll(const QString& account)
{
    open(QStringLiteral("select * from PurHead where PurSupplier = :acc"),
         QStringLiteral("select * from PayHistory where PayHistSupplier = :acc"),
         {{QStringLiteral("acc"), account}});
}

void SupplierHistory::openPeriod(const QString& account, const QDate& from, const QDate& to)
{
    // Example: a period ending on the 31st binds :next to the 1st of the next month, so a payment
    // at 17:30 on the 31st is listed.
    open(
        QStringLiteral("select * from PurHead where PurSupplier = :acc and (PurDate >= :from) and "
                       "(PurDate < :next)"),
        QStringLiteral("select * from PayHistory where PayHistSupplier = :acc and (PayHistDate >= :from) and "
                       "(PayHistDate < :next)"),
        {{QStringLiteral("acc"), account},
         {QStringLiteral("from"), from},
         {QStringLiteral("next"), to.addDays(1)}});
}

void SupplierHistory::close()
{
    m_purchases.close();
    m_payments.close();
}
