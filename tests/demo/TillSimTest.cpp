// Tills selling on a demo shop while the back office works: every sale the
// simulator says it wrote is stored whole, under a number of its own, and a
// sale the database refuses leaves nothing behind.
#include "data/Values.h"
#include "demo/TillSimulator.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockEditor.h"
#include "inventory/StockList.h"
#include "reports/ReportDef.h"
#include "reports/SalesReports.h"
#include "support/CliRun.h"
#include "support/DemoShopTest.h"
#include "support/InjectFailure.h"

#include <algorithm>
#include <map>
#include <QThread>
#include <set>

namespace {
// The shop's trading date: the day after its last closed day.
const QDate kTrading = QDate(2024, 5, 13);

class TillSimTest : public DemoShopTest {
protected:
    TillSimOptions shortRun() const
    {
        TillSimOptions o;
        o.stations = 3;
        o.rate = 5;
        o.seconds = 2;
        return o;
    }

    std::set<int> storedNumbers(const QString& table, const QString& column)
    {
        std::set<int> out;
        Database::Rows r = db().select(QStringLiteral("select %1 from %2").arg(column, table));
        while (r.next())
            out.insert(Values::toInt(r.value(0)));
        return out;
    }

    // Every sale written is stored once and whole; nothing else was added.
    void expectStoredExactly(const TillSimResult& result, int demoInvoices, int lastDemoNumber)
    {
        const std::set<int> written(result.invoiceNumbers.begin(), result.invoiceNumbers.end());
        EXPECT_EQ(qint64(written.size()), result.written) << "two sales under one number";
        EXPECT_EQ(count("select count(*) from InvHead"), demoInvoices + result.written);
        EXPECT_EQ(count("select count(distinct InvNo) from InvHead"), demoInvoices + result.written);
        EXPECT_EQ(count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}),
                  result.written);
        std::set<int> stored;
        Database::Rows r = db().select(QStringLiteral("select InvNo from InvHead where InvDate = :d"),
                                       {{QStringLiteral("d"), kTrading}});
        while (r.next())
            stored.insert(Values::toInt(r.value(0)));
        EXPECT_EQ(stored, written);
        if (!written.empty()) {
            EXPECT_GT(*written.begin(), lastDemoNumber) << "the tills number after the sales on file";
            EXPECT_EQ(count("select InvoiceNo from System"), *written.rbegin());
        }
        // Lines and tenders belong to a stored sale, and add up to its total.
        for (const auto& [table, column] :
             {std::pair{"InvDetails", "InvDetInvNo"}, {"InvTender", "PayInvNo"}}) {
            SCOPED_TRACE(table);
            const std::set<int> numbers =
                storedNumbers(QString::fromLatin1(table), QString::fromLatin1(column));
            const std::set<int> heads = storedNumbers(QStringLiteral("InvHead"), QStringLiteral("InvNo"));
            EXPECT_TRUE(std::includes(heads.begin(), heads.end(), numbers.begin(), numbers.end()));
            EXPECT_TRUE(std::includes(numbers.begin(), numbers.end(), written.begin(), written.end()));
        }
        EXPECT_EQ(count("select count(*) from InvHead H where H.InvDate = :d and abs(H.InvTotal - (select "
                        "coalesce(sum(D.InvDetTotal), 0) from InvDetails D where D.InvDetInvNo = H.InvNo)) > "
                        "0.004",
                        {{"d", kTrading}}),
                  0);
        EXPECT_EQ(count("select count(*) from InvHead H where H.InvDate = :d and abs(H.InvTotal - (select "
                        "coalesce(sum(P.PayAmount - P.PayChange), 0) from InvTender P where P.PayInvNo = "
                        "H.InvNo)) > 0.004",
                        {{"d", kTrading}}),
                  0);
        EXPECT_EQ(
            count("select count(*) from InvHead H where H.InvDate = :d and abs(H.InvVATAmt - (select "
                  "coalesce(sum(D.InvDetVatAmt), 0) from InvDetails D where D.InvDetInvNo = H.InvNo)) > "
                  "0.004",
                  {{"d", kTrading}}),
            0);
    }

    // Each debtor's balance is what its account sales still owe; returns the
    // number of account sales on the trading date.
    int expectBalancesOwed()
    {
        std::map<QString, double> owed;
        Database::Rows inv = db().select(
            QStringLiteral("select InvDebtor, InvTotal - InvPaid from InvHead where InvDebtor <> 'CASH'"));
        while (inv.next())
            owed[Values::toString(inv.value(0))] += Values::toDouble(inv.value(1));
        Database::Rows dbt = db().select(QStringLiteral("select DbtAcc, DbtBalance from Debtors"));
        while (dbt.next())
            EXPECT_NEAR(Values::toDouble(dbt.value(1)), owed[Values::toString(dbt.value(0))], 0.004)
                << Values::toString(dbt.value(0)).toStdString();
        return count("select count(*) from InvHead where InvDebtor <> 'CASH' and InvDate = :d",
                     {{"d", kTrading}});
    }

    int demoInvoices() { return count("select count(*) from InvHead"); }
    int lastNumber() { return count("select max(InvNo) from InvHead"); }
};

ReportDef tradingDaySummary()
{
    ReportSelection sel;
    sel.FilterFrom = sel.RangeFrom = kTrading;
    sel.FilterTo = sel.RangeTo = kTrading;
    return SalesReports::invoiceSummary({sel, QStringLiteral("Test Shop")});
}

// The invoices the summary of the trading date lists, through the report's data pass.
int summaryLines(Database& db)
{
    const ReportDef def = tradingDaySummary();
    const ReportRowSource rows = ReportRowSource::read(def, db);
    int lines = 0;
    ReportData::walk(def, rows,
                     [&lines](const ReportLine& l) { lines += l.kind == BandKind::Detail ? 1 : 0; });
    return lines;
}

// The item editor saves a new price of an item.
void saveItemPrice(TDM& dm, ScriptedNotifier& notifier, double price)
{
    ItemQueries items(dm);
    StockList list(dm, items, notifier);
    StockEditor editor(dm, items, notifier);
    list.search(QString());
    ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), QStringLiteral("1001")));
    ASSERT_TRUE(editor.editItem(true));
    editor.item().setValue(QStringLiteral("StkPrice2"), price);
    notifier.clear();
    notifier.answers = {true};
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(notifier.last(), QStringLiteral("Information saved"));
}

TEST_P(TillSimTest, EverySaleWrittenBesideTheBackOfficeIsStoredWhole)
{
    const int before = demoInvoices(), last = lastNumber();
    ASSERT_GT(before, 0);
    ASSERT_EQ(count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}), 0);
    TillSimulator sim(testDb->url(), shortRun());
    VERIFY_SQL(sim.start());
    // The report and a save, again and again while the tills sell: the
    // summary never shows fewer sales than before.
    int passes = 0, seen = 0;
    double price = 0;
    do {
        int lines = 0;
        VERIFY_SQL(lines = summaryLines(db()));
        EXPECT_GE(lines, seen);
        seen = lines;
        price = 20 + (++passes % 40) * 0.5;
        VERIFY_SQL(saveItemPrice(*dm, notifier, price));
    } while (sim.running() && !HasFailure());
    const TillSimResult result = sim.wait();
    EXPECT_GT(passes, 1);
    EXPECT_EQ(result.attempted, 30);
    EXPECT_EQ(result.written, 30) << result.lastError.toStdString();
    EXPECT_EQ(result.refused, 0);
    expectStoredExactly(result, before, last);
    expectBalancesOwed();
    EXPECT_EQ(summaryLines(db()), 30);
    EXPECT_EQ(count("select count(*) from Stock where StkCode = '1001' and StkPrice2 = :p", {{"p", price}}),
              1);
}

// Stopped early (a run meant to last an hour), the tills finish the sale at
// hand and everything they wrote is stored.
TEST_P(TillSimTest, StoppedTillsLeaveOnlyWholeSales)
{
    const int before = demoInvoices(), last = lastNumber();
    TillSimOptions o = shortRun();
    o.seconds = 3600;
    TillSimulator sim(testDb->url(), o);
    VERIFY_SQL(sim.start());
    while (sim.running() && count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}) < 5)
        QThread::msleep(20);
    sim.stop();
    const TillSimResult result = sim.wait();
    EXPECT_FALSE(sim.running());
    EXPECT_GE(result.written, 5);
    EXPECT_LT(result.attempted, o.salesPerStation() * o.stations);
    EXPECT_EQ(result.written, result.attempted);
    expectStoredExactly(result, before, last);
}

// An account sale is owed: its debtor's balance grows with it, so that the
// balances stay what the account sales owe.
TEST_P(TillSimTest, AccountSalesAreOwedOnTheDebtorsBalance)
{
    TillSimOptions o = shortRun();
    o.stations = 2;
    o.rate = 40;
    TillSimResult result;
    VERIFY_SQL(result = TillSimulator(testDb->url(), o).run());
    EXPECT_EQ(result.written, 160) << result.lastError.toStdString();
    EXPECT_GT(expectBalancesOwed(), 0) << "no account sale among them";
}

// A sale the database refuses is tried again, then given up: its lines
// (written before its header) go with it and the next sale takes its number.
TEST_P(TillSimTest, RefusedSalesAreRetriedCountedAndLeaveNothing)
{
    const int before = demoInvoices(), last = lastNumber();
    VERIFY_SQL(injectFailure(db(), QStringLiteral("InvHead"), QStringLiteral("insert"),
                             QStringLiteral("new.InvNumItems >= 5")));
    TillSimOptions o = shortRun();
    o.maxAttempts = 3;
    TillSimResult result;
    VERIFY_SQL(result = TillSimulator(testDb->url(), o).run());
    EXPECT_EQ(result.attempted, 30);
    EXPECT_GT(result.refused, 0);
    EXPECT_GT(result.written, 0);
    EXPECT_EQ(result.written + result.refused, result.attempted);
    EXPECT_EQ(result.retries, 2 * result.refused);
    EXPECT_TRUE(result.lastError.contains(QStringLiteral("injected failure")))
        << result.lastError.toStdString();
    expectStoredExactly(result, before, last);
    expectBalancesOwed();
    // The numbers run on without a gap: a refused sale's number is taken again.
    std::vector<int> numbers = result.invoiceNumbers;
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.front(), last + 1);
    EXPECT_EQ(numbers.back(), last + int(result.written));
}

TEST_P(TillSimTest, ADatabaseWithoutTheDemoItemsIsRefusedAtTheStart)
{
    VERIFY_SQL(db().exec(QStringLiteral("delete from Stock")));
    TillSimulator sim(testDb->url(), shortRun());
    EXPECT_THROW(sim.start(), DemoError);
    EXPECT_EQ(count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}), 0);
}

// The command: a clean run says what it wrote; refused sales fail it; a
// database without a demo shop is refused.
TEST_P(TillSimTest, CommandReportsWrittenAndRefused)
{
    const QString url = testDb->url().toString(true);
    const QStringList args{"--db", url, "till-sim", "--stations", "2", "--rate", "4", "--seconds", "1"};
    const CliRun clean = cli(args);
    EXPECT_EQ(clean.code, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.out.contains("8 of 8 sales written, 0 refused")) << clean.out.toStdString();
    EXPECT_EQ(count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}), 8);

    VERIFY_SQL(injectFailure(db(), QStringLiteral("InvTender"), QStringLiteral("insert"),
                             QStringLiteral("new.PayAmount > 0")));
    const CliRun refused = cli(args);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.contains("0 of 8 sales written, 8 refused")) << refused.out.toStdString();
    EXPECT_EQ(refused.err.trimmed().count('\n'), 0) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("brinvolt-cli: till-sim: 8 sales were refused"))
        << refused.err.toStdString();
    EXPECT_EQ(count("select count(*) from InvHead where InvDate = :d", {{"d", kTrading}}), 8);

    VERIFY_SQL(db().exec(QStringLiteral("delete from Stock")));
    const CliRun empty = cli(args);
    EXPECT_EQ(empty.code, 3) << empty.err.toStdString();
    EXPECT_TRUE(empty.err.contains("brinvolt-cli demo")) << empty.err.toStdString();
}

BRINVOLT_ENGINES(TillSimTest);

TEST(TillSimCliTest, BadOptionsGetOneClearLine)
{
    const QStringList cases[] = {
        {"--stations", "0"},
        {"--stations", "1.5"},
        {"--stations", "65"},
        {"--rate", "0"},
        {"--rate", "abc"},
        {"--rate", "1000"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--seed", "x"},
        {"--bogus", "1"},
        {"--rate", "0.1", "--seconds", "1"},
    };
    for (const QStringList& extra : cases) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const CliRun r = cli(QStringList{"--db", "sqlite:/nonexistent/Dravik.sqlite", "till-sim"} + extra);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: till-sim: ")) << r.err.toStdString();
    }
    const CliRun help = cli({"till-sim", "--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--stations", "--rate", "--seconds", "--seed"})
        EXPECT_TRUE(help.out.contains(option)) << option;
}
} // namespace
