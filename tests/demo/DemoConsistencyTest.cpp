// The demo shop's figures agree with each other as the reports and the day
// end expect them to.
#include "data/TextUtil.h"
#include "data/Values.h"
#include "demo/DemoTestSupport.h"

#include <map>

namespace {
class DemoConsistencyTest : public EngineTest {
protected:
    qint64 count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toLongLong(); }
    double number(const QString& sql) { return Values::toDouble(db().scalar(sql)); }

    void build(const DemoOptions& o)
    {
        generator = std::make_unique<DemoGenerator>(db(), o);
        VERIFY_SQL(generator->run());
    }

    // The rules every sale, delivery, payment and stock level keeps.
    void expectConsistent();
    void expectStockFollowsMovements();
    void expectPaymentsMatchHistory();
    // Builds the shop with stations, tables and waiters left for the day end.
    void expectTillStateBlocksTheDayEnd(DemoOptions o);

    std::unique_ptr<DemoGenerator> generator;
};

void DemoConsistencyTest::expectConsistent()
{
    SCOPED_TRACE("consistency rules");
    // An invoice's total is the sum of its lines, its VAT the sum of theirs.
    EXPECT_EQ(count("select count(*) from InvHead H where abs(H.InvTotal - (select "
                    "coalesce(sum(D.InvDetTotal), 0) from "
                    "InvDetails D where D.InvDetInvNo = H.InvNo)) > 0.004"),
              0);
    EXPECT_EQ(
        count(
            "select count(*) from InvHead H where abs(H.InvVATAmt - (select coalesce(sum(D.InvDetVatAmt), 0) "
            "from InvDetails D where D.InvDetInvNo = H.InvNo)) > 0.004"),
        0);
    // Tendered less change is the total; change only comes back on cash.
    EXPECT_EQ(
        count("select count(*) from InvHead H where abs(H.InvTotal - (select coalesce(sum(P.PayAmount - "
              "P.PayChange), 0) from InvTender P where P.PayInvNo = H.InvNo)) > 0.004"),
        0);
    EXPECT_EQ(
        count("select count(*) from InvTender where PayChange < 0 or (PayChange > 0 and PayMode <> 'CASH')"),
        0);
    // VAT follows the rate: each VAT line holds the VAT part of its VAT-inclusive total.
    const double rate = number("select VatRate from System");
    EXPECT_EQ(rate, 15.0);
    EXPECT_EQ(count("select count(*) from InvDetails where InvDetVatable = 1 and abs(InvDetVatAmt - "
                    "InvDetTotal * 15.0 / "
                    "115) > 0.0051"),
              0);
    EXPECT_EQ(count("select count(*) from InvDetails where InvDetVatable = 0 and InvDetVatAmt <> 0"), 0);
    EXPECT_EQ(count("select count(*) from InvHead where InvVatPerc <> 15"), 0);
    // Tills and cashiers are stations and users.
    EXPECT_EQ(
        count("select count(*) from InvHead where InvTill not in (select 'TILL' || PosStn from PosCfg)"), 0);
    EXPECT_EQ(count("select count(*) from InvHead where InvCashier not in (select Name from Users)"), 0);
    EXPECT_EQ(count("select count(*) from InvTender where PayDate not in (select InvDate from InvHead H "
                    "where H.InvNo = "
                    "PayInvNo)"),
              0);
    // A GRV's totals are the sums of its lines.
    EXPECT_EQ(count("select count(*) from PurDets where abs(PurDetTotal - PurDetQty * PurDetPrice) > 0.004"),
              0);
    EXPECT_EQ(
        count(
            "select count(*) from PurHead H where abs(H.PurTotal - (select sum(D.PurDetTotal) from PurDets D "
            "where D.PurDetInvNo = H.PurNo)) > 0.004 or abs(H.PurVAT - (select sum(D.PurDetVAT) from PurDets "
            "D "
            "where D.PurDetInvNo = H.PurNo)) > 0.004"),
        0);
    // Recipe lines cost quantity times unit cost; a made item costs its recipe.
    EXPECT_EQ(count("select count(*) from RMComps where abs(RMCost - RMQty * RMUnitCost) > 0.0051"), 0);
    EXPECT_EQ(
        count("select count(*) from Stock S where exists (select * from RMComps R where R.RMStock = "
              "S.StkCode) and "
              "abs(S.StkCost - (select sum(R.RMCost) from RMComps R where R.RMStock = S.StkCode)) > 0.004"),
        0);
    EXPECT_EQ(
        count("select count(*) from Stock S where exists (select * from StockSlave L where L.StkSlvMaster = "
              "S.StkCode) and S.StkMode <> 'Lookup'"),
        0);
    expectPaymentsMatchHistory();
    expectStockFollowsMovements();
}

void DemoConsistencyTest::expectPaymentsMatchHistory()
{
    EXPECT_EQ(count("select count(*) from PurHead H where abs(H.PurPaid - (select "
                    "coalesce(sum(P.PayHistAmount), 0) from "
                    "PayHistory P where P.PayHistInvNo = H.PurNo)) > 0.004"),
              0);
    std::map<QString, double> paidByInvoice;
    auto hist =
        db().select("select DbtHistInvNo, DbtHistAmount, DbtReceipt from DbtHistory order by DbtReceipt");
    int receipt = 0;
    while (hist.next()) {
        paidByInvoice[hist.value(0).toString()] += Values::toDouble(hist.value(1));
        if (receipt) {
            EXPECT_EQ(hist.value(2).toInt(), receipt + 1) << "receipt numbers run on";
        }
        receipt = hist.value(2).toInt();
    }
    if (receipt) {
        EXPECT_EQ(count("select ReceiptNo from System"), receipt + 1);
    }
    std::map<QString, double> balance;
    auto inv =
        db().select("select InvNo, InvTotal, InvPaid, InvDebtor from InvHead where InvDebtor <> 'CASH'");
    while (inv.next()) {
        const QString no = inv.value(0).toString();
        EXPECT_NEAR(Values::toDouble(inv.value(2)), paidByInvoice[no], 0.004)
            << "invoice " << no.toStdString();
        balance[inv.value(3).toString()] += Values::toDouble(inv.value(1)) - Values::toDouble(inv.value(2));
    }
    auto dbt = db().select("select DbtAcc, DbtBalance from Debtors");
    while (dbt.next())
        EXPECT_NEAR(Values::toDouble(dbt.value(1)), balance[dbt.value(0).toString()], 0.004)
            << dbt.value(0).toString().toStdString();
    EXPECT_EQ(count("select count(*) from InvHead where InvDebtor = 'CASH' and InvPaid <> InvTotal"), 0);
}

// The level of every item that is neither made here nor a combo is what came
// in less what was sold, directly, through combos and through recipes.
void DemoConsistencyTest::expectStockFollowsMovements()
{
    std::map<QString, double> expected;
    auto add = [&](const QString& sql, double sign) {
        auto rows = db().select(sql);
        while (rows.next())
            expected[rows.value(0).toString()] += sign * Values::toDouble(rows.value(1));
    };
    add("select PurDetStkCode, sum(PurDetQty) from PurDets group by PurDetStkCode", 1);
    add("select InvDetPLU, sum(InvDetQty) from InvDetails group by InvDetPLU", -1);
    add("select L.StkSlvCode, sum(D.InvDetQty * L.StkSlvQty) from InvDetails D join StockSlave L on "
        "L.StkSlvMaster = "
        "D.InvDetPLU group by L.StkSlvCode",
        -1);
    add("select RMUCode, sum(RMUQty) from RMUsage group by RMUCode", -1);
    auto items = db().select(
        "select StkCode, StkLevel from Stock S where not exists (select * from RMComps R where "
        "R.RMStock = S.StkCode) and not exists (select * from StockSlave L where L.StkSlvMaster = "
        "S.StkCode)");
    int checked = 0;
    while (items.next()) {
        EXPECT_NEAR(Values::toDouble(items.value(1)), expected[items.value(0).toString()], 0.0051)
            << items.value(0).toString().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

TEST_P(DemoConsistencyTest, SmallShopKeepsEveryRule)
{
    build(smallShop());
    expectConsistent();
    EXPECT_EQ(count("select count(*) from InvHead"), count("select max(InvNo) from InvHead"));
    EXPECT_EQ(count("select InvoiceNo from System"), count("select max(InvNo) from InvHead"));
}

// Every code the reports and the day end look for occurs in a month of trade.
TEST_P(DemoConsistencyTest, MonthOfTradeHoldsEveryKindOfRecord)
{
    build(smallShop(5, 30, 40));
    expectConsistent();
    const std::pair<const char*, const char*> kinds[] = {
        {"discount lines", "select count(*) from InvDetails where InvDetTrnType = 'D' and InvDetTotal < 0"},
        {"void lines",
         "select count(*) from InvDetails where InvDetTrnType = 'V' and InvDetQty < 0 and InvDetTotal < 0"},
        {"price overrides", "select count(*) from InvDetails where InvDetPrice <> InvDetOrigPrice"},
        {"modifier lines", "select count(*) from InvDetails where InvDetPLU = '9999999999'"},
        {"instruction lines", "select count(*) from InvDetails where InvDetPLU = '9999999998'"},
        {"lines without an item",
         "select count(*) from InvDetails where InvDetPLU not in (select StkCode from Stock) and "
         "InvDetPLU not in ('9999999999', '9999999998', '')"},
        {"returns", "select count(*) from InvDetails where InvDetQty < 0 and InvDetTrnType = ''"},
        {"fractional quantities",
         "select count(*) from InvDetails where InvDetQty <> cast(InvDetQty as integer)"},
        {"cash with change", "select count(*) from InvTender where PayMode = 'CASH' and PayChange > 0"},
        {"card tenders", "select count(*) from InvTender where PayMode = 'CARD'"},
        {"split tenders",
         "select count(*) from (select PayInvNo from InvTender group by PayInvNo having count(*) > 1) T"},
        {"account sales", "select count(*) from InvHead where InvDebtor <> 'CASH'"},
        {"debtor payments", "select count(*) from DbtHistory"},
        {"part-paid GRVs", "select count(*) from PurHead where PurPaid > 0 and PurPaid < PurTotal"},
        {"paid GRVs", "select count(*) from PurHead where PurPaid = PurTotal"},
        {"unpaid GRVs", "select count(*) from PurHead where PurPaid = 0"},
        {"empty order types", "select count(*) from InvHead where InvStat = ''"},
        {"null order types", "select count(*) from InvHead where InvStat is null"},
        {"table orders", "select count(*) from InvHead where InvStat = '2'"},
        {"cash removals", "select count(*) from CashRemove where CpTrackNo <> ''"},
        {"cash-ups",
         "select count(*) from DOPrint where PrType = 'C' and PrSerial in (select CUSerial from CUReport)"},
        {"X-readings", "select count(*) from DOPrint where PrType = 'X'"},
        {"clock-ins", "select count(*) from Clockings"},
        {"raw material usage", "select count(*) from RMUsage"},
        {"promotion sales",
         "select count(*) from InvDetails D join Specials S on S.SpCode = D.InvDetPLU where "
         "D.InvDetPrice = S.SpPrice1"},
    };
    for (const auto& [what, sql] : kinds)
        EXPECT_GT(count(sql), 0) << what;
    // One day end per trading day, each moving the trading date on.
    EXPECT_EQ(count("select count(*) from DOPrint where PrType = 'D' and PrTill = 'All' and PrSerial = 0"),
              30);
    EXPECT_EQ(count("select count(*) from SysLog where LogMsg like '   Trading date rolled over to%'"), 30);
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), QDate(2026, 3, 11));
    EXPECT_EQ(count("select count(distinct InvDate) from InvHead"), 30);
}

TEST_P(DemoConsistencyTest, MasterDataIsThatOfAWorkingShop)
{
    build(smallShop());
    Dataset sys(&db(), "select * from System");
    sys.open();
    EXPECT_EQ(ComplementText(sys.field("Company").asString()), "THE COPPER KETTLE");
    EXPECT_TRUE(sys.field("AllowPin").asBool());
    EXPECT_TRUE(sys.field("UseDebtors").asBool());
    EXPECT_EQ(sys.field("Float").asFloat(), 1000.0);
    EXPECT_FALSE(sys.field("Printer1").asString().isEmpty());
    // Users: the default supervisor stays; PINs and names are unique.
    EXPECT_EQ(
        count("select count(*) from Users where Name = 'Super' and Pin = '742' and UProfile = 'SUPERVISOR'"),
        1);
    EXPECT_EQ(count("select count(*) from Users"), count("select count(distinct Pin) from Users"));
    EXPECT_EQ(count("select count(*) from Users"), count("select count(distinct Name) from Users"));
    EXPECT_EQ(count("select count(*) from UserProfile where Name in ('SUPERVISOR', 'MANAGER', 'WAITER')"), 3);
    EXPECT_EQ(count("select count(*) from Users where UProfile not in (select Name from UserProfile)"), 0);
    // Quick-touch: 96 department buttons; 36 item buttons for each one used,
    // their items retail items of that department.
    EXPECT_EQ(count("select count(*) from QTDSelect"), 96);
    const qint64 used = count("select count(*) from QTDSelect where QTdDesc <> '---'");
    EXPECT_GE(used, 10);
    EXPECT_EQ(count("select count(*) from QTSelect"), 36 * used);
    EXPECT_EQ(
        count("select count(*) from QTDSelect where QTdDesc <> '---' and QTdCode not in (select cast(ID as "
              "varchar(10)) from Dept where DeptName = QTdDesc)"),
        0);
    EXPECT_EQ(
        count("select count(*) from QTSelect Q join QTDSelect D on D.QTdIdx = Q.QTDIdx where Q.QTCode <> '' "
              "and "
              "not exists (select * from Stock S where S.StkCode = Q.QTCode and S.StkDept = D.QTdDesc and "
              "S.StkRetail = 1)"),
        0);
    // Instructions, links, promotions, parties and stations are there.
    for (const char* table : {"ModHead", "ModDets", "Popups", "GenInstruct", "Specials", "Supplier",
                              "Debtors", "PosCfg", "PettyReason", "OCReason", "StockSlave", "RMComps"})
        EXPECT_GT(count(QStringLiteral("select count(*) from ") + table), 0) << table;
    EXPECT_EQ(count("select count(*) from Popups P where not exists (select * from ModHead M where M.ModID = "
                    "P.PopHead "
                    "and M.ModName = P.PopModifiers)"),
              0);
    EXPECT_EQ(count("select count(*) from Stock"), 120);
    EXPECT_GT(count("select count(*) from Stock where StkBarCode is not null"), 0);
    EXPECT_GT(count("select count(*) from Stock where StkBarCode is null"), 0);
    EXPECT_GT(count("select count(*) from Stock where StkRecipe = 1 and StkPurch = 1 and StkRetail = 0"), 0);
    EXPECT_GT(count("select count(*) from Stock where StkPrice2 < StkPrice1 and StkPrice3 < StkPrice2"), 0);
}

// Waiters with sales on the current trading date who have not cashed up: what
// stops the day end.
const char* const kWaitersNotCashedUp =
    "select count(*) from (select H.InvCashier from InvHead H join Users U on H.InvCashier = "
    "U.Name where H.InvDate = (select TradeDate from System) and coalesce(U.Cashup, 0) <> 2 "
    "group by H.InvCashier) T";

void DemoConsistencyTest::expectTillStateBlocksTheDayEnd(DemoOptions o)
{
    o.stationsLoggedIn = 2;
    o.openTables = 3;
    o.waitersNotCashedUp = 2;
    build(o);
    expectConsistent();
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn = 1"), 2);
    EXPECT_EQ(count("select count(*) from OpenTables"), 3);
    EXPECT_EQ(count(kWaitersNotCashedUp), 2);

    // The interface calls add to what is there, on the same trading date.
    generator->leaveStationsLoggedIn(4);
    generator->leaveTablesOpen(1);
    generator->leaveWaitersNotCashedUp(3);
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn = 1"), 4);
    EXPECT_EQ(count("select count(*) from OpenTables"), 4);
    EXPECT_EQ(count(kWaitersNotCashedUp), 3);
    expectConsistent();
}

// Till state for the day end: stations logged in, open tables, waiters who
// sold on the current trading date and did not cash up.
TEST_P(DemoConsistencyTest, TillStateBlocksTheDayEnd)
{
    expectTillStateBlocksTheDayEnd(smallShop());
}

// The same on a current trading date that holds the day's sales so far, also
// when the shop is made before the day's trade has begun.
TEST_P(DemoConsistencyTest, TillStateBlocksTheDayEndOfAnOpenDay)
{
    for (const QTime& at : {QTime(13, 37), QTime(0, 5)}) {
        SCOPED_TRACE(at.toString().toStdString());
        DemoOptions o = shopOpenAt(QDateTime(QDate(2026, 3, 11), at));
        o.force = true;
        expectTillStateBlocksTheDayEnd(o);
    }
}

// Without an end date the last day is the current trading date, still open:
// the day's sales up to the time of generation, their waiters cashed up, so
// that the day end finds the day ready; the days before are closed.
TEST_P(DemoConsistencyTest, WithoutEndDateTheLastDayHoldsTheSalesUpToTheTimeOfGeneration)
{
    const QDate day(2026, 3, 11);
    for (const QTime& at :
         {QTime(0, 0), QTime(3, 0, 59), QTime(7, 20), QTime(13, 37, 30), QTime(23, 59, 59)}) {
        SCOPED_TRACE(at.toString().toStdString());
        DemoOptions o = shopOpenAt(QDateTime(day, at));
        o.force = true;
        build(o);
        expectConsistent();
        EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), day);
        EXPECT_EQ(generator->period().trading, day);
        EXPECT_EQ(Values::toDate(db().scalar("select min(InvDate) from InvHead")), day.addDays(-4));
        EXPECT_EQ(Values::toDate(db().scalar("select max(InvDate) from InvHead")), day);
        const QString today = "from InvHead where InvDate = (select TradeDate from System)";
        EXPECT_GE(count("select count(*) " + today), 10) << "the day is never empty";
        EXPECT_EQ(count("select count(*) " + today + " and InvTime > :t", {{"t", at.toString("HH:mm")}}), 0);
        EXPECT_EQ(count(kWaitersNotCashedUp), 0);
        EXPECT_EQ(count("select count(distinct InvCashier) " + today),
                  count("select count(*) from Users where Cashup = 2"));
        EXPECT_EQ(
            count("select count(*) from DOPrint where PrType = 'C' and PrDate >= (select TradeDate from "
                  "System)"),
            count("select count(*) from Users where Cashup = 2"));
        // Four closed days, each with its day end; none for the open one.
        EXPECT_EQ(count("select count(*) from DOPrint where PrType = 'D'"), 4);
        EXPECT_EQ(count("select count(*) from DOPrint where PrDate >= (select TradeDate from System) and "
                        "PrType <> 'C'"),
                  0);
        EXPECT_EQ(count("select count(*) from Clockings where ClkOut is null and ClkIn > :t",
                        {{"t", QDateTime(day, at)}}),
                  0);
    }
}

TEST_P(DemoConsistencyTest, ACleanShopPassesTheDayEndAudit)
{
    build(smallShop());
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn = 1"), 0);
    EXPECT_EQ(count("select count(*) from OpenTables"), 0);
    EXPECT_EQ(count("select count(*) from InvHead where InvDate = (select TradeDate from System)"), 0);
    EXPECT_EQ(count("select count(*) from Users where coalesce(Cashup, 0) <> 0"), 0);
}

BRINVOLT_ENGINES(DemoConsistencyTest);
} // namespace
