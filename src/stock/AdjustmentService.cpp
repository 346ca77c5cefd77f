/*
 * Turns the marks in Stock (a nonzero StkCount with a StkAdj direction) into level changes and
 * history rows. markedCount and countsInProgress split the rows that hold a count by whether a
 * direction is set. clearMarks wipes both columns on every row. apply reads the marked rows,
 * queues one StkAdjustHist row for each, then moves the levels in a single update, all inside one
 * transaction.
 */
#include "stock/AdjustmentService.h"

#include "data/BulkInsert.h"
#include "data/Database.h"
#include "data/ResultTable.h"
#include "data/Values.h"

namespace {
const QString kMarked = QStringLiteral("(StkCount <> 0) and Not(StkAdj is Null)");
}

int AdjustmentService::markedCount()
{
    return Values::toInt(m_db.scalar(QStringLiteral("select count(*) from Stock where ") + kMarked));
}

int AdjustmentService::countsInProgress()
{
    return Values::toInt(
        m_db.scalar(QStringLiteral("select count(*) from Stock where StkCount <> 0 and StkAdj is Null")));
}

void AdjustmentService::clearMarks()
{
    m_db.exec(QStringLiteral("Update Stock set StkCount = 0, StkAdj = Null"));
}

int AdjustmentService::apply(const QString& user, const QDate& date)
{
    Transaction tx(m_db);
    BulkInsert log(m_db, QStringLiteral("StkAdjustHist"),
                   {QStringLiteral("AdjCode"), QStringLiteral("AdjDesc"), QStringLiteral("AdjQty"),
                    QStringLiteral("AdjType"), QStringLiteral("AdjDate"), QStringLiteral("AdjUser"),
                    QStringLiteral("AdjPrevLev"), QStringLiteral("AdjNewLev")},
                   kLogRowsPerStatement);
    // The log's levels are those read here, inside the transaction that changes them.
    const std::unique_ptr<ResultTable> marked = m_db.fetchAll(
        QStringLiteral("select StkCode, StkDesc, StkCount, StkAdj, StkLevel from Stock where ") + kMarked);
    for (int i = 0; i < marked->rowCount(); ++i) {
        const double amount = Values::toDouble(marked->value(i, 2));
        const QString type = Values::toString(marked->value(i, 3));
        const double level = Values::toDouble(marked->value(i, 4));
        // Any direction other than "+" lowers the level.
        const double signedAmount = type == u"+" ? amount : -amount;
        // For level 12, amount 5 and direction "-", the row logs 12 before and 7 after; the user
        // name is cut to the AdjUser width.
        log.add({marked->value(i, 0), marked->value(i, 1), amount, type, date, user.left(kUserWidth), level,
                 level + signedAmount});
    }
    // The database adds the amount to the level as it stands, so sales made
    // since the page opened still count.
    m_db.exec(QStringLiteral("update Stock set StkLevel = StkLevel + case when StkAdj = '+' then StkCount "
                             "else -StkCount end where ") +
              kMarked);
    // Flushing before the commit keeps the last partial batch of log rows inside the transaction;
    // the result is the number of rows the log reports written.
    log.flush();
    tx.commit();
    return int(log.rowsWritten());
}
