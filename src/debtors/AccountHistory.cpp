/*
 * Opens one account's invoices and payment history for a period as two paged datasets on the data
 * module's connection; close() closes both.
 */
#include "debtors/AccountHistory.h"

#include "data/TDM.h"

void AccountHistory::open(const QString& account, const QDate& from, const QDate& to)
{
    m_account = account;
    m_from = from;
    m_to = to;
    // The end bound is the day after to, compared with <. For example, to 31 Mar gives next 1 Apr,
    // so every row dated 31 Mar is included.
    const Params p{{QStringLiteral("acc"), account},
                   {QStringLiteral("from"), from},
                   {QStringLiteral("next"), to.addDays(1)}};
    Database& db = m_dm.DBConnect();
    m_invoices.setDatabase(&db);
    // An account that buys every day fills a long period: both lists are
    // read a page at a time.
    m_invoices.setSql(QStringLiteral("select * from InvHead where InvDebtor = :acc and (InvDate >= :from) "
                                     "and (InvDate < :next)"));
    // Both lists show the newest rows first.
    m_invoices.setPaging(Dataset::kListPageRows, {QStringLiteral("InvNo desc")});
    m_invoices.open(p);
    m_payments.setDatabase(&db);
    m_payments.setSql(QStringLiteral("select * from DbtHistory where DbtHistAccNo = :acc and "
                                     "(DbtHistDate >= :from) and (DbtHistDate < :next)"));
    m_payments.setPaging(Dataset::kListPageRows, {QStringLiteral("DbtHistDate desc")});
    m_payments.open(p);
}

void AccountHistory::close()
{
    m_invoices.close();
    m_payments.close();
}
