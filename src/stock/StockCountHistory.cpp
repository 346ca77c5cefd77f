/*
 * Holds two datasets on one connection: the count heads ordered by StMID, and the lines of the
 * head the heads dataset is positioned on. open and choose move that position and reload the
 * lines; close closes both.
 */
#include "stock/StockCountHistory.h"

#include "data/TDM.h"

StockCountHistory::StockCountHistory(TDM& dm) : m_dm(dm) {}

void StockCountHistory::open()
{
    Database& db = m_dm.DBConnect();
    m_heads.setDatabase(&db);
    m_lines.setDatabase(&db);
    m_heads.setSql(QStringLiteral("Select * from StkTakeHead order by StMID"));
    m_heads.open();
    loadLines();
}

void StockCountHistory::choose(int row)
{
    // A row outside the list, or a closed list, leaves the choice and the lines as they are.
    if (!m_heads.isOpen() || row < 0 || row >= m_heads.recordCount())
        return;
    m_heads.moveTo(row);
    loadLines();
}

int StockCountHistory::chosenCount() const
{
    return m_heads.isOpen() && !m_heads.isEmpty() ? m_heads.value(QStringLiteral("StMID")).toInt() : 0;
}

void StockCountHistory::loadLines()
{
    // A count of the whole shop has a line per item: read a page at a time.
    m_lines.setSql(QStringLiteral("Select * from StkTakeDet where StMId = :id"));
    m_lines.setPaging(Dataset::kListPageRows, {QStringLiteral("StDDesc")});
    m_lines.open({{QStringLiteral("id"), chosenCount()}});
}

void StockCountHistory::close()
{
    m_heads.close();
    m_lines.close();
}
