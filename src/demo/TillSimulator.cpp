// Tills trading on a demo shop while the back office works: each station on
// its own connection and thread, ringing up the demo's own sales.
#include "demo/TillSimulator.h"

#include "data/Database.h"
#include "data/Values.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

using namespace DemoCatalog;

namespace {
using Clock = std::chrono::steady_clock;
constexpr qint64 kStepNanos = 50'000'000;

qint64 nowNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

qint64 cents(const QVariant& v)
{
    return std::llround(Values::toDouble(v) * 100.0);
}

// An item as the shop holds it now: what a till rings up is the price on file,
// not the one the demo started with.
struct OnFile {
    QString barcode, desc;
    qint64 cost = 0, price1 = 0, price2 = 0, spec1 = 0;
    bool vat = true;
};
} // namespace

// What every till reads once: the items on file and the trading date.
struct TillShopFacts {
    std::map<QString, OnFile> items;
    QDate tradingDate;
};

struct TillStation {
    int number = 0;
    TillSimResult result;
    std::atomic<bool> done{false};
};

QString TillSimOptions::problem() const
{
    if (stations < 1 || stations > kMaxStations)
        return QStringLiteral("the stations must be between 1 and %1").arg(kMaxStations);
    if (!(rate > 0) || rate > kMaxRate)
        return QStringLiteral("the rate must be more than 0 and at most %1 sales a second").arg(kMaxRate);
    if (!(seconds > 0) || seconds > kMaxSeconds)
        return QStringLiteral("the seconds must be more than 0 and at most %1").arg(kMaxSeconds);
    if (maxAttempts < 1)
        return QStringLiteral("a sale needs at least one attempt");
    if (salesPerStation() < 1)
        return QStringLiteral("the rate and seconds give no sale at all");
    return {};
}

int TillSimOptions::salesPerStation() const
{
    return int(std::floor(rate * seconds + 1e-9));
}

namespace {
TillShopFacts readShop(Database& db)
{
    TillShopFacts facts;
    Database::Rows r = db.select(QStringLiteral(
        "select StkCode, StkBarCode, StkDesc, StkCost, StkPrice1, StkPrice2, StkSpec1, StkVAT from Stock"));
    while (r.next())
        facts.items[Values::toString(r.value(0))] = {Values::toString(r.value(1)),
                                                     Values::toString(r.value(2)),
                                                     cents(r.value(3)),
                                                     cents(r.value(4)),
                                                     cents(r.value(5)),
                                                     cents(r.value(6)),
                                                     Values::toBool(r.value(7))};
    facts.tradingDate = Values::toDate(db.scalar(QStringLiteral("select TradeDate from System limit 1")));
    if (!facts.tradingDate.isValid())
        facts.tradingDate = QDate::currentDate();
    return facts;
}

// The demo's catalogue for as many items as the shop holds, with the values
// on file; only the items on file are sold. Throws DemoError when none is.
void attachCatalogue(DemoShop& shop, const TillShopFacts& facts)
{
    shop.buildCatalogue();
    std::vector<int> sellable;
    std::vector<qint64> weights;
    for (std::size_t s = 0; s < shop.sellable.size(); ++s) {
        DemoItem& it = shop.items[std::size_t(shop.sellable[s])];
        const auto found = facts.items.find(it.code);
        if (found == facts.items.end())
            continue;
        const OnFile& f = found->second;
        it.barcode = f.barcode;
        it.desc = f.desc;
        it.cost = f.cost;
        it.price1 = f.price1;
        it.price2 = f.price2;
        it.spec1 = f.spec1;
        it.vat = f.vat;
        const qint64 w = shop.sellWeights[s] - (s ? shop.sellWeights[s - 1] : 0);
        sellable.push_back(shop.sellable[s]);
        weights.push_back((weights.empty() ? 0 : weights.back()) + w);
    }
    if (sellable.empty())
        throw DemoError(QStringLiteral("the database holds none of the demo shop's items; write a demo shop "
                                       "first (brinvolt-cli demo)"));
    shop.sellable = std::move(sellable);
    shop.sellWeights = std::move(weights);
}

// The demo's staff and kitchen instructions, by the names the demo wrote.
void attachStaff(DemoShop& shop)
{
    shop.users.push_back({0, QStringLiteral("Super"), {}, QStringLiteral("SUPERVISOR")});
    for (const char* m : managerNames()) {
        shop.users.push_back({0, QString::fromLatin1(m), {}, QStringLiteral("MANAGER")});
        shop.managers.push_back(int(shop.users.size()) - 1);
    }
    for (const char* w : waiterNames()) {
        shop.users.push_back({0, QString::fromLatin1(w), {}, QStringLiteral("WAITER")});
        shop.waiters.push_back(int(shop.users.size()) - 1);
    }
    for (const ModGroup& g : modGroups()) {
        shop.modGroupNames.push_back(QString::fromLatin1(g.name));
        shop.modDets.emplace_back();
        for (const auto& [text, amt] : g.instructions)
            shop.modDets.back().push_back({QString::fromLatin1(text), amt});
    }
}

DemoOptions catalogueOptions(const TillSimOptions& sim, int station, const TillShopFacts& facts)
{
    DemoOptions o;
    o.seed = sim.seed + quint64(station);
    o.items = std::clamp(int(facts.items.size()), DemoOptions::kMinItems, DemoOptions::kMaxItems);
    o.endDate = facts.tradingDate.addDays(-1);
    return o;
}

// One till: its connection, its share of the demo shop and its waiter.
class Till {
public:
    Till(const DbUrl& url, const TillSimOptions& sim, int station, const TillShopFacts& facts)
        : m_db(url), m_shop(m_db, catalogueOptions(sim, station, facts)), m_attempts(sim.maxAttempts)
    {
        m_db.open();
        // A sale is written whole or not at all: no savepoint per statement.
        m_db.setStatementSavepoints(false);
        attachCatalogue(m_shop, facts);
        attachStaff(m_shop);
        m_day.date = facts.tradingDate;
        m_day.inTurn = true;
        const int waiter = m_shop.waiters[std::size_t(station) % m_shop.waiters.size()];
        m_day.waiters = {waiter};
        m_day.stationOf[waiter] = station % int(stations().size());
    }

    // Rings up one sale; tries again while the database refuses it.
    void sell(TillSimResult& result)
    {
        ++result.attempted;
        const DemoRandom before = m_shop.rnd;
        for (int attempt = 1; attempt <= m_attempts; ++attempt) {
            m_shop.rnd = before; // the same sale again, as the till still holds it
            try {
                result.invoiceNumbers.push_back(write());
                ++result.written;
                m_shop.payments.clear(); // the demo's plans for account sales: not this till's work
                return;
            } catch (const DbError& e) {
                // The writers keep the rows they could not write: start afresh.
                m_shop.writers.clear();
                result.lastError = e.message();
                if (attempt == m_attempts)
                    break;
                ++result.retries;
                std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
            }
        }
        ++result.refused;
    }

private:
    int write()
    {
        Transaction tx(m_db);
        // Updating the counter first takes the lock on the System row until
        // the commit: the next till (or the back office) numbers after this one.
        m_db.exec(QStringLiteral("update System set InvoiceNo = coalesce(InvoiceNo, 0) + 1"));
        const QVariant taken = m_db.scalar(QStringLiteral("select InvoiceNo from System limit 1"));
        if (taken.isNull())
            throw DbError(QStringLiteral("The System row is missing"));
        const int number = Values::toInt(taken);
        m_shop.invoiceNo = number - 1; // the demo numbers a sale with the counter's next value
        const std::vector<qint64> owed = m_shop.debtorBalance;
        m_shop.invoice(m_day, QTime::currentTime());
        chargeAccounts(owed);
        m_shop.flushAll();
        tx.commit();
        return number;
    }

    // An account sale is owed by its debtor: the balance on file grows by
    // what the sale added to the demo's own count, as the demo keeps it.
    void chargeAccounts(const std::vector<qint64>& owedBefore)
    {
        for (std::size_t i = 0; i < owedBefore.size(); ++i) {
            const qint64 added = m_shop.debtorBalance[i] - owedBefore[i];
            if (added != 0)
                m_db.exec(QStringLiteral("update Debtors set DbtBalance = coalesce(DbtBalance, 0) + :added "
                                         "where DbtAcc = :acc"),
                          {{QStringLiteral("added"), DemoMoney::money(added)},
                           {QStringLiteral("acc"), QString::fromLatin1(debtors()[i].acc)}});
        }
    }

    Database m_db;
    DemoShop m_shop;
    DemoDay m_day;
    int m_attempts;
};

void trade(TillStation& station, const DbUrl& url, const TillSimOptions& sim, const TillShopFacts& facts,
           qint64 startNanos, const std::atomic<bool>& stop)
{
    TillSimResult& result = station.result;
    try {
        Till till(url, sim, station.number, facts);
        const int sales = sim.salesPerStation();
        const double gapNanos = 1e9 / sim.rate;
        for (int k = 0; k < sales && !stop; ++k) {
            const qint64 due = startNanos + qint64(gapNanos * k);
            // Waits for the sale's time in short steps, so that a stop is heeded at once.
            for (qint64 wait = due - nowNanos(); wait > 0 && !stop; wait = due - nowNanos())
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<qint64>(wait, kStepNanos)));
            if (stop)
                break;
            till.sell(result);
        }
    } catch (const std::exception& e) {
        // The till could not open: every sale it was to ring up is refused.
        result.lastError = QString::fromUtf8(e.what());
        const qint64 missing = sim.salesPerStation() - result.attempted;
        result.attempted += missing;
        result.refused += missing;
    }
    result.elapsed = double(nowNanos() - startNanos) / 1e9;
    station.done = true;
}
} // namespace

void TillSimResult::add(const TillSimResult& other)
{
    attempted += other.attempted;
    written += other.written;
    refused += other.refused;
    retries += other.retries;
    invoiceNumbers.insert(invoiceNumbers.end(), other.invoiceNumbers.begin(), other.invoiceNumbers.end());
    if (!other.lastError.isEmpty())
        lastError = other.lastError;
}

TillSimulator::TillSimulator(DbUrl url, TillSimOptions options) : m_url(std::move(url)), m_options(options) {}

TillSimulator::~TillSimulator()
{
    stop();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void TillSimulator::start()
{
    if (const QString why = m_options.problem(); !why.isEmpty())
        throw DemoError(why);
    TillShopFacts facts;
    {
        Database db(m_url);
        db.open();
        facts = readShop(db);
        // Checked once here, so that a database without the demo's items
        // fails the start instead of every till.
        DemoShop probe(db, catalogueOptions(m_options, 0, facts));
        attachCatalogue(probe, facts);
    }
    m_stop = false;
    m_started = nowNanos();
    for (int s = 0; s < m_options.stations; ++s) {
        m_stations.push_back(std::make_unique<TillStation>());
        m_stations.back()->number = s;
        m_threads.emplace_back(trade, std::ref(*m_stations.back()), m_url, m_options, facts, m_started,
                               std::cref(m_stop));
    }
}

bool TillSimulator::running() const
{
    return std::any_of(m_stations.begin(), m_stations.end(), [](const auto& s) { return !s->done; });
}

void TillSimulator::stop()
{
    m_stop = true;
}

TillSimResult TillSimulator::wait()
{
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
    TillSimResult sum;
    for (const auto& s : m_stations) {
        sum.add(s->result);
        sum.elapsed = std::max(sum.elapsed, s->result.elapsed);
    }
    m_stations.clear();
    return sum;
}

TillSimResult TillSimulator::run()
{
    start();
    return wait();
}
