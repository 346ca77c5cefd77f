// The home page's figures on a busy shop trading on its current date: each
// figure through the program against its bare statement on the same engine
// (x_bare), all of them read together, and the home page's whole refresh
// (the figures and the charts drawn from them) in milliseconds.
// BRINVOLT_HOME_BENCH_DAYS (365) and BRINVOLT_HOME_BENCH_INVOICES (300 a day)
// set the size. Generating five years takes minutes, so the shop is kept
// between runs: a file in BRINVOLT_BENCH_CACHE (else ~/.cache/brinvolt-bench)
// and a database of the same name on the BRINVOLT_TEST_PG server.
#include "app/HomePage.h"
#include "BenchSupport.h"
#include "data/TradeDate.h"
#include "reports/Dashboard.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QDir>
#include <QStandardPaths>

namespace {
namespace F = DashboardFigures;

DemoOptions shopOptions()
{
    const int days = qEnvironmentVariableIntValue("BRINVOLT_HOME_BENCH_DAYS");
    const int invoices = qEnvironmentVariableIntValue("BRINVOLT_HOME_BENCH_INVOICES");
    DemoOptions o;
    o.seed = 2026;
    o.days = days > 0 ? days : 365;
    o.invoicesPerDay = invoices > 0 ? invoices : 300;
    o.items = 150;
    // The trading date holds its sales up to the afternoon, as when an owner looks.
    o.now = QDateTime(QDate(2026, 6, 30), QTime(15, 0));
    return o;
}

QString cacheFolder()
{
    QString dir = qEnvironmentVariable("BRINVOLT_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
              QStringLiteral("/brinvolt-bench");
    QDir().mkpath(dir);
    return dir;
}

// The kept shop of an engine; nothing when PostgreSQL is not set.
std::optional<DbUrl> keptShopUrl(int engine)
{
    const DemoOptions o = shopOptions();
    const QString name = QStringLiteral("bench_home_%1_%2").arg(o.days).arg(o.invoicesPerDay);
    if (engine == 0) {
        DbUrl u;
        u.path = cacheFolder() + u'/' + name + QStringLiteral(".sqlite");
        return u;
    }
    const auto server = DbUrl::parse(qEnvironmentVariable("BRINVOLT_TEST_PG"));
    if (!server)
        return std::nullopt;
    return server->withDatabase(name);
}

struct KeptShop {
    QuietNotifier quiet;
    std::unique_ptr<TDM> dm;
    QDate trading;
};
std::map<int, std::unique_ptr<KeptShop>> shops;

// Opens the kept shop, generating it first when it holds no sales (the
// generator writes in one transaction: a shop is whole or empty).
KeptShop* shop(benchmark::State& state)
{
    const int engine = int(state.range(0));
    auto& s = shops[engine];
    if (s)
        return s.get();
    const auto url = keptShopUrl(engine);
    if (skipWithoutDatabase(state, url))
        return nullptr;
    auto made = std::make_unique<KeptShop>();
    made->dm = createBenchDatabase(*url, made->quiet);
    Database& db = made->dm->DBConnect();
    if (db.scalar(QStringLiteral("select count(*) from InvHead")).toLongLong() == 0) {
        QElapsedTimer t;
        t.start();
        DemoGenerator(db, shopOptions()).run();
        std::fprintf(stderr, "generated %s in %.0f s\n", qPrintable(DbUrl::redacted(url->toString())),
                     t.elapsed() / 1000.0);
    }
    made->trading = storedTradeDate(db);
    s = std::move(made);
    return s.get();
}

void readFigure(Database& db, F::Figure figure, const QDate& day)
{
    switch (figure) {
    case F::Figure::Takings:
        benchmark::DoNotOptimize(F::takings(db, day));
        return;
    case F::Figure::ByHour:
        benchmark::DoNotOptimize(F::salesByHour(db, day));
        return;
    case F::Figure::ByDay:
        benchmark::DoNotOptimize(F::salesByDay(db, day));
        return;
    case F::Figure::TopItems:
        benchmark::DoNotOptimize(F::topItems(db, day));
        return;
    case F::Figure::BelowReorder:
        benchmark::DoNotOptimize(F::itemsBelowReorder(db));
        return;
    case F::Figure::OwedToSuppliers:
        benchmark::DoNotOptimize(F::owedToSuppliers(db));
        return;
    case F::Figure::OwedByDebtors:
        benchmark::DoNotOptimize(F::owedByDebtors(db));
        return;
    }
}

const char* const kNames[F::kFigures] = {"takings",  "by hour",           "by day",         "top items",
                                         "re-order", "owed to suppliers", "owed by debtors"};

void BM_Figure(benchmark::State& state)
{
    KeptShop* s = shop(state);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    const auto figure = F::Figure(state.range(1));
    BareStatements<F::Statement> bare(db, {F::statement(db.dialect(), figure, s->trading)});
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        readFigure(db, figure, s->trading);
    reportRatio(state, t.nsecsElapsed() / 1e6, bare.millis());
    state.SetLabel(kNames[state.range(1)]);
}

// Every figure of the home page, read together as a refresh reads them.
void BM_AllFigures(benchmark::State& state)
{
    KeptShop* s = shop(state);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    std::vector<F::Statement> statements;
    for (int f = 0; f < F::kFigures; ++f)
        statements.push_back(F::statement(db.dialect(), F::Figure(f), s->trading));
    BareStatements<F::Statement> bare(db, statements);
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(F::read(db));
    reportRatio(state, t.nsecsElapsed() / 1e6, bare.millis());
}

// The home page's refresh as the user waits for it: the figures, the tiles and the three charts.
void BM_HomePageRefresh(benchmark::State& state)
{
    KeptShop* s = shop(state);
    if (!s)
        return;
    RunValues run;
    run.useDebtors = true;
    PageContext ctx(*s->dm, s->quiet, run);
    HomePage page(ctx);
    page.resize(1130, 690);
    page.show();
    for (auto _ : state) {
        page.refreshNow();
        page.repaint();
    }
}

} // namespace

BENCHMARK(BM_Figure)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6}})
    ->ArgNames({"postgres", "figure"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllFigures)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomePageRefresh)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The kept shops stay on disk and on the server for the next run.
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
