// The back office while the tills trade: eight tills ringing up two sales a
// second each (the till simulator, each on its own connection) while the
// back office runs, again and again, the stock list search, an item save,
// the item turnover list over a month and the invoice summary over a day
// (both through the report's data pass). Each action's latency under that
// load is reported against the same action on the same database with the
// tills idle (x_idle, of the medians; p90 and max beside them). The case
// fails when a till's sale was refused or lost (the sales written against
// the sales stored) or a back-office action failed.
// The shop is a busy demo shop of 30 days (BRINVOLT_LOAD_BENCH_DAYS), and
// each side runs for BRINVOLT_LOAD_BENCH_SECONDS (5) seconds.
#include "BenchSupport.h"
#include "data/DatasetModel.h"
#include "demo/TillSimulator.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockEditor.h"
#include "inventory/StockList.h"
#include "reports/ReportDef.h"
#include "reports/SalesReports.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

namespace {
constexpr int kStations = 8;
constexpr double kRate = 2;
constexpr int kVisibleRows = 30;
constexpr int kRounds = 3;

DemoOptions loadShop()
{
    return busyShop("BRINVOLT_LOAD_BENCH_DAYS", 30);
}

double sideSeconds()
{
    const int s = qEnvironmentVariableIntValue("BRINVOLT_LOAD_BENCH_SECONDS");
    return s > 0 ? s : 5;
}

void fill(Database& db)
{
    DemoGenerator(db, loadShop()).run();
    if (db.engine() == Engine::Postgres)
        db.execDirect(QStringLiteral("analyze"));
}

std::map<int, std::unique_ptr<BenchShop>> shops;

enum Action { Search, Save, Turnover, Summary };
const char* const kActionNames[] = {"search", "save", "turnover", "summary"};

ReportDef report(Action a)
{
    const QDate last = loadShop().endDate;
    ReportSelection sel;
    sel.FilterTo = sel.RangeTo = last;
    sel.FilterFrom = sel.RangeFrom = a == Turnover ? last.addDays(1 - 30) : last;
    const ReportRequest request{sel, QStringLiteral("Bench Bistro")};
    return a == Turnover ? SalesReports::itemTurnoverList(request) : SalesReports::invoiceSummary(request);
}

// One back-office action as its page or report runs it; throws or returns
// false when it failed.
class BackOffice {
public:
    BackOffice(TDM& dm, Notifier& quiet, Action action)
        : m_dm(dm), m_items(dm), m_list(dm, m_items, quiet), m_editor(dm, m_items, quiet),
          m_model(&m_list.items()), m_action(action)
    {
        if (action == Turnover || action == Summary)
            m_report = report(action);
    }
    ~BackOffice() { m_list.close(); }

    bool run()
    {
        switch (m_action) {
        case Search:
            return search();
        case Save:
            return save();
        default:
            return dataPass();
        }
    }

private:
    // A keystroke: the search and the rows the grid shows.
    bool search()
    {
        m_list.search(QStringLiteral("GLASS"));
        const int rows = m_model.rowCount();
        for (int r = 0; r < std::min(rows, kVisibleRows); ++r)
            for (int c = 0; c < m_model.columnCount(); ++c)
                benchmark::DoNotOptimize(m_model.data(m_model.index(r, c), Qt::DisplayRole));
        return rows > 0;
    }

    // The item editor's save of a changed price, alternating between two.
    bool save()
    {
        m_list.search(QString());
        if (!m_list.items().locate(QStringLiteral("StkCode"), QStringLiteral("1001")) ||
            !m_editor.editItem(true))
            return false;
        m_editor.item().setValue(QStringLiteral("StkPrice3"), (++m_saves % 2) ? 30.5 : 31.0);
        return m_editor.save();
    }

    bool dataPass()
    {
        const ReportRowSource rows = ReportRowSource::read(m_report, m_dm.DBConnect());
        int lines = 0;
        ReportData::walk(m_report, rows, [&lines](const ReportLine&) { ++lines; });
        return lines > 0;
    }

    TDM& m_dm;
    ItemQueries m_items;
    StockList m_list;
    StockEditor m_editor;
    DatasetModel m_model;
    Action m_action;
    ReportDef m_report;
    int m_saves = 0;
};

// Latencies of one side, in milliseconds.
struct Side {
    std::vector<double> ms;
    int failed = 0;

    void add(const Side& other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        failed += other.failed;
    }
    double at(double share) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[std::min(s.size() - 1, std::size_t(share * double(s.size())))];
    }
};

// Runs the action for the seconds given (at least five times).
Side measure(BackOffice& office, double seconds)
{
    Side side;
    QElapsedTimer all;
    all.start();
    while (all.nsecsElapsed() < qint64(seconds * 1e9) || side.ms.size() < 5) {
        QElapsedTimer t;
        t.start();
        bool ok = false;
        try {
            ok = office.run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "back-office action failed: %s\n", e.what());
        }
        side.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        side.failed += ok ? 0 : 1;
    }
    return side;
}

TillSimOptions loadOptions()
{
    TillSimOptions tills;
    tills.stations = kStations;
    tills.rate = kRate;
    tills.seconds = TillSimOptions::kMaxSeconds; // until stopped
    return tills;
}

qint64 storedSales(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from InvHead")).toLongLong();
}

// Both sides of one action, and what the tills did meanwhile.
struct LoadRun {
    Side idle, load;
    TillSimResult tills;
    qint64 lost = 0;       // sales written that the database does not hold
    qint64 duplicates = 0; // sales stored under a number another one holds
};

// Idle and loaded in turns, so that the machine's other work weighs on both alike.
LoadRun runRounds(BenchShop& shop, BackOffice& office)
{
    LoadRun run;
    Database& db = shop.dm->DBConnect();
    for (int round = 0; round < kRounds; ++round) {
        run.idle.add(measure(office, sideSeconds() / kRounds));
        const qint64 before = storedSales(db);
        TillSimulator sim(shop.url, loadOptions());
        sim.start();
        run.load.add(measure(office, sideSeconds() / kRounds));
        sim.stop();
        const TillSimResult part = sim.wait();
        run.lost += part.written - (storedSales(db) - before);
        run.tills.add(part);
        run.tills.elapsed += part.elapsed;
    }
    run.duplicates =
        storedSales(db) - db.scalar(QStringLiteral("select count(distinct InvNo) from InvHead")).toLongLong();
    return run;
}

void report(benchmark::State& state, const LoadRun& run)
{
    state.counters["idle_ms"] = run.idle.at(0.5);
    state.counters["load_ms"] = run.load.at(0.5);
    state.counters["x_idle"] = run.load.at(0.5) / run.idle.at(0.5);
    state.counters["idle_p90_ms"] = run.idle.at(0.9);
    state.counters["load_p90_ms"] = run.load.at(0.9);
    state.counters["load_max_ms"] = run.load.at(1.0);
    state.counters["runs"] = double(run.load.ms.size());
    state.counters["sales"] = double(run.tills.written);
    state.counters["load_s"] = run.tills.elapsed;
    state.counters["refused"] = double(run.tills.refused);
    state.counters["retried"] = double(run.tills.retries);
    state.counters["lost"] = double(run.lost);
    const int failed = run.idle.failed + run.load.failed;
    state.counters["failed"] = failed;
    if (run.tills.refused > 0 || run.lost != 0 || run.duplicates != 0 || failed > 0)
        state.SkipWithError(
            qPrintable(QStringLiteral("%1 sales refused, %2 lost, %3 duplicated, %4 actions failed (%5)")
                           .arg(run.tills.refused)
                           .arg(run.lost)
                           .arg(run.duplicates)
                           .arg(failed)
                           .arg(run.tills.lastError)));
}

void BM_UnderLoad(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("load"), fill);
    if (!s)
        return;
    const auto action = Action(state.range(1));
    state.SetLabel(kActionNames[action]);
    BackOffice office(*s->dm, s->quiet, action);
    office.run(); // the first run reads what later runs find cached
    for (auto _ : state) {
        try {
            report(state, runRounds(*s, office));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
        }
    }
}
} // namespace

// Args: engine (0 SQLite, 1 PostgreSQL), action (0 search, 1 save, 2 turnover, 3 summary).
BENCHMARK(BM_UnderLoad)
    ->ArgsProduct({{0, 1}, {Search, Save, Turnover, Summary}})
    ->ArgNames({"postgres", "action"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
