/*
 * Backs the Stock Take page. open checks that Stock has items, zeroes every working count and
 * adjustment direction, and loads the items by department and code. save posts any edit in
 * progress, runs checkSave's checks in order, asks for confirmation, hands the working counts to
 * StockCountService::applyCaptured and then closes the list. checkSave reads the captured count
 * from the database rather than from the list, so the post must come first. A failed check is kept
 * in m_refusal so the page can focus its field.
 */
#include "stock/StockTake.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "stock/StockCountService.h"

StockTake::StockTake(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

bool StockTake::open()
{
    Database& db = m_dm.DBConnect();
    // A null result from this one-row probe is taken as no items on file, and open fails before
    // the counts are cleared or the list is loaded.
    if (db.scalar(QStringLiteral("select 1 from Stock limit 1")).isNull()) {
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        return false;
    }
    // A new count discards what an earlier one left unapplied, and the
    // directions of adjustments, so that every count typed now shows as a
    // count in progress.
    db.exec(QStringLiteral("Update Stock set StkCount = 0, StkAdj = Null"));
    m_items.setDatabase(&db);
    m_items.setSql(QStringLiteral("Select * from Stock order by StkDept, StkCode"));
    m_items.open();
    return true;
}

kit::Check StockTake::checkSave(const QString& countedBy, const QString& countName)
{
    using Shown = kit::Refusal::Shown;
    // The order decides which refusal wins: no counts (no field to focus), then the count's name,
    // then who counted. Only non-blank text passes, so a name of spaces is refused.
    if (StockCountService(m_dm.DBConnect()).capturedCount() == 0)
        return kit::Refusal{QStringLiteral("No counts have been captured"), {}, -1, Shown::Stays};
    if (countName.trimmed().isEmpty())
        return kit::Refusal{QStringLiteral("Please enter the name of the Stock Count"), kCountName, -1,
                            Shown::Stays};
    if (countedBy.trimmed().isEmpty())
        return kit::Refusal{QStringLiteral("Please specify who did the count"), kCountedBy, -1, Shown::Stays};
    return std::nullopt;
}

bool StockTake::save(const QString& capturedBy, const QString& countedBy, const QString& countName)
{
    // The count being typed counts too.
    if (m_items.isEditing() && !m_items.post())
        return false;
    // m_refusal is overwritten here on every save that gets past the post. When the user then
    // declines the confirmation it is empty.
    m_refusal = checkSave(countedBy, countName);
    if (m_refusal) {
        kit::showRefusal(m_notifier, *m_refusal);
        return false;
    }
    if (!m_notifier.ask(
            QStringLiteral("*** Warning***\rInventory levels will be updated\rOk to apply stock count?")))
        return false;
    StockCountService(m_dm.DBConnect()).applyCaptured({countName, countedBy, capturedBy});
    // applyCaptured has cleared the working counts, so the list is closed instead of being left
    // showing them.
    close();
    return true;
}
