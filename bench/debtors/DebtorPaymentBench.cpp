// The debtor payment page on five years of a busy shop (300 invoices a day,
// one in twenty on account, the older ones mostly paid): opening the list for
// "All Debtors", and saving a run of 200 tenders, each against the same
// statements run bare through QSqlQuery on the same engine.
// BRINVOLT_BENCH_INVOICES_PER_DAY sets the size.
#include "BenchSupport.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "debtors/DebtorPayments.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {
// Times the debtor payment page's list and its saving of a run of tenders on a generated shop,
// each beside the same work done through prepared QSqlQuery statements. fill writes the eight
// debtors and every invoice in one recursive insert, and shopFor hands each case its shop through
// benchShop with that fill. run picks the tenders that BM_SaveRun and BM_SaveRunBare both record.
// main passes runBenchmarks a hook that empties shops.
constexpr int kTenders = 200;
const QDate kFirst(2020, 1, 1);
constexpr int kDays = 5 * 365;

using Shop = BenchShop;

// An unset, zero or negative variable gives the default of 300.
int perDay()
{
    const int n = qEnvironmentVariableIntValue("BRINVOLT_BENCH_INVOICES_PER_DAY");
    return n > 0 ? n : 300;
}

// Invoice i falls on day i / perDay; every twentieth is an account sale of one
// of eight debtors, unpaid when it is of the last two months or one in fifty older ones.
void fill(Database& db)
{
    Transaction tx(db);
    for (int d = 0; d < 8; ++d)
        db.exec(QStringLiteral("insert into Debtors (DbtAcc, DbtCompany, DbtTel, DbtAdd1, DbtBalance) values "
                               "(:a, :n, '021', 'Street', 0)"),
                {{QStringLiteral("a"), QStringLiteral("ACC%1").arg(d)},
                 {QStringLiteral("n"), QStringLiteral("DEBTOR %1").arg(d)}});
    // With the defaults this is 1825 × 300 = 547 500 invoices, numbered 1 to count.
    const int count = kDays * perDay();
    // Integer division sets the day: with 300 a day, invoices 1 to 299 fall on kFirst and 300 to
    // 599 on the next day.
    const QString day = db.dialect().addDays(db.dialect().dateLiteral(kFirst), QStringLiteral("i / :perDay"));
    // Invoice 40 is an account sale of ACC2, since (40 / 20) % 8 = 2. With the defaults recent is
    // 547 500 − 18 000 = 529 500, so account sales above it are unpaid (InvPaid 0), as is every
    // thousandth one below it. All the others are paid in full at 50 + i % 400.
    db.exec(QStringLiteral(
                "insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill, InvDebtor, "
                "InvPaid, InvTend) with recursive n(i) as (select 1 union all select i + 1 from n where "
                "i < :count) select i, %1, '12:00', 50 + i % 400, 6, 'TILL01', case when i % 20 = 0 then "
                "'ACC' || ((i / 20) % 8) else 'CASH' end, case when i % 20 = 0 and (i > :recent or "
                "i % 1000 = 0) then 0 else 50 + i % 400 end, 0 from n")
                .arg(day),
            {{QStringLiteral("count"), count},
             {QStringLiteral("perDay"), perDay()},
             {QStringLiteral("recent"), count - 60 * perDay()}});
    tx.commit();
}

std::map<int, std::unique_ptr<Shop>> shops;

// Every case reaches its shop through the same map.
Shop* shopFor(benchmark::State& state)
{
    return benchShop(shops, state, QStringLiteral("debtors"), fill);
}

// The run: a cent against each of the first 200 unpaid invoices, so that they stay unpaid.
QList<OpenInvoice> run(Shop& s)
{
    DebtorPayments payments(*s.dm, s.quiet);
    payments.choose(DebtorPayments::kAllDebtors);
    // This holds at most 200 lines, fewer when the list has fewer open invoices.
    QList<OpenInvoice> lines = payments.invoices().mid(0, kTenders);
    for (OpenInvoice& i : lines)
        i.tendered = 0.01;
    return lines;
}

void BM_OpenAllDebtors(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    DebtorPayments payments(*s->dm, s->quiet);
    for (auto _ : state)
        payments.choose(DebtorPayments::kAllDebtors);
    state.counters["rows"] = double(payments.invoices().size());
}

void BM_OpenAllDebtorsBare(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    // The empty argument gives the statement and parameters that the bare list prepares once and
    // binds again in each iteration.
    const auto [sql, params] = DebtorPayments::listStatement({});
    QSqlQuery q(s->dm->DBConnect().handle());
    q.setForwardOnly(true);
    q.prepare(sql);
    int rows = 0;
    for (auto _ : state) {
        // Each named parameter is bound under its name with a leading colon, as the prepared SQL
        // expects.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(u':' + it.key(), it.value());
        q.exec();
        rows = 0;
        while (q.next()) {
            // DoNotOptimize keeps the reads of the first six columns of each row from being
            // dropped, so the fetch is really done.
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

void BM_SaveRun(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    const QList<OpenInvoice> lines = run(*s);
    // Each iteration records the same lines again, another cent against each invoice.
    for (auto _ : state)
        DebtorPayments::recordRun(s->dm->DBConnect(), lines, QDateTime::currentDateTime());
    state.counters["tenders"] = double(lines.size());
}

void BM_SaveRunBare(benchmark::State& state)
{
    Shop* s = shopFor(state);
    if (!s)
        return;
    const QList<OpenInvoice> lines = run(*s);
    const QSqlDatabase h = s->dm->DBConnect().handle();
    QSqlQuery tx(h), counter(h), next(h), history(h), paid(h);
    counter.prepare(QStringLiteral("update System set ReceiptNo = coalesce(ReceiptNo, 0) + ?"));
    next.prepare(QStringLiteral("select ReceiptNo from System limit 1"));
    history.prepare(
        QStringLiteral("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistName, DbtHistAmount, "
                       "DbtHistInvNo, DbtReceipt) values (?, ?, ?, ?, ?, ?)"));
    paid.prepare(
        QStringLiteral("update InvHead set InvPaid = InvPaid + ? where InvNo = ? and InvDebtor = ?"));
    for (auto _ : state) {
        tx.exec(QStringLiteral("begin"));
        counter.addBindValue(int(lines.size()));
        counter.exec();
        next.exec();
        next.next();
        // The counter is raised by the whole run in one update and then read back, so the run's
        // numbers end just below it: from 1000 and 200 lines it reads 1200, and the receipts are
        // 1000 to 1199.
        int receipt = next.value(0).toInt() - int(lines.size());
        // One timestamp string is shared by every history row of the iteration.
        const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (const OpenInvoice& i : lines) {
            for (const QVariant& v :
                 {QVariant(at), QVariant(i.account), QVariant(i.name), QVariant(i.tendered),
                  QVariant(QString::number(i.invNo)), QVariant(receipt++)})
                history.addBindValue(v);
            history.exec();
            for (const QVariant& v : {QVariant(i.tendered), QVariant(i.invNo), QVariant(i.account)})
                paid.addBindValue(v);
            paid.exec();
        }
        tx.exec(QStringLiteral("commit"));
    }
    state.counters["tenders"] = double(lines.size());
}
} // namespace

// Each case runs with argument 0 and argument 1, reported as postgres=0 and postgres=1.
BENCHMARK(BM_OpenAllDebtors)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAllDebtorsBare)
    ->ArgsProduct({{0, 1}})
    ->ArgNames({"postgres"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRun)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRunBare)->ArgsProduct({{0, 1}})->ArgNames({"postgres"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, [] { shops.clear(); });
}
