#pragma once

#include "data/ConnectionStore.h"
#include "data/Database.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "demo/DemoGenerator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

// A busy shop for the demo generator: 300 invoices a day of five lines,
// 150 items, ending 30 June 2026; `days` from the environment variable
// named, else `defaultDays`.
inline DemoOptions busyShop(const char* daysVariable, int defaultDays)
{
    const int d = qEnvironmentVariableIntValue(daysVariable);
    DemoOptions o;
    o.seed = 2026;
    o.days = d > 0 ? d : defaultDays;
    o.invoicesPerDay = 300;
    o.items = 150;
    o.endDate = QDate(2026, 6, 30);
    return o;
}

// Shows nothing and answers no: benchmarks run without a user.
class QuietNotifier : public Notifier {
public:
    bool ShowNotify(const QString&, NotifyKind, int, bool) override { return false; }
};

// Where one benchmark database lives: a file in the folder (engine 0) or a
// throwaway database on the server BRINVOLT_TEST_PG names (engine 1), named
// after the benchmark, this process and n. Nothing when that server is not set.
inline std::optional<DbUrl> benchDatabaseUrl(int engine, const QTemporaryDir& dir, const QString& name,
                                             int n = 0)
{
    if (engine == 0) {
        DbUrl u;
        u.path = dir.filePath(QStringLiteral("%1%2.sqlite").arg(name).arg(n));
        return u;
    }
    const auto server = DbUrl::parse(qEnvironmentVariable("BRINVOLT_TEST_PG"));
    if (!server)
        return std::nullopt;
    return server->withDatabase(
        QStringLiteral("bench_%1_%2_%3").arg(name).arg(QCoreApplication::applicationPid()).arg(n));
}

// Skips the case when its engine has no database to run on.
inline bool skipWithoutDatabase(benchmark::State& state, const std::optional<DbUrl>& url)
{
    if (url)
        return false;
    state.SkipWithError("BRINVOLT_TEST_PG not set");
    return true;
}

// Creates the database with the schema and the default rows, as a first
// start does, and returns the data module connected to it.
inline std::unique_ptr<TDM> createBenchDatabase(const DbUrl& url, Notifier& notifier)
{
    CreateDBOnly(url);
    auto dm = std::make_unique<TDM>(notifier);
    dm->connectTo(url);
    dm->upgradeSchema();
    return dm;
}

// Drops a throwaway benchmark database on the PostgreSQL server (an embedded
// one lives in a temporary folder and goes with it). Run from destructors, so
// a failure is reported and not thrown.
inline void dropBenchDatabase(const DbUrl& url)
{
    if (url.engine != Engine::Postgres)
        return;
    try {
        Database master(url.withDatabase(QStringLiteral("postgres")));
        master.open();
        master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                              .arg(master.dialect().quoteIdentifier(url.database)));
    } catch (const DbError& e) {
        std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(url.database), qPrintable(e.message()));
    }
}

// One benchmark database per engine, made once with its rows and dropped at exit.
struct BenchShop {
    QTemporaryDir dir;
    DbUrl url;
    QuietNotifier quiet;
    std::unique_ptr<TDM> dm;
    ~BenchShop()
    {
        dm.reset();
        dropBenchDatabase(url);
    }
};

// The shop of the case's engine (its first argument), made and filled on
// first use; the case is skipped when that engine has no database to run on.
// Shop is BenchShop or a kind of it with a case's own counters.
template <typename Shop = BenchShop>
Shop* benchShop(std::map<int, std::unique_ptr<Shop>>& shops, benchmark::State& state, const QString& name,
                const std::function<void(Database&)>& fill)
{
    const int engine = int(state.range(0));
    auto& s = shops[engine];
    if (!s) {
        auto made = std::make_unique<Shop>();
        const auto url = benchDatabaseUrl(engine, made->dir, name);
        if (skipWithoutDatabase(state, url))
            return nullptr;
        made->url = *url;
        made->dm = createBenchDatabase(made->url, made->quiet);
        fill(made->dm->DBConnect());
        s = std::move(made);
    }
    return s.get();
}

// Binds the values to the prepared select, runs it and reads it to the end:
// the bare statement a case is measured against.
inline void runToEnd(QSqlQuery& q, const Params& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), Database::toSql(it.value()));
    q.exec();
    int n = 0;
    while (q.next())
        ++n;
    benchmark::DoNotOptimize(n);
}

// Statements ({sql, params}) prepared once, each run with its values and read
// to the end: the bare work a case is measured against.
template <typename Statement> class BareStatements {
public:
    BareStatements(Database& db, std::vector<Statement> statements) : m_statements(std::move(statements))
    {
        for (const Statement& s : m_statements) {
            m_prepared.emplace_back(db.handle());
            m_prepared.back().setForwardOnly(true);
            m_prepared.back().prepare(s.sql);
        }
    }
    // One pass over every statement.
    void run()
    {
        for (std::size_t i = 0; i < m_statements.size(); ++i)
            runToEnd(m_prepared[i], m_statements[i].params);
    }
    // Milliseconds of one pass, the best of five.
    double millis()
    {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            run();
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        return best;
    }

private:
    std::vector<Statement> m_statements;
    std::vector<QSqlQuery> m_prepared;
};

// The counters of a case measured against its bare statements: its time per
// run (ms), theirs (bare_ms) and the ratio (x_bare).
inline void reportRatio(benchmark::State& state, double totalMs, double bareMs)
{
    const double each = totalMs / double(state.iterations());
    state.counters["ms"] = each;
    state.counters["bare_ms"] = bareMs;
    state.counters["x_bare"] = each / bareMs;
}

// The program's main: the benchmarks run under an application object whose
// windows are drawn offscreen; atEnd runs before it goes (databases dropped).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd)
        atEnd();
    return 0;
}
