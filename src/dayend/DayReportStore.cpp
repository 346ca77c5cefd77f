/*
 * Writes and reads day-end rows of DOPrint, keeping a report's lines as one memo joined by CR LF
 * and splitting it back on the same separator.
 */
#include "dayend/DayReportStore.h"

#include "data/Database.h"
#include "data/Values.h"

#include <QDateTime>

namespace {
// lines() splits only on this exact pair, so a memo joined with bare LF would come back as a
// single line.
const QString kLineBreak = QStringLiteral("\r\n");
}

int DayReportStore::UpdatePrintFile(const QString& prType, const QDate& tradingDate, const QStringList& text,
                                    const QTime& at)
{
    // PRWaiter is the waiter of a till's cash-up; a day end leaves it empty.
    return m_db
        .scalar(
            QStringLiteral("insert into DOPrint (PrType, PrDate, PrMemo, PrTill, PrSerial) values (:type, "
                           ":date, :memo, :till, 0) returning PrID"),
            {{QStringLiteral("type"), prType},
             {QStringLiteral("date"), QDateTime(tradingDate, QTime(at.hour(), at.minute(), at.second()))},
             {QStringLiteral("memo"), text.join(kLineBreak)},
             {QStringLiteral("till"), QStringLiteral("All")}})
        .toInt();
}

QStringList DayReportStore::lines(int prId)
{
    const QVariant memo = m_db.scalar(QStringLiteral("select PrMemo from DOPrint where PrID = :id"),
                                      {{QStringLiteral("id"), prId}});
    // A null memo, either no such row or a null PrMemo, gives an empty list rather than one empty
    // line.
    return memo.isNull() ? QStringList() : Values::toString(memo).split(kLineBreak);
}
