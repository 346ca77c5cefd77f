// Opening or searching the long list pages of a shop after years: the GRV
// list, the system log over a year, the debtors, a debtor's and a supplier's
// history, the items to promote, the quick-touch item search and a whole-shop
// stock count's lines. ms is one refresh or keystroke: the page's logic runs
// its statements, the first page is read into the dataset and the rows a grid
// shows are read through the model. x_bare is that over the first pages'
// statements run bare through QSqlQuery on the same engine (bare_ms);
// whole_ms is the whole result of the same lists read bare, as the pages read
// them before they read by pages. Figures: README.md beside this file.
#include "BenchSupport.h"
#include "data/DatasetModel.h"
#include "data/DatasetPaging.h"
#include "debtors/AccountHistory.h"
#include "debtors/DebtorList.h"
#include "inventory/Promotions.h"
#include "purchasing/GrvList.h"
#include "purchasing/SupplierHistory.h"
#include "stock/StockCountHistory.h"
#include "tillsetup/QuickTouchItems.h"
#include "ui/LogFile.h"
#include "ui/RunValues.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>

namespace {
constexpr int kVisibleRows = 30;
const QDate kYearStart(2025, 7, 1);
const QDate kYearEnd(2026, 6, 30);

// Each statement fills one table with :count rows numbered i.
void fillNumbered(Database& db, const QString& insert, const QString& select, int count)
{
    Params p{{QStringLiteral("count"), count}};
    if (select.contains(QStringLiteral(":start")))
        p.insert(QStringLiteral("start"), kYearStart);
    db.exec(insert +
                QStringLiteral(" with recursive n(i) as (select 1 union all select i + 1 from n where "
                               "i < :count) ") +
                select + QStringLiteral(" from n"),
            p);
}

// 100 000 GRVs of 5 suppliers, 200 000 log entries, 50 000 debtors, 20 000
// invoices and payments of one debtor, 20 000 payments to one supplier,
// 100 000 items and a count of all of them, each spread over a year.
void fill(Database& db)
{
    const QString day = db.engine() == Engine::Postgres
                            ? QStringLiteral("cast(:start as timestamp) + (i % 365) * interval '1 day'")
                            : QStringLiteral("datetime(:start, '+' || (i % 365) || ' days')");
    fillNumbered(
        db,
        QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, "
                       "PurPaid, PurTend, PurCredits)"),
        QStringLiteral("select 'G' || i, %1, 'S' || (i % 5), 'SUPPLIER ' || (i % 5), i % 900, 0, 0, "
                       "0, 0")
            .arg(day),
        100000);
    fillNumbered(db,
                 QStringLiteral("insert into SysLog (LogType, LogMsg, LogTerm, LogUser, LogFunc, LogDate)"),
                 QStringLiteral("select 1, 'ENTRY ' || i, 'T1', 'Super', 'Sale', %1").arg(day), 200000);
    fillNumbered(db, QStringLiteral("insert into Debtors (DbtAcc, DbtCompany, DbtBalance)"),
                 QStringLiteral("select 'A' || i, 'COMPANY ' || i, 0"), 50000);
    fillNumbered(
        db, QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill, InvDebtor)"),
        QStringLiteral("select i, %1, i % 300, 0, 'T1', 'A1'").arg(day), 20000);
    fillNumbered(db, QStringLiteral("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistAmount)"),
                 QStringLiteral("select %1, 'A1', i % 300").arg(day), 20000);
    fillNumbered(db, QStringLiteral("insert into PayHistory (PayHistDate, PayHistSupplier, PayHistAmount)"),
                 QStringLiteral("select %1, 'S0', i % 300").arg(day), 20000);
    fillNumbered(db, QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkRetail)"),
                 QStringLiteral("select 'C' || i, 'ITEM ' || i, 'FOOD', 1"), 100000);
    db.exec(QStringLiteral("insert into StkTakeHead (StMDept, StMDate) values ('ALL', :d)"),
            {{"d", kYearEnd}});
    fillNumbered(db, QStringLiteral("insert into StkTakeDet (StMId, StDDesc, StDCount)"),
                 QStringLiteral("select (select max(StMID) from StkTakeHead), 'ITEM ' || i, i % 40"), 100000);
    db.exec(QStringLiteral("update QTDSelect set QTdDesc = 'FOOD', QTdCaption = 'FOOD' where QTdIdx = 1"));
    if (db.engine() == Engine::Postgres)
        db.execDirect(QStringLiteral("analyze"));
}

std::map<int, std::unique_ptr<BenchShop>> shops;

// One list page: what its refresh or keystroke runs, the lists it shows and
// the order of each (the key last), for their bare statements.
struct ListCase {
    const char* name;
    // Makes the page's logic class; run() is one refresh or keystroke.
    std::function<std::shared_ptr<void>(TDM&, Notifier&, RunValues&)> make;
    std::function<void(void*)> run;
    std::function<std::vector<Dataset*>(void*)> lists;
    std::vector<QStringList> orders;
};

template <typename T> T& as(void* p)
{
    return *static_cast<T*>(p);
}

// One keystroke of the quick-touch page's item search.
ListCase quickTouchSearch(const char* name, const char* text)
{
    return {name,
            [](TDM& dm, Notifier& n, RunValues& r) {
                auto q = std::make_shared<QuickTouchItems>(dm, n, r);
                q->open();
                return q;
            },
            [text](void* p) { as<QuickTouchItems>(p).search(QString::fromLatin1(text)); },
            [](void* p) { return std::vector{&as<QuickTouchItems>(p).items()}; },
            {{"ID"}}};
}

const std::vector<ListCase>& cases()
{
    static const std::vector<ListCase> all{
        {"GRV list",
         [](TDM& dm, Notifier& n, RunValues& r) { return std::make_shared<GrvList>(dm, n, r); },
         [](void* p) { as<GrvList>(p).open(); },
         [](void* p) { return std::vector{&as<GrvList>(p).grvs()}; },
         {{"PurNo desc", "PurID"}}},
        {"system log, a year",
         [](TDM& dm, Notifier& n, RunValues&) { return std::make_shared<LogFileLogic>(dm, n); },
         [](void* p) { as<LogFileLogic>(p).refresh(kYearStart, kYearEnd); },
         [](void* p) { return std::vector{&as<LogFileLogic>(p).log()}; },
         {{"LogDate", "LogID"}}},
        {"debtors",
         [](TDM& dm, Notifier& n, RunValues&) { return std::make_shared<DebtorList>(dm, n); },
         [](void* p) { as<DebtorList>(p).open(); },
         [](void* p) { return std::vector{&as<DebtorList>(p).debtors()}; },
         {{"DbtID"}}},
        {"a debtor's history, a year",
         [](TDM& dm, Notifier&, RunValues&) { return std::make_shared<AccountHistory>(dm); },
         [](void* p) { as<AccountHistory>(p).open(QStringLiteral("A1"), kYearStart, kYearEnd); },
         [](void* p) {
             auto& h = as<AccountHistory>(p);
             return std::vector{&h.invoices(), &h.payments()};
         },
         {{"InvNo desc", "InvID"}, {"DbtHistDate desc", "DbtHistId"}}},
        {"a supplier's history",
         [](TDM& dm, Notifier&, RunValues&) { return std::make_shared<SupplierHistory>(dm); },
         [](void* p) { as<SupplierHistory>(p).openAll(QStringLiteral("S0")); },
         [](void* p) {
             auto& h = as<SupplierHistory>(p);
             return std::vector{&h.purchases(), &h.payments()};
         },
         {{"PurID"}, {"PayHistId"}}},
        {"items to promote",
         [](TDM& dm, Notifier& n, RunValues&) { return std::make_shared<Promotions>(dm, n); },
         [](void* p) { as<Promotions>(p).open(); },
         [](void* p) { return std::vector{&as<Promotions>(p).items()}; },
         {{"ID"}}},
        quickTouchSearch("quick-touch search, many items", "ITEM 1"),
        quickTouchSearch("quick-touch search, 11 items", "ITEM 1234"),
        {"stock count lines",
         [](TDM& dm, Notifier&, RunValues&) { return std::make_shared<StockCountHistory>(dm); },
         [](void* p) { as<StockCountHistory>(p).open(); },
         [](void* p) {
             auto& h = as<StockCountHistory>(p);
             return std::vector{&h.heads(), &h.lines()};
         },
         {{}, {"StDDesc", "StDId"}}},
    };
    return all;
}

// The first page of each list (or, with whole, all of it) as the bare
// statements; a list of no order (a short list read whole) is read whole.
std::vector<KeysetPaging::Query> bareStatements(const ListCase& c, void* logic, bool whole)
{
    std::vector<KeysetPaging::Query> out;
    const auto lists = c.lists(logic);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const Dataset& ds = *lists[i];
        if (c.orders[i].isEmpty()) {
            out.push_back({ds.sql(), ds.params()});
            continue;
        }
        out.push_back(KeysetPaging(c.orders[i])
                          .rows(ds.sql(), ds.params(), {}, whole ? 0 : Dataset::kListPageRows + 1));
    }
    return out;
}

void BM_ListRefresh(benchmark::State& state)
{
    BenchShop* s = benchShop(shops, state, QStringLiteral("lists"), fill);
    if (!s)
        return;
    const ListCase& c = cases().at(std::size_t(state.range(1)));
    state.SetLabel(c.name);
    RunValues run;
    run.rights.fill(true);
    auto logic = c.make(*s->dm, s->quiet, run);
    c.run(logic.get());
    std::vector<std::unique_ptr<DatasetModel>> models;
    for (Dataset* ds : c.lists(logic.get()))
        models.push_back(std::make_unique<DatasetModel>(ds));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        c.run(logic.get());
        for (const auto& model : models)
            for (int r = 0; r < std::min(model->rowCount(), kVisibleRows); ++r)
                for (int col = 0; col < model->columnCount(); ++col)
                    benchmark::DoNotOptimize(model->data(model->index(r, col), Qt::DisplayRole));
        total += t.nsecsElapsed() / 1e6;
    }
    int rows = 0;
    for (const auto& model : models)
        rows += model->rowCount();
    state.counters["rows"] = rows;
    Database& db = s->dm->DBConnect();
    reportRatio(state, total,
                BareStatements<KeysetPaging::Query>(db, bareStatements(c, logic.get(), false)).millis());
    state.counters["whole_ms"] =
        BareStatements<KeysetPaging::Query>(db, bareStatements(c, logic.get(), true)).millis();
}

void listCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"postgres", "list"});
    for (int list = 0; list < int(cases().size()); ++list)
        for (int engine : {0, 1})
            b->Args({engine, list});
}
} // namespace

BENCHMARK(BM_ListRefresh)->Apply(listCases)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
