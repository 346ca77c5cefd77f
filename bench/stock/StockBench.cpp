// Applying a stock count of 100 000 items and a quantity adjustment of
// 10 000 items through the services the pages save with, against the bare
// statements that make the same change on the same engine. The working
// columns are set again before each run, outside the timing.
#include "BenchSupport.h"
#include "data/Database.h"
#include "stock/AdjustmentService.h"
#include "stock/StockCountService.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// Rows the fill creates; the count cases apply all of them.
constexpr int kItems = 100000;
// Only IDs 1 to this value are marked by markAdjustments, and the adjustment cases report this as
// their items counter.
constexpr int kAdjusted = 10000;

// One statement builds every row from a recursive sequence. Item 45 gets code C45, department
// 'DEPT 5' and level 15. Levels run 0 to 29, and StkCount starts at 0, so nothing counts as
// captured until typeCounts runs.
void fill(Database& db)
{
    db.exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkCost, StkLevel, StkCount) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                           "select 'C' || i, 'ITEM ' || i, 'DEPT ' || (i % 20), 1, i % 30, 0 from n"),
            {{QStringLiteral("count"), kItems}});
}

// Handed to benchShop by every case in this file; main gives runBenchmarks a lambda that clears
// it.
std::map<int, std::unique_ptr<BenchShop>> shops;

// All four cases share the "stock" shop and its fill.
BenchShop* shopFor(benchmark::State& state)
{
    return benchShop(shops, state, QStringLiteral("stock"), fill);
}

// Every item counted (the count typed on the page).
void typeCounts(Database& db)
{
    // (ID % 40) + 1 runs from 1 to 40 and is never 0, so every row passes the StkCount <> 0 filter
    // of the bare count. ID 40 counts 1, ID 39 counts 40. StkAdj is cleared so that no mark left
    // by an adjustment case remains.
    db.exec(QStringLiteral("update Stock set StkCount = (ID % 40) + 1, StkAdj = Null"));
}

// The first 10 000 items marked for an adjustment, half up and half down.
void markAdjustments(Database& db)
{
    // Clearing every count first leaves a nonzero count only on the rows marked next. Without it,
    // counts from an earlier run would stay on rows above kAdjusted.
    db.exec(QStringLiteral("update Stock set StkCount = 0, StkAdj = Null"));
    // Even IDs go up by 2 and odd IDs go down by 2. For example, ID 2 at level 2 becomes 4, and ID
    // 1 at level 1 becomes -1.
    db.exec(
        QStringLiteral("update Stock set StkCount = 2, StkAdj = case when ID % 2 = 0 then '+' else '-' end "
                       "where ID <= :n"),
        {{QStringLiteral("n"), kAdjusted}});
}

// Runs the statements in one transaction straight through QSqlQuery.
void runBare(Database& db, const QStringList& statements)
{
    // One query object bound to the shop's connection runs each statement in turn.
    QSqlQuery q(db.handle());
    // The transaction is opened on the raw connection around all statements, so the bare side pays
    // for a single commit.
    db.handle().transaction();
    for (const QString& sql : statements)
        q.exec(sql);
    db.handle().commit();
}

// Times `apply` on the shop of the case's engine, with `prepare` run untimed before each run.
void timed(benchmark::State& state, int items, void (*prepare)(Database&),
           const std::function<void(Database&)>& apply)
{
    BenchShop* s = shopFor(state);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    for (auto _ : state) {
        // Pausing keeps prepare's update of every row out of the measured time.
        state.PauseTiming();
        prepare(db);
        state.ResumeTiming();
        apply(db);
    }
    state.counters["items"] = items;
}

// The new level as SQL: '+' adds the count and anything else subtracts it, so level 10 with count
// 2 and '-' gives 8. Both the history insert and the update use it, so AdjNewLev matches the level
// written.
const QString kAdjustedLevel =
    QStringLiteral("StkLevel + case when StkAdj = '+' then StkCount else -StkCount end");

void BM_ApplyCount(benchmark::State& state)
{
    timed(state, kItems, typeCounts, [](Database& db) {
        StockCountService(db).applyCaptured(
            {QStringLiteral("BENCH"), QStringLiteral("ANN"), QStringLiteral("ME")});
    });
}

void BM_ApplyCountBare(benchmark::State& state)
{
    timed(state, kItems, typeCounts, [](Database& db) {
        // The header goes in first, because the details take its ID through max(StMID). The
        // details must read StkLevel before the final update overwrites it. For example, level 12
        // with count 5 records variance -7, then the level becomes 5 and the count 0.
        runBare(db,
                {QStringLiteral("insert into StkTakeHead (StMDept, StMDate, StMTime, StMCountBy, StMCapBy) "
                                "values ('BENCH', '2026-01-01 10:00:00', '10:00', 'ANN', 'ME')"),
                 QStringLiteral("insert into StkTakeDet (StMId, StDDesc, StDPrevLev, StDCount, StDVariance) "
                                "select (select max(StMID) from StkTakeHead), StkDesc, StkLevel, StkCount, "
                                "StkCount - StkLevel from Stock where StkCount <> 0"),
                 QStringLiteral("update Stock set StkLevel = StkCount, StkCount = 0 where StkCount <> 0")});
    });
}

void BM_ApplyAdjustment(benchmark::State& state)
{
    timed(state, kAdjusted, markAdjustments,
          [](Database& db) { AdjustmentService(db).apply(QStringLiteral("ME"), QDate(2026, 1, 1)); });
}

void BM_ApplyAdjustmentBare(benchmark::State& state)
{
    timed(state, kAdjusted, markAdjustments, [](Database& db) {
        // Both statements share this filter, so they touch the same rows. The history insert comes
        // first, so AdjPrevLev still reads the old level.
        const QString marked = QStringLiteral(" where StkCount <> 0 and StkAdj is not null");
        runBare(db, {QStringLiteral(
                         "insert into StkAdjustHist (AdjCode, AdjDesc, AdjQty, AdjType, AdjDate, AdjUser, "
                         "AdjPrevLev, AdjNewLev) select StkCode, StkDesc, StkCount, StkAdj, "
                         "'2026-01-01 00:00:00', 'ME', StkLevel, ") +
                         kAdjustedLevel + QStringLiteral(" from Stock") + marked,
                     QStringLiteral("update Stock set StkLevel = ") + kAdjustedLevel + marked});
    });
}
} // namespace

// DenseRange(0, 1) runs each case once with postgres=0 and once with postgres=1. Real time is used
// because CPU time of this process would leave out time spent waiting on the database.
BENCHMARK(BM_ApplyCount)
    ->ArgNames({"postgres"})
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCountBare)
    ->ArgNames({"postgres"})
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyAdjustment)
    ->ArgNames({"postgres"})
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyAdjustmentBare)
    ->ArgNames({"postgres"})
    ->DenseRange(0, 1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The lambda empties the shops map that the cases filled.
int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
