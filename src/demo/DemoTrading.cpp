// The demo shop's trading history: sales with their lines and tenders, stock
// movements, deliveries and the payments of suppliers and debtors.
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

#include <optional>

using namespace DemoCatalog;
using DemoMoney::money;
using DemoMoney::mulDiv;

namespace {
const QVariant kNull;

qint64 roundTo(qint64 cents, qint64 step)
{
    return mulDiv(cents, 1, step) * step;
}
// Terms: most GRVs paid in full within a month, some in two parts, a few
// late. Returns what is paid by the last trading day.
qint64 planSupplierPayments(DemoShop& shop, const QDate& date, int supplier, const QString& no, qint64 total)
{
    DemoRandom& rnd = shop.rnd;
    std::vector<std::pair<QDate, qint64>> plan;
    const int r = int(rnd.below(100));
    if (r < 55) {
        plan.push_back({date.addDays(rnd.range(7, 30)), total});
    } else if (r < 85) {
        const qint64 first = roundTo(total * rnd.range(40, 70) / 100, 100);
        const QDate d1 = date.addDays(rnd.range(5, 15));
        plan.push_back({d1, first});
        plan.push_back({d1.addDays(rnd.range(10, 25)), total - first});
    } else {
        plan.push_back({date.addDays(rnd.range(45, 60)), total});
    }
    qint64 paid = 0;
    for (const auto& [d, amount] : plan) {
        shop.payments[d].push_back(
            {false, supplier, no, amount, QTime(int(rnd.range(9, 15)), int(rnd.below(60)))});
        if (d <= shop.lastDay)
            paid += amount;
    }
    return paid;
}
} // namespace

void DemoShop::trade()
{
    for (int k = 0; k < opt.days; ++k) {
        const QDate d = firstDay.addDays(k);
        static const int weekday[] = {0, 85, 95, 100, 105, 125, 130, 110}; // Monday = 1
        const qint64 base = qint64(opt.invoicesPerDay) * weekday[d.dayOfWeek()] / 100;
        const int count = int(std::max<qint64>(1, base + rnd.range(-base / 10, base / 10)));
        deliveries(d, k);
        // The payments due on a day still open are not made yet.
        const bool closed = d <= lastDay;
        if (closed)
            payRuns(d);
        tradeDay(d, count, closed);
    }
}

namespace {
// Hands the shop's random numbers a stream of their own while it lives, so
// that what is drawn after it does not depend on how much was drawn in it.
class ForkedRandom {
public:
    explicit ForkedRandom(DemoRandom& rnd) : m_rnd(rnd), m_saved(rnd.next()) { std::swap(m_rnd, m_saved); }
    ~ForkedRandom() { std::swap(m_rnd, m_saved); }
    ForkedRandom(const ForkedRandom&) = delete;
    ForkedRandom& operator=(const ForkedRandom&) = delete;

private:
    DemoRandom& m_rnd;
    DemoRandom m_saved;
};

constexpr int kOpening = 7 * 60;       // the first sale of a day, minutes after midnight
constexpr int kClosing = 22 * 60 + 15; // the last one
constexpr int kLeastOpenDaySales = 10; // what the current trading date shows at the least
} // namespace

// The times of a day's sales, in order. On the current trading date with a
// time of generation only those up to that time are kept; when that is before
// the day's trade has begun, its first sales are stamped up to that time
// instead, so that the day is never empty.
std::vector<QTime> DemoShop::saleTimes(int invoiceCount, bool closeDay)
{
    std::vector<int> minutes;
    for (int i = 0; i < invoiceCount; ++i)
        minutes.push_back(int(rnd.range(kOpening, kClosing)));
    std::sort(minutes.begin(), minutes.end());
    if (!closeDay && salesUntil.isValid()) {
        const int until = salesUntil.hour() * 60 + salesUntil.minute();
        const auto kept = std::upper_bound(minutes.begin(), minutes.end(), until) - minutes.begin();
        const int least = std::min(invoiceCount, kLeastOpenDaySales);
        if (kept >= least) {
            minutes.resize(std::size_t(kept));
        } else {
            const int from = until > kOpening ? kOpening : 0;
            minutes.resize(std::size_t(least));
            for (int i = 0; i < least; ++i)
                minutes[std::size_t(i)] = from + (until - from) * (i + 1) / least;
        }
    }
    std::vector<QTime> times;
    for (int m : minutes)
        times.push_back(QTime(m / 60, m % 60));
    return times;
}

void DemoShop::tradeDay(const QDate& date, int invoiceCount, bool closeDay, std::vector<int> onlyWaiters)
{
    DemoDay day;
    day.date = date;
    if (onlyWaiters.empty()) {
        const int m = std::clamp(2 + invoiceCount / 50, 2, int(waiters.size()));
        const int start = int(date.toJulianDay() % qint64(waiters.size()));
        for (int i = 0; i < m; ++i)
            day.waiters.push_back(waiters[std::size_t((start + i) % int(waiters.size()))]);
    } else {
        // Waiters named for the day each get sales.
        day.waiters = onlyWaiters;
        day.inTurn = true;
    }
    for (std::size_t i = 0; i < day.waiters.size(); ++i)
        day.stationOf[day.waiters[i]] = int(i % stations().size());
    {
        std::optional<ForkedRandom> fork;
        if (!closeDay)
            fork.emplace(rnd);
        for (const QTime& t : saleTimes(invoiceCount, closeDay))
            invoice(day, t);
    }
    clockings(day, closeDay);
    writeUsage(date);
    if (!closeDay) {
        keepOpenDay(day);
        return;
    }
    cashRemovals(day);
    cashUps(day);
    xReadings(day);
    dayEnd(day);
}

void DemoShop::keepOpenDay(const DemoDay& day)
{
    for (const auto& [waiter, totals] : day.byWaiter) {
        DemoOpenWaiter& w = openDay[waiter];
        if (w.totals.invoices == 0)
            w.station = day.stationOf.at(waiter);
        w.totals.add(totals);
    }
}

void DemoShop::deliveries(const QDate& date, int dayIndex)
{
    BulkInsert& dets =
        writer("PurDets", {"PurDetInvNo", "PurDetStkCode", "PurDetStkDesc", "PurDetQty", "PurDetPrice",
                           "PurDetTotal", "PurDetVatable", "PurDetVAT", "PurDetRetail"});
    BulkInsert& head =
        writer("PurHead", {"PurNo", "PurDate", "PurSupplier", "PurChargeVAT", "PurVatPerc", "PurTotal",
                           "PurVAT", "PurPaid", "PurTend", "PurCredits", "PurName"});
    for (int s = 0; s < int(suppliers().size()); ++s) {
        if (dayIndex != 0 && dayIndex % 7 != s % 7)
            continue;
        const QString no = QStringLiteral("GRV%1").arg(++grvNo, 5, 10, QLatin1Char('0'));
        qint64 total = 0, vat = 0;
        for (DemoItem& it : items) {
            if (!it.purch || it.supplier != s)
                continue;
            const qint64 reorder = it.dailyUse * 7 + qint64(it.lowLevel) * 1000;
            if (dayIndex != 0 && it.level >= reorder)
                continue;
            const qint64 target = it.dailyUse * 10 + qint64(it.lowLevel) * 1000;
            const qint64 units = (target - it.level + 999) / 1000;
            if (units <= 0)
                continue;
            const qint64 lineTotal = units * it.cost;
            const qint64 lineVat = it.vat ? vatOf(lineTotal) : 0;
            dets.add({no, it.code, it.desc, int(units), money(it.cost), money(lineTotal), it.vat,
                      money(lineVat), money(it.retail ? it.price1 : 0)});
            total += lineTotal;
            vat += lineVat;
            it.level += units * 1000;
            it.lastPurchase = date;
            touched.insert(int(&it - items.data()));
        }
        if (total == 0) {
            --grvNo;
            continue;
        }
        const qint64 paid = planSupplierPayments(*this, date, s, no, total);
        const Party& p = suppliers()[std::size_t(s)];
        head.add({no, date, QString::fromLatin1(p.acc), kNull, kNull, money(total), money(vat), money(paid),
                  money(0), money(0), QString::fromLatin1(p.company)});
    }
}

void DemoShop::payRuns(const QDate& date)
{
    auto it = payments.find(date);
    if (it == payments.end())
        return;
    BulkInsert& sup = writer(
        "PayHistory", {"PayHistDate", "PayHistSupplier", "PayHistSuppName", "PayHistAmount", "PayHistInvNo"});
    BulkInsert& dbt = writer("DbtHistory", {"DbtHistDate", "DbtHistAccNo", "DbtHistName", "DbtHistAmount",
                                            "DbtHistInvNo", "DbtReceipt", "DbtType"});
    for (const DemoPayment& p : it->second) {
        const QDateTime when(date, p.time);
        if (p.debtor) {
            const Party& d = debtors()[std::size_t(p.party)];
            dbt.add({when, QString::fromLatin1(d.acc), QString::fromLatin1(d.company), money(p.amount),
                     p.docNo, receiptNo++, QString()});
            debtorBalance[std::size_t(p.party)] -= p.amount;
        } else {
            const Party& s = suppliers()[std::size_t(p.party)];
            sup.add(
                {when, QString::fromLatin1(s.acc), QString::fromLatin1(s.company), money(p.amount), p.docNo});
        }
    }
    payments.erase(it);
}

void DemoShop::consume(const QDate& date, int item, qint64 milli, int invNo, int)
{
    DemoItem& it = items[std::size_t(item)];
    if (it.combo) {
        for (const auto& [k, q] : it.links)
            consume(date, k, milli * q / 100, invNo, item);
        return;
    }
    if (it.recipe.empty()) {
        it.level -= milli;
        touched.insert(item);
        return;
    }
    for (std::size_t c = 0; c < it.recipe.size(); ++c) {
        const int raw = it.recipe[c].first;
        const qint64 used = milli * it.recipe[c].second / 100; // thousandths of the raw unit
        items[std::size_t(raw)].level -= used;
        touched.insert(raw);
        auto& u = usage[{item, raw}];
        u.first += used;
        u.second += mulDiv(milli, it.recipeCost[c], 1000);
    }
}

// Raw materials used by the day's sales, one row per made item and material.
void DemoShop::writeUsage(const QDate& date)
{
    BulkInsert& w =
        writer("RMUsage", {"RMUCode", "RMUDesc", "RMUDate", "RMUQty", "RMUInvoice", "RMUProd", "RMUCost"});
    for (const auto& [key, u] : usage) {
        if (u.first == 0 && u.second == 0)
            continue;
        const DemoItem& raw = items[std::size_t(key.second)];
        w.add({raw.code, raw.desc, date, money(u.first / 10),
               QStringLiteral("Z") + date.toString(u"yyyyMMdd"), items[std::size_t(key.first)].code,
               money(u.second)});
    }
    usage.clear();
}
