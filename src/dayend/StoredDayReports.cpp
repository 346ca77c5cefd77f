/*
 * Builds the list query over DOPrint from a Filter, adding one condition per set field, while
 * listParams binds the matching values; the two must agree on which placeholders appear. list runs
 * that query and maps each row with read, find also fetches the memo, and memoLines splits stored
 * text on any kind of line break.
 */
#include "dayend/StoredDayReports.h"

#include <QRegularExpression>

namespace {
// These are the columns read() expects; PrMemo is left out of lists and fetched only by find.
const QString kColumns = QStringLiteral("PrID, PrType, PrDate, PrTill, PrSerial, PRWaiter");
} // namespace

const QStringList& StoredDayReports::types()
{
    // The static list is built once, on the first call.
    static const QStringList all{kCashup, kXReport, kDayEnd};
    return all;
}

QString StoredDayReports::listSql(const Filter& filter)
{
    QStringList where;
    if (!filter.type.isEmpty())
        where << QStringLiteral("PrType = :type");
    if (filter.from.isValid())
        where << QStringLiteral("PrDate >= :from");
    // The upper bound is exclusive and is bound to the day after To.
    if (filter.to.isValid())
        where << QStringLiteral("PrDate < :after");
    QString sql = QStringLiteral("select ") + kColumns + QStringLiteral(" from DOPrint");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // PrID breaks ties between reports with the same PrDate, newest written first.
    return sql + QStringLiteral(" order by PrDate desc, PrID desc");
}

Params StoredDayReports::listParams(const Filter& filter)
{
    Params p;
    if (!filter.type.isEmpty())
        p.insert(QStringLiteral("type"), filter.type);
    if (filter.from.isValid())
        p.insert(QStringLiteral("from"), filter.from);
    if (filter.to.isValid()) // the whole last day, whatever time it was printed
        p.insert(QStringLiteral("after"), filter.to.addDays(1));
    return p;
}

QList<StoredDayReport> StoredDayReports::list(Database& db, const Filter& filter)
{
    QList<StoredDayReport> out;
    auto rows = db.select(listSql(filter), listParams(filter));
    while (rows.next())
        out << read(rows);
    return out;
}

std::optional<StoredDayReport> StoredDayReports::find(Database& db, int id)
{
    auto rows = db.select(QStringLiteral("select ") + kColumns +
                              QStringLiteral(", PrMemo from DOPrint where PrID = :id"),
                          {{QStringLiteral("id"), id}});
    // No row with that id gives nullopt.
    if (!rows.next())
        return std::nullopt;
    StoredDayReport r = read(rows);
    r.memo = Values::toString(rows.value(QStringLiteral("PrMemo")));
    return r;
}

QStringList StoredDayReports::memoLines(const QString& memo)
{
    // An empty memo gives an empty list, not a list holding one empty string.
    if (memo.isEmpty())
        return {};
    // CR LF comes first in the alternation, so the pair counts as one break rather than two with
    // an empty line between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return memo.split(breaks);
}
