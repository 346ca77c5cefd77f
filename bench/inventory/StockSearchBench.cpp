// One keystroke of the "Stock" list search on 100 000 items: the statement
// the list builds, its first page loaded into the dataset and the grid model
// refreshed (the visible rows read as a repaint does). ms is one keystroke;
// x_bare is that over the first page's statement run bare through QSqlQuery
// on the same engine (bare_ms). The page variant runs what the search timer
// runs on the real page, shown offscreen, and paints the grid. Each case runs
// with the search indexes (trigram=1: PostgreSQL's trigram indexes, SQLite's
// full-text table) and without them (trigram=0). BM_KeystrokeBare reads the
// whole result of the search, as the list did before it read by pages.
// Figures: README.md beside this file.
#include "BenchSupport.h"
#include "data/ConnectionStore.h"
#include "data/DatasetModel.h"
#include "data/DatasetPaging.h"
#include "data/Notifier.h"
#include "data/Schema.h"
#include "data/SearchIndexes.h"
#include "data/StockTextIndex.h"
#include "data/TDM.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockList.h"
#include "inventory/StockPage.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {
constexpr int kItems = 100000;
constexpr int kVisibleRows = 30;

void fill(Database& db)
{
    db.exec(QStringLiteral(
                "insert into Stock (StkCode, StkDesc, StkDept, StkCost, StkMode, StkVAT, StkF1, StkT1, "
                "StkPrice1, "
                "StkLevel, StkLowLevel, StkPrintKit, StkPrintBar, StkPurch, StkRecipe, StkRetail) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                "select 'C' || i, 'ITEM ' || i, 'DEPT ' || (i % 20), (i % 50) + 0.25, 'Retail', 1, 1, 1, "
                "(i % 70) + 0.99, i % 30, 5, i % 2, 0, case when i % 3 = 0 then 1 else 0 end, case when i % "
                "7 = 0 then 1 else 0 end, 1 from n"),
            {{QStringLiteral("count"), kItems}});
    // The statistics a shop's server keeps up to date by itself.
    if (db.engine() == Engine::Postgres)
        db.execDirect(QStringLiteral("analyze Stock"));
}

// Emptied before the application object goes.
std::map<int, std::unique_ptr<BenchShop>> shops;

// The search texts of a keystroke: too short to search (every item: the
// text deleted back to two characters), a "like" search of 11 items and one
// of 5 000 (the retail items of a department).
const char* const kTexts[] = {"IT", "ITEM 1234", "DEPT 7"};

// SQLite's full-text table made or dropped.
void setTextIndex(Database& db, bool on)
{
    if (on) {
        StockTextIndex(db).create();
        return;
    }
    for (const char* sql : {"drop trigger if exists StockSearch_ai", "drop trigger if exists StockSearch_ad",
                            "drop trigger if exists StockSearch_au", "drop table if exists StockSearch"})
        db.execDirect(QLatin1String(sql));
}

// The search indexes made or dropped as the case's last argument says.
void setTrigramIndexes(Database& db, bool on)
{
    if (db.engine() != Engine::Postgres) {
        setTextIndex(db, on);
        return;
    }
    if (on) {
        Catalog cat = db.catalog();
        SearchIndexes(db).create(cat);
    } else {
        for (const IndexDef& i : Schema::searchIndexes())
            db.execDirect(QStringLiteral("drop index if exists ") + i.name);
    }
    db.execDirect(QStringLiteral("analyze Stock"));
}

// The shop of the case's engine, with or without the trigram indexes; the
// case is skipped when it has none.
BenchShop* shopFor(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("inventory"), fill);
    if (s)
        setTrigramIndexes(s->dm->DBConnect(), state.range(2) != 0);
    return s;
}

// Every engine and text, with and without the search indexes.
void searchCases(benchmark::internal::Benchmark* b, int texts)
{
    b->ArgNames({"postgres", "text", "trigram"});
    for (int text = 0; text < texts; ++text)
        for (int engine : {0, 1})
            for (int trigram : {0, 1})
                b->Args({engine, text, trigram});
}

// "DEPT 7" searches the retail items, the other texts every item.
StockFilter filterFor(const benchmark::State& state)
{
    return state.range(1) == 2 ? StockFilter::Retail : StockFilter::All;
}

// The statement of the list's first page for the case's text, run bare.
double bareFirstPageMs(BenchShop& s, const benchmark::State& state)
{
    ItemQueries items(*s.dm);
    StockList list(*s.dm, items, s.quiet);
    list.setFilter(filterFor(state));
    const Statement st = list.buildSearch(QString::fromLatin1(kTexts[state.range(1)]));
    const auto page =
        KeysetPaging({QStringLiteral("ID")}).rows(st.sql, st.params, {}, StockList::kPageRows + 1);
    return BareStatements<Statement>(s.dm->DBConnect(), {{page.sql, page.params}}).millis();
}

void BM_Keystroke(benchmark::State& state)
{
    BenchShop* s = shopFor(state);
    if (!s)
        return;
    const QString text = QString::fromLatin1(kTexts[state.range(1)]);
    ItemQueries items(*s->dm);
    StockList list(*s->dm, items, s->quiet);
    list.setFilter(filterFor(state));
    DatasetModel model(&list.items());
    int rows = 0;
    // A short text typed over the whole list reads nothing; what costs is the
    // whole list read on entering the page or on deleting back to two
    // characters, so that is what is measured for it.
    const bool wholeList = !kit::searchApplies(text);
    double total = 0;
    for (auto _ : state) {
        if (wholeList)
            list.close();
        QElapsedTimer t;
        t.start();
        list.searchAsTyped(text);
        rows = model.rowCount();
        for (int r = 0; r < std::min(rows, kVisibleRows); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
        total += t.nsecsElapsed() / 1e6;
    }
    list.close();
    reportRatio(state, total, bareFirstPageMs(*s, state));
    state.counters["rows"] = rows;
}

void BM_KeystrokeOnPage(benchmark::State& state)
{
    BenchShop* s = shopFor(state);
    if (!s)
        return;
    RunValues run;
    run.rights.fill(true);
    PageContext ctx{*s->dm, s->quiet, run};
    StockPage page(ctx);
    page.resize(1024, 700);
    page.show();
    page.enter();
    page.searchTimer()->stop();
    page.searchBox()->setText(QString::fromLatin1(kTexts[state.range(1)]));
    page.searchTimer()->stop();
    const bool wholeList = !kit::searchApplies(page.searchBox()->text());
    double total = 0;
    for (auto _ : state) {
        if (wholeList) // as in BM_Keystroke
            page.logic().close();
        QElapsedTimer t;
        t.start();
        page.runSearch(StockPage::Typed::Yes);
        page.grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        total += t.nsecsElapsed() / 1e6;
    }
    state.counters["rows"] = page.grid()->model()->rowCount();
    page.leave();
    reportRatio(state, total, bareFirstPageMs(*s, state));
}

void BM_KeystrokeBare(benchmark::State& state)
{
    BenchShop* s = shopFor(state);
    if (!s)
        return;
    const QString text = QString::fromLatin1(kTexts[state.range(1)]);
    ItemQueries items(*s->dm);
    StockList list(*s->dm, items, s->quiet);
    list.setFilter(filterFor(state));
    const Statement st = list.buildSearch(text);
    QSqlQuery q(s->dm->DBConnect().handle());
    q.setForwardOnly(true);
    q.prepare(st.sql);
    int rows = 0;
    for (auto _ : state) {
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        q.exec();
        const int cols = q.record().count();
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < cols; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}
} // namespace

BENCHMARK(BM_Keystroke)->Apply([](auto* b) { searchCases(b, 3); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeOnPage)->Apply([](auto* b) { searchCases(b, 3); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeBare)->Apply([](auto* b) { searchCases(b, 3); }) -> Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
