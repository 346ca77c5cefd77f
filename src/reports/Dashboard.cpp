#include "reports/Dashboard.h"

#include "data/Database.h"
#include "data/TradeDate.h"
#include "data/Values.h"

#include <cmath>
#include <map>

namespace DashboardFigures {

namespace {
// A sum to the cent: SQLite sums numeric columns in binary floating point.
qint64 cents(const QVariant& v)
{
    return std::llround(Values::toDouble(v) * 100.0);
}

// A day is [midnight, next midnight): the same invoices as "InvDate = day"
// for the dates the tills write, and an InvDate carrying a time still counts
// on its own day.
Params dayParams(const QDate& first, const QDate& last)
{
    return {{QStringLiteral("from"), first}, {QStringLiteral("next"), last.addDays(1)}};
}

// The reserved item codes (modifier, instruction and open-price lines) that no ranking lists.
const QString kReservedPlus[] = {QStringLiteral("9999999999"), QStringLiteral("9999999998"),
                                 QStringLiteral("9999999997")};

// The statements, each with its bound values.
Statement takingsStatement(const QDate& day)
{
    const QDate before = day.addDays(-7);
    return {QStringLiteral("select sum(case when InvDate >= :today then InvTotal else 0 end), "
                           "sum(case when InvDate >= :today2 then 1 else 0 end), "
                           "sum(case when InvDate < :today3 then InvTotal else 0 end), "
                           "sum(case when InvDate < :today4 then 1 else 0 end) from InvHead "
                           "where (InvDate >= :today5 and InvDate < :tomorrow) "
                           "or (InvDate >= :before and InvDate < :beforeNext)"),
            {{QStringLiteral("today"), day},
             {QStringLiteral("today2"), day},
             {QStringLiteral("today3"), day},
             {QStringLiteral("today4"), day},
             {QStringLiteral("today5"), day},
             {QStringLiteral("tomorrow"), day.addDays(1)},
             {QStringLiteral("before"), before},
             {QStringLiteral("beforeNext"), before.addDays(1)}}};
}

// InvTime is "HH:mm": its first two characters are the hour.
Statement byHourStatement(const QDate& day)
{
    return {QStringLiteral("select substr(InvTime, 1, 2), sum(InvTotal) from InvHead "
                           "where InvDate >= :from and InvDate < :next group by substr(InvTime, 1, 2)"),
            dayParams(day, day)};
}

Statement byDayStatement(const QDate& last, int days)
{
    return {QStringLiteral("select InvDate, sum(InvTotal), count(*) from InvHead "
                           "where InvDate >= :from and InvDate < :next group by InvDate"),
            dayParams(last.addDays(1 - days), last)};
}

// The cross join (the same rows as the join) makes SQLite read the period's
// invoices first rather than every line of an item code. The ranking
// compares the turnover to the cent, so that equal turnovers summed in
// floating point in different orders still tie.
Statement topItemsStatement(const QDate& last, int days, int limit)
{
    Params p = dayParams(last.addDays(1 - days), last);
    p.insert(QStringLiteral("open1"), kReservedPlus[0]);
    p.insert(QStringLiteral("open2"), kReservedPlus[1]);
    p.insert(QStringLiteral("open3"), kReservedPlus[2]);
    p.insert(QStringLiteral("limit"), limit);
    return {QStringLiteral("select D.InvDetPLU, max(D.InvDetDesc), sum(D.InvDetQty), "
                           "round(sum(D.InvDetPrice * D.InvDetQty), 2) as Turnover "
                           "from InvHead H cross join InvDetails D where D.InvDetInvNo = H.InvNo "
                           "and H.InvDate >= :from and H.InvDate < :next "
                           "and D.InvDetPLU not in (:open1, :open2, :open3) and trim(D.InvDetPLU) <> '' "
                           "group by D.InvDetPLU order by Turnover desc, D.InvDetPLU limit :limit"),
            p};
}

const QString kBelowReorder =
    QStringLiteral("select count(*) from Stock where (StkLowLevel <> 0) and (StkLevel < StkLowLevel)");
const QString kOwedToSuppliers = QStringLiteral("select sum(PurTotal - PurPaid - PurCredits) from PurHead");
// The sales on a debtor's account; a cash sale names no debtor.
QString owedByDebtorsSql(const Dialect& dialect)
{
    return QStringLiteral("select sum(H.InvTotal - coalesce(H.InvPaid, 0)) from InvHead H where ") +
           dialect.inSelect(QStringLiteral("H.InvDebtor"), QStringLiteral("select DbtAcc from Debtors"));
}

Database::Rows run(Database& db, const Statement& s)
{
    return db.select(s.sql, s.params);
}
} // namespace

Statement statement(const Dialect& dialect, Figure figure, const QDate& tradingDate)
{
    switch (figure) {
    case Figure::Takings:
        return takingsStatement(tradingDate);
    case Figure::ByHour:
        return byHourStatement(tradingDate);
    case Figure::ByDay:
        return byDayStatement(tradingDate, kDays);
    case Figure::TopItems:
        return topItemsStatement(tradingDate, kTopDays, kTopItems);
    case Figure::BelowReorder:
        return {kBelowReorder, {}};
    case Figure::OwedToSuppliers:
        return {kOwedToSuppliers, {}};
    case Figure::OwedByDebtors:
        break;
    }
    return {owedByDebtorsSql(dialect), {}};
}

Takings takings(Database& db, const QDate& day)
{
    Database::Rows r = run(db, takingsStatement(day));
    Takings t{{day, 0, 0}, {day.addDays(-7), 0, 0}};
    if (r.next()) {
        t.today.cents = cents(r.value(0));
        t.today.invoices = Values::toInt(r.value(1));
        t.lastWeek.cents = cents(r.value(2));
        t.lastWeek.invoices = Values::toInt(r.value(3));
    }
    return t;
}

std::array<qint64, 24> salesByHour(Database& db, const QDate& day)
{
    Database::Rows r = run(db, byHourStatement(day));
    std::array<qint64, 24> hours{};
    while (r.next()) {
        bool ok = false;
        const int hour = Values::toString(r.value(0)).toInt(&ok);
        // A sale without a readable time has no hour to show.
        if (ok && hour >= 0 && hour < 24)
            hours[std::size_t(hour)] += cents(r.value(1));
    }
    return hours;
}

QList<DaySales> salesByDay(Database& db, const QDate& last, int days)
{
    Database::Rows r = run(db, byDayStatement(last, days));
    std::map<QDate, DaySales> sold;
    while (r.next()) {
        DaySales& d = sold[Values::toDate(r.value(0))];
        d.cents += cents(r.value(1));
        d.invoices += Values::toInt(r.value(2));
    }
    QList<DaySales> out;
    for (QDate d = last.addDays(1 - days); d <= last; d = d.addDays(1)) {
        const auto it = sold.find(d);
        out.append({d, it == sold.end() ? 0 : it->second.cents, it == sold.end() ? 0 : it->second.invoices});
    }
    return out;
}

QList<TopItem> topItems(Database& db, const QDate& last, int days, int limit)
{
    Database::Rows r = run(db, topItemsStatement(last, days, limit));
    QList<TopItem> out;
    while (r.next())
        out.append({Values::toString(r.value(0)), Values::toString(r.value(1)), Values::toDouble(r.value(2)),
                    cents(r.value(3))});
    return out;
}

int itemsBelowReorder(Database& db)
{
    return Values::toInt(db.scalar(kBelowReorder));
}

qint64 owedToSuppliers(Database& db)
{
    return cents(db.scalar(kOwedToSuppliers));
}

qint64 owedByDebtors(Database& db)
{
    return cents(db.scalar(owedByDebtorsSql(db.dialect())));
}

Figures read(Database& db)
{
    Figures f;
    f.tradingDate = storedTradeDate(db);
    f.takings = takings(db, f.tradingDate);
    f.byHour = salesByHour(db, f.tradingDate);
    f.byDay = salesByDay(db, f.tradingDate);
    f.topItems = topItems(db, f.tradingDate);
    f.belowReorder = itemsBelowReorder(db);
    f.owedToSuppliers = owedToSuppliers(db);
    f.owedByDebtors = owedByDebtors(db);
    return f;
}

} // namespace DashboardFigures
