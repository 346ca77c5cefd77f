/*
 * Reads System.TradeDate and falls back to `today` when the stored value is not a valid date.
 */
#include "data/TradeDate.h"

#include "data/Database.h"
#include "data/Values.h"

QDate storedTradeDate(Database& db, const QDate& today)
{
    const QDate d = Values::toDate(db.scalar(QStringLiteral("select TradeDate from System limit 1")));
    return d.isValid() ? d : today;
}
