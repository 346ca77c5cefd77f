/*
 * Writes stock counts. Each count adds a StkTakeHead row and one StkTakeDet line per counted item,
 * and sets the item levels to the counts, all inside one transaction. applyCaptured takes the
 * counts typed into Stock.StkCount and clears them. applyLines takes counts given by code and
 * leaves StkCount alone. A zero count is never applied, since zero means not counted.
 */
#include "stock/StockCountService.h"

#include "data/Database.h"
#include "data/Values.h"

namespace {
// The line of a counted item, read from the item as it stands inside the
// count's transaction: the level before the count and the variance.
const QString kLineColumns =
    QStringLiteral("insert into StkTakeDet (StMId, StDDesc, StDPrevLev, StDCount, StDVariance) ");
} // namespace

int StockCountService::capturedCount()
{
    return m_db.scalar(QStringLiteral("select count(*) from Stock where StkCount <> 0")).toInt();
}

int StockCountService::insertHead(const Head& head)
{
    // The name and the people are cut to their column widths, and the time is also stored on its
    // own as "HH:mm" text.
    m_db.exec(QStringLiteral("insert into StkTakeHead (StMDept, StMDate, StMTime, StMCountBy, StMCapBy) "
                             "values (:name, :at, :time, :countedBy, :capturedBy)"),
              {{QStringLiteral("name"), head.name.left(kNameWidth)},
               {QStringLiteral("at"), head.at},
               {QStringLiteral("time"), head.at.toString(QStringLiteral("HH:mm"))},
               {QStringLiteral("countedBy"), head.countedBy.left(kPersonWidth)},
               {QStringLiteral("capturedBy"), head.capturedBy.left(kPersonWidth)}});
    // The head just written in this transaction is the newest one.
    return Values::toInt(m_db.scalar(QStringLiteral("select max(StMID) from StkTakeHead")));
}

int StockCountService::applyCaptured(const Head& head)
{
    Transaction tx(m_db);
    const int id = insertHead(head);
    m_db.exec(
        kLineColumns +
            QStringLiteral("select cast(:id as integer), StkDesc, StkLevel, StkCount, StkCount - StkLevel "
                           "from Stock where StkCount <> 0"),
        {{QStringLiteral("id"), id}});
    // The lines are written before the levels change, so StDPrevLev holds the old level: a level
    // of 10 counted as 7 gives a variance of 7 - 10 = -3, then the level becomes 7.
    m_db.exec(QStringLiteral("update Stock set StkLevel = StkCount, StkCount = 0 where StkCount <> 0"));
    tx.commit();
    return id;
}

int StockCountService::applyLines(const Head& head, const QList<Line>& lines)
{
    Transaction tx(m_db);
    const int id = insertHead(head);
    for (const Line& line : lines) {
        if (line.count == 0)
            continue;
        const Params p{{QStringLiteral("id"), id},
                       {QStringLiteral("code"), line.code},
                       {QStringLiteral("count"), line.count}};
        // The line is selected from the item by its code, so a code with no Stock row writes no
        // line and changes no level.
        m_db.exec(kLineColumns +
                      QStringLiteral(
                          "select cast(:id as integer), StkDesc, StkLevel, cast(:count as numeric(10, 2)), "
                          "cast(:count as numeric(10, 2)) - StkLevel from Stock "
                          "where StkCode = :code"),
                  p);
        m_db.exec(QStringLiteral("update Stock set StkLevel = :count where StkCode = :code"),
                  {{QStringLiteral("code"), line.code}, {QStringLiteral("count"), line.count}});
    }
    tx.commit();
    return id;
}
