// The consolidated turnover of a year and the petty cash list of a month on a
// year of a busy shop (300 invoices a day, as the demo generator writes them),
// each against its bare selects run through QSqlQuery and read to the end on
// the same engine: the counter x_bare is the ratio.
// BRINVOLT_CASH_BENCH_DAYS sets the period (365 days).
#include "BenchSupport.h"
#include "dayend/PettyCash.h"
#include "demo/DemoGenerator.h"
#include "reports/CashReports.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace {
const QDate kLastDay(2026, 6, 30);

int benchDays()
{
    const int d = qEnvironmentVariableIntValue("BRINVOLT_CASH_BENCH_DAYS");
    return d > 0 ? d : 365;
}

void fill(Database& db)
{
    DemoOptions o;
    o.seed = 2026;
    o.days = benchDays();
    o.invoicesPerDay = 300;
    o.items = 150;
    o.now = QDateTime(kLastDay, QTime(22, 0));
    DemoGenerator(db, o).run();
}

std::map<int, std::unique_ptr<BenchShop>> shops;

double bareMillis(Database& db, std::vector<CashReports::Statement> statements)
{
    return BareStatements<CashReports::Statement>(db, std::move(statements)).millis();
}

// The days of the whole period: the two grouped selects and the join in memory.
void BM_ConsolidatedTurnover(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("cash"), fill);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    const QDate from = kLastDay.addDays(1 - benchDays());
    const Params period{{QStringLiteral("from"), from}, {QStringLiteral("next"), kLastDay.addDays(1)}};
    const double bare = bareMillis(
        db,
        {{QStringLiteral("select InvDate, sum(InvTotal), count(InvNo) from InvHead where InvDate >= :from "
                         "and InvDate < :next group by InvDate"),
          period},
         {QStringLiteral("select PurDate, sum(PurTotal), count(PurNo) from PurHead where PurDate >= :from "
                         "and PurDate < :next group by PurDate"),
          period}});
    double total = 0;
    std::size_t days = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        days = CashReports::consolidatedDays(db, from, kLastDay).size();
        total += t.nsecsElapsed() / 1e6;
    }
    reportRatio(state, total, bare);
    state.counters["days"] = double(days);
}

// The petty cash dialog's list of the last month, every reason.
void BM_PettyCashMonth(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("cash"), fill);
    if (!s)
        return;
    const QDate from = kLastDay.addDays(-30);
    const double bare =
        bareMillis(s->dm->DBConnect(), {CashReports::pettyCashList(from, kLastDay, QStringLiteral("All"))});
    PettyCash petty(*s->dm, s->quiet);
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        petty.choose(from, kLastDay, QStringLiteral("All"));
        total += t.nsecsElapsed() / 1e6;
    }
    reportRatio(state, total, bare);
    state.counters["rows"] = petty.list().recordCount();
}
} // namespace

// Arg: engine (0 SQLite, 1 PostgreSQL).
BENCHMARK(BM_ConsolidatedTurnover)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PettyCashMonth)->Arg(0)->Arg(1)->ArgName("postgres")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
