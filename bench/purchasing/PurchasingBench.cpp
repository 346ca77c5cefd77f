// Saving a GRV of 200 lines (lines, stock levels and cost prices, header, in
// one transaction) and opening the payment page's list for a supplier with
// 5 000 GRVs, each against the same statements run bare through QSqlQuery on
// the same engine.
#include "BenchSupport.h"
#include "purchasing/GrvService.h"
#include "purchasing/SupplierPayments.h"

#include <map>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// One line per stock item: the lines use C1 to C200, the same codes fill creates, so each line's
// stock update finds its item.
constexpr int kLines = 200;
// Every one of these GRVs stays open: total 100 + i against paid i % 7, so OPEN13 owes 113 - 6 =
// 107, and no row owes less than 100.
constexpr int kGrvs = 5000;

// Each Shop keeps its own count, so the GRV numbers of one map entry never repeat.
struct Shop : BenchShop {
    int saved = 0; // GRV numbers used so far
};

void fill(Database& db)
{
    // VAT 15 matches the rate the bare save passes to GrvService::priced.
    db.exec(QStringLiteral("update System set VatRate = 15, CPMode = 2"));
    db.exec(QStringLiteral("insert into Supplier (SuppAcc, SuppCompany) values ('S1', 'Fresh Farms')"));
    // The recursive statement counts i from 1 to :count, here kLines, giving items C1 to C200.
    db.exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkCost, StkLevel, StkVAT, StkPrice1) "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                           "select 'C' || i, 'ITEM ' || i, (i % 50) + 0.25, 10, 1, 9.99 from n"),
            {{QStringLiteral("count"), kLines}});
    // Five thousand GRVs of supplier S1, numbered OPEN1 to OPEN5000, all on one date.
    db.exec(QStringLiteral(
                "insert into PurHead (PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, PurPaid, "
                "PurTend, PurCredits) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                "select 'OPEN' || i, '2026-03-01 00:00:00', 'S1', 'Fresh Farms', 100 + i, 13, i % 7, 0, 0 "
                "from n"),
            {{QStringLiteral("count"), kGrvs}});
}

std::map<int, std::unique_ptr<Shop>> shops;

Shop* shopFor(benchmark::State& state)
{
    return benchShop(shops, state, QStringLiteral("purchasing"), fill);
}

// A fresh document each call: ++s.saved gives B1, B2 and so on, so repeated saves never reuse a
// number and never meet the OPEN numbers.
GrvDocument voucher(Shop& s)
{
    GrvDocument d{QStringLiteral("B%1").arg(++s.saved),
                  QDate(2026, 3, 5),
                  QStringLiteral("S1"),
                  QStringLiteral("Fresh Farms"),
                  {},
                  false,
                  false};
    for (int i = 1; i <= kLines; ++i) {
        GrvLine l;
        l.code = QStringLiteral("C%1").arg(i);
        l.desc = QStringLiteral("ITEM %1").arg(i);
        l.qty = i % 12 + 1;
        l.price = 3.75;
        l.vatable = true;
        d.lines << l;
    }
    return d;
}

void BM_SaveGrv(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    for (auto _ : state) {
        // Building the 200 lines is kept out of the timing, so only the save is measured.
        state.PauseTiming();
        const GrvDocument d = voucher(*s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(GrvService(s->dm->DBConnect()).save(d));
    }
}

// The same writes as bare statements: the lines, the stock updates, the header.
void BM_SaveGrvBare(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    // The three statements are prepared once, outside the loop, then bound and run for each line
    // and each save.
    QSqlQuery line(db.handle()), stock(db.handle()), head(db.handle());
    line.prepare(QStringLiteral("insert into PurDets (PurDetInvNo, PurDetStkCode, PurDetStkDesc, PurDetQty, "
                                "PurDetPrice, PurDetTotal, PurDetVatable, PurDetVAT, PurDetRetail) "
                                "values (?, ?, ?, ?, ?, ?, 1, ?, 0)"));
    // The level grows by the quantity, and the cost becomes the mean of the old cost and the
    // line's price: 1.25 and 3.75 give 2.5.
    stock.prepare(QStringLiteral("update Stock set StkLevel = coalesce(StkLevel, 0) + ?, "
                                 "StkCost = (coalesce(StkCost, 0) + ?) / 2.0 where StkCode = ?"));
    head.prepare(
        QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, "
                       "PurPaid, PurTend, PurCredits) values (?, '2026-03-05 00:00:00', 'S1', "
                       "'Fresh Farms', ?, ?, 0, 0, 0)"));
    for (auto _ : state) {
        state.PauseTiming();
        const GrvDocument d = voucher(*s);
        state.ResumeTiming();
        // One transaction holds the 400 line and stock statements and the header, so they are
        // committed together.
        db.handle().transaction();
        double total = 0, vat = 0;
        for (const GrvLine& l : d.lines) {
            // priced at rate 15 gives the line's total and VAT, which are summed for the header.
            const GrvLine p = GrvService::priced(l, 15);
            line.addBindValue(d.number);
            line.addBindValue(p.code);
            line.addBindValue(p.desc);
            line.addBindValue(p.qty);
            line.addBindValue(p.price);
            line.addBindValue(p.total);
            line.addBindValue(p.vat);
            line.exec();
            stock.addBindValue(p.qty);
            stock.addBindValue(p.price);
            stock.addBindValue(p.code);
            stock.exec();
            total += p.total;
            vat += p.vat;
        }
        // The header goes last because its total and VAT are the sums of the lines.
        head.addBindValue(d.number);
        head.addBindValue(total);
        head.addBindValue(vat);
        head.exec();
        db.handle().commit();
    }
}

void BM_OpenPayments(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    // The model is reused; setGrvs replaces its rows on each run.
    OpenGrvModel model;
    for (auto _ : state) {
        model.setGrvs(PaymentRun::openGrvs(s->dm->DBConnect(), QStringLiteral("S1")));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}

void BM_OpenPaymentsBare(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    // Forward-only, because the rows are read once, in order.
    QSqlQuery q(s->dm->DBConnect().handle());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select PurNo, PurDate, PurSupplier, PurName, PurTotal, PurPaid from PurHead "
                             "where (PurTotal - PurPaid <> 0) and (PurSupplier = ?) order by PurID"));
    int rows = 0;
    for (auto _ : state) {
        q.addBindValue(QStringLiteral("S1"));
        q.exec();
        // The count is reset on each run, so the counter shows one run's rows: 5000 with this
        // fill.
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}
} // namespace

// Each benchmark runs once on each engine, with postgres set to 0 or 1.
BENCHMARK(BM_SaveGrv)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGrvBare)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPayments)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPaymentsBare)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The closure clears shops, which drops every shop the benchmarks built.
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
