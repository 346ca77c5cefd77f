/*
 * Backs the adjustment page. open checks that there are items and whether a count is in progress,
 * clears old marks and lists Stock by department and code. save writes any pending row, checks
 * that something is marked, asks for confirmation and hands off to AdjustmentService.
 */
#include "stock/QuantityAdjust.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "stock/AdjustmentService.h"

QuantityAdjust::QuantityAdjust(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

bool QuantityAdjust::open()
{
    Database& db = m_dm.DBConnect();
    if (db.scalar(QStringLiteral("select 1 from Stock limit 1")).isNull()) {
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        return false;
    }
    AdjustmentService adjustments(db);
    // Clearing the marks would silently lose a count someone is typing.
    if (const int counted = adjustments.countsInProgress();
        counted > 0 &&
        !m_notifier.ask(
            QStringLiteral("A stock count in progress holds %1 counted items; opening adjustments "
                           "clears them. Continue?")
                .arg(counted)))
        return false;
    adjustments.clearMarks();
    m_items.setDatabase(&db);
    m_items.setSql(QStringLiteral("Select * from Stock order by StkDept, StkCode"));
    m_items.open();
    return true;
}

bool QuantityAdjust::save(const QString& user, const QDate& date)
{
    // Marks are read from the database, so a row still being edited is posted first; a failed post
    // stops the save.
    if (m_items.isEditing() && !m_items.post())
        return false;
    AdjustmentService adjustments(m_dm.DBConnect());
    if (adjustments.markedCount() == 0) {
        m_notifier.errorStays(QStringLiteral("No adjustments have been captured"));
        return false;
    }
    if (!m_notifier.ask(
            QStringLiteral("*** Warning***\rInventory levels will be updated\rOk to apply adjustment?")))
        return false;
    // The number of items applied is not used here.
    adjustments.apply(user, date);
    close();
    return true;
}
