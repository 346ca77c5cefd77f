// Saving a GRV: line arithmetic, stock levels and cost prices by mode, the header, the number check.
#include "purchasing/GrvService.h"
#include "PurchasingFixture.h"

namespace {
class GrvServiceTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addFreshFarms();
    }
    // Builds a GRV for S01 with the given lines; the two trailing false flags leave the retail
    // update and auto-tender off.
    GrvDocument doc(const QList<GrvLine>& lines, const QString& no = QStringLiteral("G100"))
    {
        return {no,   QDate(2026, 3, 5), QStringLiteral("S01"), QStringLiteral("Fresh Farms"), lines, false,
                false};
    }
    // The description is the code, and a retail of 0 means that no retail is given.
    static GrvLine line(const char* code, int qty, double price, bool vatable = true, double retail = 0)
    {
        GrvLine l;
        l.code = QString::fromLatin1(code);
        l.desc = l.code;
        l.qty = qty;
        l.price = price;
        l.vatable = vatable;
        l.retail = retail;
        return l;
    }
    // Each save uses a new GrvService on the test's database, and VERIFY_SQL wraps the call.
    GrvSaved save(const GrvDocument& d)
    {
        GrvSaved s;
        [&] { VERIFY_SQL(s = GrvService(db()).save(d)); }();
        return s;
    }
};

TEST(GrvArithmetic, VatIsTheVatPartOfTheInclusiveTotal)
{
    GrvLine l;
    l.qty = 2;
    l.price = 57.50;
    l.vatable = true;
    // The price is VAT-inclusive: 2 × 57.50 = 115.00, of which 115.00 × 15 / 115 = 15.00 is VAT,
    // and a line that is not vatable has none.
    const GrvLine p = GrvService::priced(l, 15);
    EXPECT_DOUBLE_EQ(p.total, 115.00);
    EXPECT_DOUBLE_EQ(p.vat, 15.00);
    l.vatable = false;
    EXPECT_DOUBLE_EQ(GrvService::priced(l, 15).vat, 0.0);
}

TEST_P(GrvServiceTest, SaveWritesLinesHeaderAndRaisesTheLevel)
{
    // 115.00 + 10.00 = 125.00, and the VAT 15.00 comes only from the vatable MILK line.
    const GrvSaved s = save(doc({line("MILK", 2, 57.50), line("SALT", 5, 2.00, false)}));
    ASSERT_TRUE(s.saved);
    EXPECT_DOUBLE_EQ(s.total, 125.00);
    EXPECT_DOUBLE_EQ(s.vat, 15.00);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 12.40);
    // MILK goes from 10.40 to 12.40; SALT starts from nothing, so it goes to 5.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("SALT")), 5.0);
    EXPECT_DOUBLE_EQ(number("select PurDetTotal from PurDets where PurDetStkCode = 'MILK'"), 115.00);
    EXPECT_DOUBLE_EQ(number("select PurDetVAT from PurDets where PurDetStkCode = 'MILK'"), 15.00);
    EXPECT_EQ(count("select count(*) from PurDets where PurDetInvNo = 'G100'"), 2);
    EXPECT_DOUBLE_EQ(number("select PurTotal from PurHead where PurNo = 'G100'"), 125.00);
    EXPECT_DOUBLE_EQ(number("select PurVAT from PurHead where PurNo = 'G100'"), 15.00);
    // Without auto-tender nothing is paid, tendered or credited.
    EXPECT_DOUBLE_EQ(number("select PurPaid + PurTend + PurCredits from PurHead"), 0.0);
    EXPECT_EQ(db().scalar(QStringLiteral("select PurName from PurHead")).toString(),
              QStringLiteral("Fresh Farms"));
}

// Mode 0 keeps the cost, mode 1 takes the line's price, and mode 2 averages the old cost with the
// price: (10 + 12) / 2 = 11, whatever the quantity.
TEST_P(GrvServiceTest, LevelAndCostFollowTheCostPriceModeLineByLine)
{
    const struct {
        int mode;
        QList<GrvLine> lines;
        double level, cost;
    } cases[] = {
        {0, {line("MILK", 5, 12.00)}, 15.40, 10.00},
        {1, {line("MILK", 5, 12.00)}, 15.40, 12.00},
        {2, {line("MILK", 5, 12.00)}, 15.40, 11.00},
        {2, {line("MILK", 1, 12.00)}, 11.40, 11.00}, // whatever the quantity
        // Two lines of one item are applied one after the other: the average is taken twice.
        {2, {line("MILK", 1, 12.00), line("MILK", 2, 12.00)}, 13.40, 11.50},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The cases share one database, so MILK is reset before each of them.
        db().exec(QStringLiteral("update Stock set StkLevel = 10.40, StkCost = 10 where StkCode = 'MILK'"));
        setSystem(15, c.mode);
        // Each case saves its own number, G1, G2 and so on, so that none is refused as already on
        // file.
        ASSERT_TRUE(save(doc(c.lines, QStringLiteral("G%1").arg(++n))).saved);
        EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), c.level);
        EXPECT_DOUBLE_EQ(cost(QStringLiteral("MILK")), c.cost);
    }
}

TEST_P(GrvServiceTest, RetailUpdateAndAutoTender)
{
    GrvDocument d = doc({line("MILK", 1, 12.00, true, 19.99), line("SALT", 1, 2.00, false, 0)});
    d.updateRetail = true;
    d.autoTender = true;
    ASSERT_TRUE(save(d).saved);
    EXPECT_DOUBLE_EQ(number("select StkPrice1 from Stock where StkCode = 'MILK'"), 19.99);
    // SALT's retail of 0 leaves its 9.99 retail price as it was.
    EXPECT_DOUBLE_EQ(number("select StkPrice1 from Stock where StkCode = 'SALT'"), 9.99) << "no retail given";
    // Auto-tender pays and tenders the whole total, 12.00 + 2.00 = 14.00.
    EXPECT_DOUBLE_EQ(number("select PurPaid from PurHead"), 14.00);
    EXPECT_DOUBLE_EQ(number("select PurTend from PurHead"), 14.00);
    EXPECT_DOUBLE_EQ(number("select PurTotal - PurPaid from PurHead"), 0.0);
}

TEST_P(GrvServiceTest, ANumberOnFileIsRefusedAndNothingIsWritten)
{
    addGrv(QStringLiteral("G100"), QStringLiteral("S01"), 5, 0);
    const GrvSaved s = save(doc({line("MILK", 5, 12.00)}));
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(s.refusal, QStringLiteral("This GRV is already on file"));
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
    // The only header is the one addGrv added.
    EXPECT_EQ(count("select count(*) from PurHead"), 1);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 10.40);
}

TEST_P(GrvServiceTest, AnItemGoneMeanwhileIsReportedAndStillCounts)
{
    // GONE is not an item; the save still goes ahead and reports it in notFound.
    const GrvSaved s = save(doc({line("GONE", 1, 3.00), line("MILK", 1, 2.00)}));
    ASSERT_TRUE(s.saved);
    EXPECT_EQ(s.notFound, QStringList{QStringLiteral("GONE")});
    // GONE's 3.00 still counts in the total: 3.00 + 2.00 = 5.00.
    EXPECT_DOUBLE_EQ(number("select PurTotal from PurHead"), 5.00);
}

BRINVOLT_ENGINES(GrvServiceTest);
} // namespace
