// Rows per second the demo generator writes for a busy shop (300 invoices a
// day, five lines each), against a bare multi-row insert of the same rows on
// the same engine: once through Qt's driver (QSqlQuery, positional binding)
// and once through the engine's own client interface as the generator writes
// (the rows prepared beforehand, so only the generating work differs). The
// period is 30 days unless BRINVOLT_DEMO_BENCH_DAYS says otherwise (365 for a
// year).
#include "BenchSupport.h"
#include "data/BulkInsert.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/Schema.h"
#include "data/TDM.h"
#include "demo/DemoGenerator.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
DemoOptions busyShop()
{
    return ::busyShop("BRINVOLT_DEMO_BENCH_DAYS", 30);
}

// A fresh database with the schema and defaults, dropped again by the destructor.
struct FreshDb {
    FreshDb(int engine, int n)
    {
        const auto made = benchDatabaseUrl(engine, dir, QStringLiteral("demo"), n);
        if (!made)
            return;
        url = *made;
        dm = createBenchDatabase(url, quiet);
        ok = true;
    }
    ~FreshDb()
    {
        dm.reset();
        if (ok)
            dropBenchDatabase(url);
    }
    QTemporaryDir dir;
    DbUrl url;
    QuietNotifier quiet;
    std::unique_ptr<TDM> dm;
    bool ok = false;
};

void BM_DemoGenerate(benchmark::State& state)
{
    qint64 rows = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<FreshDb>(int(state.range(0)), ++n);
        if (!db->ok) {
            state.SkipWithError("BRINVOLT_TEST_PG not set");
            return;
        }
        DemoGenerator g(db->dm->DBConnect(), busyShop());
        state.ResumeTiming();
        g.run();
        state.PauseTiming();
        rows += g.rowsWritten();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The rows the generator writes in bulk, read back once from a generated shop.
struct Captured {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

std::vector<Captured> capture(int engine)
{
    FreshDb src(engine, 9000);
    std::vector<Captured> out;
    if (!src.ok)
        return out;
    Database& db = src.dm->DBConnect();
    DemoGenerator g(db, busyShop());
    g.run();
    for (const char* name :
         {"InvHead", "InvDetails", "InvTender", "RMUsage", "PurHead", "PurDets", "PayHistory", "DbtHistory",
          "CashRemove", "Clockings", "CUReport", "DOPrint", "SysLog"}) {
        Captured c{QString::fromLatin1(name), {}, {}};
        for (const ColumnDef& col : Schema::fullTable(c.table).columns)
            if (col.kind != ColumnKind::Identity)
                c.columns << col.name;
        auto rows =
            db.select(QStringLiteral("select %1 from %2").arg(c.columns.join(QStringLiteral(", ")), c.table));
        while (rows.next()) {
            QVariantList r;
            for (int i = 0; i < c.columns.size(); ++i)
                r << rows.value(i);
            c.rows.push_back(r);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The bare SQL: the same rows, 64 to a prepared multi-row insert, in one transaction.
void bareInsert(QSqlDatabase h, const std::vector<Captured>& data)
{
    QSqlQuery(h).exec(QStringLiteral("begin"));
    for (const Captured& c : data) {
        QString one = QStringLiteral("(?") + QStringLiteral(", ?").repeated(int(c.columns.size()) - 1) + u')';
        auto statement = [&](int n) {
            QStringList v;
            for (int i = 0; i < n; ++i)
                v << one;
            return QStringLiteral("insert into %1 (%2) values %3")
                .arg(c.table, c.columns.join(QStringLiteral(", ")), v.join(QStringLiteral(", ")));
        };
        QSqlQuery full(h);
        full.prepare(statement(64));
        for (std::size_t at = 0; at < c.rows.size(); at += 64) {
            const int n = int(std::min<std::size_t>(64, c.rows.size() - at));
            QSqlQuery tail(h);
            QSqlQuery& q = n == 64 ? full : tail;
            if (n != 64)
                tail.prepare(statement(n));
            int i = 0;
            for (int r = 0; r < n; ++r)
                for (const QVariant& v : c.rows[at + std::size_t(r)])
                    q.bindValue(i++, v);
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
    }
    QSqlQuery(h).exec(QStringLiteral("commit"));
}

// The same rows through the generator's own writer, without generating them.
void nativeInsert(Database& db, const std::vector<Captured>& data)
{
    db.setStatementSavepoints(false);
    Transaction tx(db);
    for (const Captured& c : data) {
        BulkInsert w(db, c.table, c.columns);
        for (const QVariantList& r : c.rows)
            w.add(r);
        w.flush();
    }
    tx.commit();
    db.setStatementSavepoints(true);
}

template <bool Native> void BM_DemoBareInsert(benchmark::State& state)
{
    const std::vector<Captured> data = capture(int(state.range(0)));
    if (data.empty()) {
        state.SkipWithError("BRINVOLT_TEST_PG not set");
        return;
    }
    qint64 perRun = 0;
    for (const Captured& c : data)
        perRun += qint64(c.rows.size());
    int n = 100;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<FreshDb>(int(state.range(0)), ++n);
        state.ResumeTiming();
        if (Native)
            nativeInsert(db->dm->DBConnect(), data);
        else
            bareInsert(db->dm->DBConnect().handle(), data);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(double(perRun));
    state.counters["rows_per_s"] =
        benchmark::Counter(double(perRun * state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_DemoGenerate)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("postgres")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_DemoBareInsert, false)
    ->Name("BM_DemoBareInsertQt")
    ->Arg(0)
    ->Arg(1)
    ->ArgName("postgres")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_DemoBareInsert, true)
    ->Name("BM_DemoBareInsertNative")
    ->Arg(0)
    ->Arg(1)
    ->ArgName("postgres")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
