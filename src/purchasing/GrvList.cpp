/*
 * Backs the saved-GRV list: opening it clears headers and details left without a number, notes
 * whether any supplier exists, and pages PurHead newest first. The add and print rights combine
 * that supplier flag with the logged-in user's rights. checkPrint turns chosen grid rows into
 * sorted GRV numbers.
 */
#include "purchasing/GrvList.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "ui/RunValues.h"

GrvList::GrvList(TDM& dm, Notifier& notifier, const RunValues& run)
    : m_dm(dm), m_notifier(notifier), m_run(run)
{
}

bool GrvList::canAdd() const
{
    return m_hasSuppliers && m_run.canAdd();
}

bool GrvList::canPrint() const
{
    return m_hasSuppliers && m_run.canPrint();
}

void GrvList::open()
{
    Database& db = m_dm.DBConnect();
    {
        // Both deletes commit together in one transaction.
        Transaction tx(db);
        db.exec(QStringLiteral("delete from PurHead where PurNo is null"));
        db.exec(QStringLiteral("delete from PurDets where PurDetInvNo is null"));
        tx.commit();
    }
    m_hasSuppliers = !db.scalar(QStringLiteral("select 1 from Supplier limit 1")).isNull();
    m_grvs.setDatabase(&db);
    // Every GRV ever saved: read a page at a time, newest number first.
    m_grvs.setSql(QStringLiteral("select * from PurHead"));
    m_grvs.setPaging(Dataset::kListPageRows, {QStringLiteral("PurNo desc")});
    m_grvs.open();
}

void GrvList::close()
{
    m_grvs.close();
}

bool GrvList::checkPrint(const QList<int>& rows, QStringList* numbers) const
{
    numbers->clear();
    const int col = m_grvs.fieldIndex(QStringLiteral("PurNo"));
    // Rows outside the loaded records are skipped, as is every row when there is no PurNo field.
    for (int row : rows)
        if (col >= 0 && row >= 0 && row < m_grvs.recordCount())
            *numbers << Values::toString(m_grvs.valueAt(row, col));
    if (numbers->isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("Please select 1 or more GRVs to print"));
        return false;
    }
    // The sort is by text, so "12" comes before "9".
    numbers->sort();
    return true;
}
