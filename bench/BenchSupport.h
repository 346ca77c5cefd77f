#pragma once

#include "data/ConnectionStore.h"
#include "data/Database.h"
#include "data/Notifier.h"
#include "data/Schema.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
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

// ---- A shop generated once and kept between runs -----------------------------
//
// Five years of a busy shop take minutes to write, so the shop is kept: on
// SQLite a file in the cache folder ($BRINVOLT_BENCH_CACHE, else
// $XDG_CACHE_HOME/brinvolt-bench or ~/.cache/brinvolt-bench), on PostgreSQL a
// database on the server $BRINVOLT_BENCH_PG names (else $BRINVOLT_TEST_PG; a
// throwaway test server loses it when stopped). A stamp row written after the
// generation names the options and the schema it was made with; a database
// without it, or with another, is made again. A reused one gets the schema
// upgrades (new indexes) since.
struct KeptShop {
    DbUrl url;
    QuietNotifier quiet;
    std::unique_ptr<TDM> dm;
    double generatedSeconds = 0; // how long the generation took; 0 when reused
};

// Raise when the demo generator writes other rows for the same options.
constexpr int kKeptShopVersion = 1;

inline QString keptShopStamp(const DemoOptions& o)
{
    return QStringLiteral("v%1 seed %2 days %3 per day %4 items %5 end %6 tables %7")
        .arg(kKeptShopVersion)
        .arg(o.seed)
        .arg(o.days)
        .arg(o.invoicesPerDay)
        .arg(o.items)
        .arg(o.endDate.toString(Qt::ISODate))
        .arg(Schema::tables().size());
}

// Where the shop of these options is kept on the engine (0 SQLite, 1 PostgreSQL).
inline std::optional<DbUrl> keptShopUrl(int engine, const DemoOptions& o)
{
    const QString name = QStringLiteral("brinvolt_bench_%1d_%2").arg(o.days).arg(o.invoicesPerDay);
    if (engine == 0) {
        QString folder = qEnvironmentVariable("BRINVOLT_BENCH_CACHE");
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/brinvolt-bench");
        QDir().mkpath(folder);
        DbUrl u;
        u.path = folder + u'/' + name + QStringLiteral(".sqlite");
        return u;
    }
    QString server = qEnvironmentVariable("BRINVOLT_BENCH_PG");
    if (server.isEmpty())
        server = qEnvironmentVariable("BRINVOLT_TEST_PG");
    const auto parsed = DbUrl::parse(server);
    if (!parsed)
        return std::nullopt;
    return parsed->withDatabase(name);
}

// The stamp the kept database carries, empty when there is none (or no database).
inline QString keptShopStampOf(const DbUrl& url)
{
    try {
        if (url.engine == Engine::Sqlite) {
            if (!QFile::exists(url.path))
                return {};
        } else {
            Database master(url.withDatabase(QStringLiteral("postgres")));
            master.open();
            if (master
                    .scalar(QStringLiteral("select count(*) from pg_database where datname = :n"),
                            {{"n", url.database}})
                    .toInt() == 0)
                return {};
        }
        Database db(url);
        db.open();
        return db.scalar(QStringLiteral("select Stamp from BenchShopStamp")).toString();
    } catch (const DbError&) {
        return {};
    }
}

// The kept shop of these options, made when missing or stale; nothing when
// the engine has no server to keep it on.
inline std::unique_ptr<KeptShop> keptShop(int engine, const DemoOptions& o)
{
    const auto url = keptShopUrl(engine, o);
    if (!url)
        return nullptr;
    auto shop = std::make_unique<KeptShop>();
    shop->url = *url;
    const QString stamp = keptShopStamp(o);
    if (keptShopStampOf(*url) == stamp) {
        shop->dm = std::make_unique<TDM>(shop->quiet);
        shop->dm->connectTo(*url);
        shop->dm->upgradeSchema();
        return shop;
    }
    std::fprintf(stderr, "generating the bench shop %s (%s)...\n", qPrintable(url->display()),
                 qPrintable(stamp));
    if (url->engine == Engine::Sqlite)
        QFile::remove(url->path);
    else
        dropBenchDatabase(*url);
    QElapsedTimer t;
    t.start();
    shop->dm = createBenchDatabase(*url, shop->quiet);
    Database& db = shop->dm->DBConnect();
    DemoGenerator(db, o).run();
    db.execDirect(QStringLiteral("analyze"));
    shop->generatedSeconds = t.nsecsElapsed() / 1e9;
    db.execDirect(QStringLiteral("create table BenchShopStamp (Stamp varchar(200))"));
    db.exec(QStringLiteral("insert into BenchShopStamp (Stamp) values (:s)"), {{"s", stamp}});
    if (url->engine == Engine::Sqlite) // the runs that follow read the file, not a log of it
        db.execDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
    std::fprintf(stderr, "generated in %.0f s\n", shop->generatedSeconds);
    return shop;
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
