/*
 * Keeps the "Debtors" dataset that the list page shows and the debtor form edits. open binds it to
 * the connection TDM holds now. refresh reruns it in place unless it is closed or that connection
 * has changed, in which case it is opened again.
 */
#include "debtors/DebtorList.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

DebtorList::DebtorList(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

void DebtorList::open()
{
    m_debtors.setDatabase(&m_dm.DBConnect());
    m_debtors.setSql(QStringLiteral("select * from Debtors"));
    m_debtors.setPaging(Dataset::kListPageRows); // a shop of account customers has thousands
    m_debtors.open();
}

void DebtorList::refresh()
{
    // The connection is compared by address, so a replaced connection leads to a full open on the
    // new one.
    if (m_debtors.isOpen() && m_debtors.database() == &m_dm.DBConnect())
        m_debtors.refresh();
    else
        open();
}

QString DebtorList::currentAccount() const
{
    // A negative recNo means no current row, which also gives an empty account.
    if (isEmpty() || m_debtors.recNo() < 0)
        return {};
    return Values::toString(m_debtors.value(QStringLiteral("DbtAcc")));
}

bool DebtorList::deleteCurrent()
{
    if (isEmpty())
        return false;
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    // Only the debtor's row goes; nothing here touches its invoices or history.
    m_debtors.remove();
    return true;
}
