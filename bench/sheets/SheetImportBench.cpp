// A supplier's new price list on 10 000 items: the file read, every row
// checked through the item editor's save checks and compared, and every cost
// written in one transaction, against the bare updates of the same costs by
// identity in one transaction on the same engine. The export of the items to
// a workbook is measured against the bare select read to the end.
#include "BenchSupport.h"
#include "data/Database.h"
#include "data/TDM.h"
#include "inventory/InventorySheets.h"
#include "reports/SheetFile.h"
#include "reports/TableImport.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QSqlQuery>

namespace {
constexpr int kItems = 10000;

void fill(Database& db)
{
    db.exec(QStringLiteral("insert into Dept (DeptName) values ('DEPT')"));
    db.exec(QStringLiteral(
                "insert into Stock (StkCode, StkDesc, StkDept, StkCost, StkMode, StkVAT, StkF1, StkT1, "
                "StkPrice1, StkLevel, StkLowLevel, StkRetail) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                "select 'C' || i, 'ITEM ' || i, 'DEPT', (i % 50) + 0.25, 'Retail', 1, 1, 1, "
                "(i % 70) + 0.99, i % 30, 5, 1 from n"),
            {{QStringLiteral("count"), kItems}});
    if (db.engine() == Engine::Postgres)
        db.execDirect(QStringLiteral("analyze Stock"));
}

std::map<int, std::unique_ptr<BenchShop>> shops;

// A price list of every item: its code and a cost `step` cents above the fill's.
QString priceList(const QTemporaryDir& dir, int step)
{
    const QString path = dir.filePath(QStringLiteral("prices%1.csv").arg(step));
    SheetWriter out(path, {0, 2});
    out.addRow({QStringLiteral("PLU/Code"), QStringLiteral("Cost Price")});
    for (int i = 1; i <= kItems; ++i)
        out.addRow({QStringLiteral("C%1").arg(i), (i % 50) + 0.25 + step / 100.0});
    out.commit();
    return path;
}

// The same costs written bare: one update by identity per item, in one transaction.
double bareUpdates(Database& db, int step)
{
    QElapsedTimer t;
    t.start();
    Transaction tx(db);
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("update Stock set StkCost = :c where ID = :id"));
    for (int i = 1; i <= kItems; ++i) {
        q.bindValue(QStringLiteral(":c"), (i % 50) + 0.25 + step / 100.0);
        q.bindValue(QStringLiteral(":id"), i);
        q.exec();
    }
    tx.commit();
    return t.nsecsElapsed() / 1e6;
}

void BM_ImportPriceList(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("sheets"), fill);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    // Two lists taken in turn, so that every run changes every cost.
    const QString lists[] = {priceList(s->dir, 1), priceList(s->dir, 2)};
    double total = 0, bare = 1e9;
    int run = 0, changed = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const ImportResult r = TableImport::prepare(db, InventorySheets::items(), lists[run % 2]);
        TableImport::apply(*s->dm, InventorySheets::items(), r, QStringLiteral("BENCH"));
        total += t.nsecsElapsed() / 1e6;
        changed = int(r.changed.size());
        ++run;
    }
    for (int i = 0; i < 3; ++i)
        bare = std::min(bare, bareUpdates(db, 3 + i % 2));
    state.counters["changed"] = changed;
    reportRatio(state, total, bare);
}

void BM_ExportWorkbook(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("sheets"), fill);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    const QString path = s->dir.filePath(QStringLiteral("items.xlsx"));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TableImport::exportTo(db, InventorySheets::items(), path);
        total += t.nsecsElapsed() / 1e6;
    }
    struct Statement {
        QString sql;
        Params params;
    };
    BareStatements<Statement> bare(db, {{QStringLiteral("select * from Stock order by StkCode"), {}}});
    reportRatio(state, total, bare.millis());
}

BENCHMARK(BM_ImportPriceList)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK(BM_ExportWorkbook)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
