// The day end (audit, reset and roll-over, the Z report and its row, the log
// entries) and the Z report alone on five years of a busy shop (300 invoices a
// day, as the demo generator writes them), each against the bare selects they
// run, read to the end, on the same engine: the counter x_bare is the ratio.
// The shop's current trading date holds the day's sales, its waiters cashed
// up, so the audit passes; after each timed day end the books are put back.
// BRINVOLT_DAYEND_BENCH_DAYS sets the period (1826 days); writing the shop
// takes a minute or two per engine.
#include "BenchSupport.h"
#include "data/Values.h"
#include "dayend/DayEnd.h"
#include "dayend/ZReport.h"
#include "demo/DemoGenerator.h"

#include <array>
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// The operator at night: every question answered Yes, nothing shown.
class YesNotifier : public Notifier {
public:
    bool ShowNotify(const QString&, NotifyKind kind, int buttons, bool stay) override
    {
        return kind == NotifyKind::Confirmation && buttons == 2 && stay;
    }
};

int benchDays()
{
    const int d = qEnvironmentVariableIntValue("BRINVOLT_DAYEND_BENCH_DAYS");
    return d > 0 ? d : 1826;
}

// Five years of the busy shop on one engine, written once and dropped at exit;
// its current trading date holds the day's sales, its waiters cashed up.
class Shop {
public:
    explicit Shop(int engine)
    {
        const auto made = benchDatabaseUrl(engine, m_dir, QStringLiteral("dayend"));
        if (!made)
            return;
        m_url = *made;
        dm = createBenchDatabase(m_url, yes);
        DemoOptions o;
        o.seed = 2026;
        o.days = benchDays();
        o.invoicesPerDay = 300;
        o.items = 150;
        o.now = QDateTime(QDate(2026, 6, 30), QTime(22, 0));
        DemoGenerator(db(), o).run();
        // PostgreSQL's autovacuum gathers statistics after a load like this; SQLite has none
        // unless asked, and the program never asks, so its plans are measured without them.
        if (engine == 1)
            db().execDirect(QStringLiteral("analyze"));
        trading = Values::toDate(db().scalar(QStringLiteral("select TradeDate from System")));
    }
    ~Shop()
    {
        dm.reset();
        if (!m_url.database.isEmpty())
            dropBenchDatabase(m_url);
    }
    bool ok() const { return dm != nullptr; }
    Database& db() { return dm->DBConnect(); }

    YesNotifier yes;
    std::unique_ptr<TDM> dm;
    QDate trading;

private:
    QTemporaryDir m_dir;
    DbUrl m_url;
};

std::array<std::unique_ptr<Shop>, 2> shops;

Shop* shop(int engine)
{
    if (!shops[engine])
        shops[engine] = std::make_unique<Shop>(engine);
    return shops[engine]->ok() ? shops[engine].get() : nullptr;
}

void dropShops()
{
    for (auto& s : shops)
        s.reset();
}

using BareQueries = BareStatements<ZReport::Query>;

std::vector<ZReport::Query> dayEndQueries(const QDate& day)
{
    std::vector<ZReport::Query> all = DayEnd::auditQueries(day);
    for (ZReport::Query& q : ZReport::queries(day))
        all.push_back(std::move(q));
    return all;
}

// The whole day end as the page and the command line run it; the books are
// put back (untimed) after each run.
void BM_DayEnd(benchmark::State& state)
{
    Shop* s = shop(int(state.range(0)));
    if (!s) {
        state.SkipWithError("BRINVOLT_TEST_PG not set");
        return;
    }
    Database& db = s->db();
    const QVariant tradeDate = db.scalar(QStringLiteral("select TradeDate from System"));
    const QVariant lastLog = db.scalar(QStringLiteral("select max(LogID) from SysLog"));
    const double bare = BareQueries(db, dayEndQueries(s->trading)).millis();
    double total = 0;
    for (auto _ : state) {
        DayEnd dayEnd(*s->dm, s->yes, QStringLiteral("BENCH"));
        QElapsedTimer t;
        t.start();
        if (dayEnd.run(s->trading) != DayEnd::Outcome::Completed || !dayEnd.storedReport()) {
            state.SkipWithError("the day end did not complete");
            return;
        }
        total += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        Transaction tx(db);
        db.exec(QStringLiteral("update System set TradeDate = :d"), {{QStringLiteral("d"), tradeDate}});
        db.exec(
            QStringLiteral("update Users set Cashup = 2 where Name in (select InvCashier from InvHead where "
                           "InvDate = :d)"),
            {{QStringLiteral("d"), s->trading}});
        db.exec(QStringLiteral("delete from DOPrint where PrID = :id"),
                {{QStringLiteral("id"), dayEnd.storedReport()}});
        db.exec(QStringLiteral("delete from SysLog where LogID > :id"), {{QStringLiteral("id"), lastLog}});
        tx.commit();
        state.ResumeTiming();
    }
    reportRatio(state, total, bare);
}

// The Z report's text alone.
void BM_ZReport(benchmark::State& state)
{
    Shop* s = shop(int(state.range(0)));
    if (!s) {
        state.SkipWithError("BRINVOLT_TEST_PG not set");
        return;
    }
    const double bare = BareQueries(s->db(), ZReport::queries(s->trading)).millis();
    double total = 0;
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QStringList text;
        ZReport(s->db(), s->trading).appendTo(text);
        total += t.nsecsElapsed() / 1e6;
        lines = int(text.size());
    }
    reportRatio(state, total, bare);
    state.counters["lines"] = lines;
}

// The bare selects of the day end (audit and Z report), for the record.
void BM_BareDayEndQueries(benchmark::State& state)
{
    Shop* s = shop(int(state.range(0)));
    if (!s) {
        state.SkipWithError("BRINVOLT_TEST_PG not set");
        return;
    }
    BareQueries bare(s->db(), dayEndQueries(s->trading));
    for (auto _ : state)
        bare.run();
    state.counters["invoices"] = s->db().scalar(QStringLiteral("select count(*) from InvHead")).toDouble();
}
} // namespace

// Arg: engine (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_DayEnd)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZReport)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDayEndQueries)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, dropShops);
}
