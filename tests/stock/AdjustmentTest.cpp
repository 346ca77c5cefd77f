/*
 * Tests of stock adjustments on four seeded items with levels 10, 5, 3 and 8. QuantityAdjust opens
 * a grid where an amount goes into StkCount and a direction "+" or "-" into StkAdj; save asks for
 * confirmation, changes StkLevel relative to its current value and writes one StkAdjustHist row
 * per marked item. The tests cover opening with no items or with a stock count in progress, tills
 * selling meanwhile, items lacking an amount or a direction, a declined save, more items than one
 * statement takes through AdjustmentService, and a failure that must roll every change back.
 */
#include "data/BulkInsert.h"
#include "data/Values.h"
#include "stock/AdjustmentService.h"
#include "stock/QuantityAdjust.h"
#include "StockFixture.h"

namespace {

class AdjustmentTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"A1", "APPLES", 10});
        addItem({"B2", "BREAD", 5});
        addItem({"C3", "CHEESE", 3});
        addItem({"D4", "DRINKS", 8});
    }
    // Locates the item, edits, sets amount and direction, and posts; an ASSERT failing here only
    // leaves this helper, so the calling test carries on.
    static void type(QuantityAdjust& adjust, const QString& code, double amount, const QVariant& direction)
    {
        ASSERT_TRUE(adjust.items().locate("StkCode", code));
        adjust.items().edit();
        adjust.items().setValue("StkCount", amount);
        adjust.items().setValue("StkAdj", direction);
        ASSERT_TRUE(adjust.items().post());
    }
    static const QString kQuestion;
};
// "2 counted items" matches A1 and B2 in the test below, which have amounts without a direction;
// C3's amount with "-" is a mark, not a count.
const QString AdjustmentTest::kQuestion = QStringLiteral(
    "A stock count in progress holds 2 counted items; opening adjustments clears them. Continue?");

TEST_P(AdjustmentTest, OpeningWithoutItemsIsRefused)
{
    db().exec("delete from Stock");
    QuantityAdjust adjust(*dm, notifier);
    EXPECT_FALSE(adjust.open());
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
}

// Both pages type into Stock.StkCount: a count in progress is cleared only when the user agrees.
TEST_P(AdjustmentTest, OpeningAsksBeforeClearingACountInProgress)
{
    setWorking("A1", 4);
    setWorking("B2", 2);
    setWorking("C3", 6, "-"); // a mark left by an earlier adjustment, not a count
    QuantityAdjust adjust(*dm, notifier);
    // Declining leaves the grid closed and all three working values in place.
    notifier.answers = {false};
    EXPECT_FALSE(adjust.open());
    EXPECT_EQ(notifier.texts(), QStringList({kQuestion}));
    EXPECT_FALSE(adjust.items().isOpen());
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0"), 3);

    notifier.clear();
    notifier.answers = {true};
    // Agreeing clears both StkCount and StkAdj on every item, C3's mark included.
    ASSERT_TRUE(adjust.open());
    EXPECT_EQ(notifier.texts(), QStringList({kQuestion}));
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0 or StkAdj is not null"), 0);

    // Only marks of adjustments left: no question.
    adjust.close();
    setWorking("C3", 6, "-");
    notifier.clear();
    ASSERT_TRUE(adjust.open());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(AdjustmentTest, SaveChangesLevelsRelativelyAndLogsEachItem)
{
    QuantityAdjust adjust(*dm, notifier);
    ASSERT_TRUE(adjust.open());
    type(adjust, "A1", 3, "-");
    type(adjust, "B2", 2.5, "+");
    type(adjust, "C3", 2, QVariant()); // an amount without a direction is no adjustment
    type(adjust, "D4", 0, "+");        // nor is a direction without an amount
    // B2 drops from 5 to 4 between open and save; adding 2.5 relative to that gives 6.5 instead of
    // 7.5, and the log records 4 as the previous level.
    db().exec("update Stock set StkLevel = StkLevel - 1 where StkCode = 'B2'"); // a till sells one meanwhile
    notifier.answers = {true};
    ASSERT_TRUE(adjust.save("MANAGER", QDate(2026, 5, 6)));
    EXPECT_EQ(notifier.texts(),
              QStringList({"*** Warning***\rInventory levels will be updated\rOk to apply adjustment?"}));
    // A1 is 10 - 3 = 7; C3 and D4 are unchanged and get no log row, as the log check below shows.
    EXPECT_DOUBLE_EQ(level("A1"), 7);
    EXPECT_DOUBLE_EQ(level("B2"), 6.5); // the sale still counts
    EXPECT_DOUBLE_EQ(level("C3"), 3);
    EXPECT_DOUBLE_EQ(level("D4"), 8);
    QStringList log;
    Database::Rows r = db().select("select AdjCode, AdjDesc, AdjQty, AdjType, AdjDate, AdjUser, AdjPrevLev, "
                                   "AdjNewLev from StkAdjustHist order by AdjCode");
    while (r.next()) {
        EXPECT_EQ(Values::toDateTime(r.value(4)),
                  QDateTime(QDate(2026, 5, 6), QTime(0, 0))); // no time of day
        log << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.value(0).toString(), r.value(1).toString())
                   .arg(r.value(2).toDouble())
                   .arg(r.value(3).toString(), r.value(5).toString())
                   .arg(r.value(6).toDouble())
                   .arg(r.value(7).toDouble());
    }
    EXPECT_EQ(log, QStringList({"A1 APPLES 3 - MANAGER 10 7", "B2 BREAD 2.5 + MANAGER 4 6.5"}));
}

TEST_P(AdjustmentTest, SaveWithoutMarkedItemsOrDeclinedWritesNothing)
{
    QuantityAdjust adjust(*dm, notifier);
    ASSERT_TRUE(adjust.open());
    type(adjust, "A1", 2, QVariant());
    const QStringList before = snapshot();
    // With no item carrying both amount and direction, save refuses with a message marked stay.
    EXPECT_FALSE(adjust.save("MANAGER"));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0].text, "No adjustments have been captured");
    EXPECT_TRUE(notifier.messages[0].stay);
    type(adjust, "A1", 2, "+");
    notifier.answers = {false};
    const QStringList marked = snapshot();
    EXPECT_FALSE(adjust.save("MANAGER"));
    EXPECT_EQ(snapshot(), marked);
    // The typing itself is stored in Stock, so the declined save is judged against the snapshot
    // taken after it, not the first one.
    EXPECT_NE(before, marked);
}

// More items than one log statement takes: every item gets its row.
TEST_P(AdjustmentTest, FifteenHundredItemsGiveFifteenHundredLogRows)
{
    {
        BulkInsert items(db(), "Stock", {"StkCode", "StkDesc", "StkLevel", "StkCount", "StkAdj"}, 500);
        // Codes are zero-padded to four digits (i = 7 gives X0007); each item has level 10 and
        // amount 1, "-" for even i and "+" for odd, so every level ends at 9 or 11.
        for (int i = 0; i < 1500; ++i)
            items.add({QStringLiteral("X%1").arg(i, 4, 10, QChar('0')), QStringLiteral("ITEM %1").arg(i), 10,
                       1, i % 2 ? "+" : "-"});
        items.flush();
    }
    AdjustmentService service(db());
    EXPECT_EQ(service.markedCount(), 1500);
    EXPECT_EQ(service.apply("MANAGER", QDate(2026, 5, 6)), 1500);
    EXPECT_EQ(count("select count(*) from StkAdjustHist"), 1500);
    // Each log row's new level minus its previous level is +1 for "+" and -1 for "-".
    EXPECT_EQ(count("select count(*) from StkAdjustHist where AdjNewLev - AdjPrevLev = "
                    "case when AdjType = '+' then 1 else -1 end"),
              1500);
    EXPECT_EQ(count("select count(*) from Stock where StkCode like 'X%' and (StkLevel = 11 or StkLevel = 9)"),
              1500);
}

// A failure half-way (the log of one item) leaves levels and log exactly as before.
TEST_P(AdjustmentTest, AFailedSaveChangesNothing)
{
    QuantityAdjust adjust(*dm, notifier);
    ASSERT_TRUE(adjust.open());
    type(adjust, "A1", 3, "-");
    type(adjust, "B2", 1, "+");
    type(adjust, "C3", 1, "+");
    // Only C3's log insert fails; save throws DbError and the snapshot shows the changes of A1 and
    // B2 undone as well.
    injectFailure(db(), "StkAdjustHist", "insert", "new.AdjCode = 'C3'");
    const QStringList before = snapshot();
    notifier.answers = {true};
    EXPECT_THROW(adjust.save("MANAGER"), DbError);
    EXPECT_EQ(snapshot(), before);
}

BRINVOLT_ENGINES(AdjustmentTest);
} // namespace
