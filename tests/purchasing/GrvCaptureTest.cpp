// The GRV capture: lines kept in the page until Save, the checks, Exit, and a
// number saved by another workstation meanwhile.
#include "purchasing/GrvCapture.h"
#include "purchasing/GrvList.h"
#include "PurchasingFixture.h"

namespace {
// Every test starts from the purchasing fixture, with the supplier that addFreshFarms adds and a
// capture already started, so each test only types a header and lines.
class GrvCaptureTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addFreshFarms();
        // The capture reports through the fixture's notifier, so tests can script its answers and
        // read the messages it showed.
        capture = std::make_unique<GrvCapture>(*dm, notifier);
        // start opens a new, empty capture, and the helpers below rely on it having run.
        capture->start(QDate(2026, 3, 5));
    }
    // Types one line as the grid does: the item, then the quantity and cost.
    void typeLine(GrvCapture::ItemKey key, const QString& value, int qty, double price)
    {
        // The item is chosen first because choosing it fills the line; quantity and price are set
        // after it so they are not overwritten.
        ASSERT_TRUE(capture->chooseItem(key, value));
        capture->lines().setValue(QStringLiteral("PurDetQty"), qty);
        capture->lines().setValue(QStringLiteral("PurDetPrice"), price);
        // enterInRetail posts the line as Enter in the Retail cell does, and a new empty line
        // follows it, as DeletingTheLastLineLeavesAnEmptyOne counts.
        ASSERT_TRUE(capture->enterInRetail());
    }
    // Number G1 and supplier Fresh Farms are set directly, and then checked as if the number field
    // were left; G1 is not on file in a fresh fixture, so the check passes.
    void header()
    {
        capture->number = QStringLiteral("G1");
        capture->supplier = QStringLiteral("Fresh Farms");
        ASSERT_TRUE(capture->checkNumber());
    }

    std::unique_ptr<GrvCapture> capture;
};

TEST_P(GrvCaptureTest, LinesStayInThePageUntilSaveAndExitLeavesNothing)
{
    header();
    typeLine(GrvCapture::ItemKey::Description, QStringLiteral("Milk 1L"), 5, 12.00);
    typeLine(GrvCapture::ItemKey::Code, QStringLiteral("MILK"), 2, 57.50);
    // Two lines are posted, but none is in PurDets: the lines live only in the page until Save.
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
    EXPECT_EQ(capture->postedLines().size(), 2);
    EXPECT_DOUBLE_EQ(capture->totalQty(), 7.0);
    // 5 × 12.00 + 2 × 57.50 = 60.00 + 115.00 = 175.00.
    EXPECT_DOUBLE_EQ(capture->totalAmount(), 175.00);
    capture->exit();
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
    EXPECT_EQ(count("select count(*) from PurHead"), 0);
    // MILK keeps its fixture level of 10.40, because exit wrote neither lines nor stock.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 10.40);
}

TEST_P(GrvCaptureTest, SaveWritesTheVoucherAndSaysSo)
{
    header();
    // The same item is chosen by its barcode here; 600100 finds MILK, as the level below shows.
    typeLine(GrvCapture::ItemKey::Barcode, QStringLiteral("600100"), 2, 57.50);
    capture->autoTender = true;
    // The single answer is the yes to the save question, which is the first of the two messages
    // below.
    notifier.answers = {true};
    ASSERT_TRUE(capture->save());
    EXPECT_EQ(notifier.texts(), (QStringList{QStringLiteral("Are you sure you want to save this GRV"),
                                             QStringLiteral("Information updated")}));
    // The supplier was chosen by name but is stored by its code S01.
    EXPECT_DOUBLE_EQ(number("select PurTotal from PurHead where PurNo = 'G1' and PurSupplier = 'S01'"),
                     115.00);
    // VAT is the part inside the inclusive total: 115.00 × 15 / 115 = 15.00.
    EXPECT_DOUBLE_EQ(number("select PurVAT from PurHead"), 15.00);
    // With autoTender the whole total counts as paid.
    EXPECT_DOUBLE_EQ(number("select PurPaid from PurHead"), 115.00);
    // Only the posted MILK line is written; the empty line that followed it is not.
    EXPECT_EQ(count("select count(*) from PurDets where PurDetInvNo = 'G1'"), 1)
        << "the unposted line is dropped";
    // 10.40 + 2 received = 12.40.
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 12.40);
}

// Save checks the supplier, then the number, then that there are lines, and only then asks; each
// refusal names the field it is about.
TEST_P(GrvCaptureTest, SaveChecksInOrderAndAsksFirst)
{
    // The notifier is cleared so that last() is this save's message, and refusal() must name the
    // field the page will focus.
    const auto refusedWith = [this](const char* message, const QString& field) {
        notifier.clear();
        EXPECT_FALSE(capture->save());
        EXPECT_EQ(notifier.last(), QString::fromLatin1(message));
        ASSERT_TRUE(capture->refusal());
        EXPECT_EQ(capture->refusal()->field, field);
    };
    refusedWith("Please select a Supplier", GrvCapture::kSupplierField);
    capture->supplier = QStringLiteral("Fresh Farms");
    refusedWith("Please enter the Supplier Invoice number", GrvCapture::kNumberField);
    capture->number = QStringLiteral("G1");
    // The number is set and checked, so the next save gets past the number check and stops at the
    // lines.
    ASSERT_TRUE(capture->checkNumber());
    refusedWith("Please enter at least one purchased item", GrvCapture::kLinesField);
    typeLine(GrvCapture::ItemKey::Code, QStringLiteral("MILK"), 1, 1.00);
    // Every check now passes, and answering no to the question stops the save without writing.
    notifier.answers = {false};
    EXPECT_FALSE(capture->save());
    EXPECT_EQ(count("select count(*) from PurHead"), 0);
    EXPECT_EQ(capture->postedLines().size(), 1) << "the capture goes on";
}

TEST_P(GrvCaptureTest, ALineNeedsAnExistingItemCode)
{
    header();
    // The code is set directly rather than chosen, so enterInRetail itself must look the item up
    // and refuse an unknown one.
    capture->lines().setValue(QStringLiteral("PurDetStkCode"), QStringLiteral("NOPE"));
    EXPECT_FALSE(capture->enterInRetail());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please enter an existing Inventory code"));
    // A barcode that matches no item makes chooseItem fail.
    EXPECT_FALSE(capture->chooseItem(GrvCapture::ItemKey::Barcode, QStringLiteral("999")));
}

TEST_P(GrvCaptureTest, ANumberOnFileIsRefusedOnLeavingTheField)
{
    // G1 for S01 is already on file, and the number is refused on leaving the field even though no
    // supplier has been chosen yet.
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 1, 0);
    capture->number = QStringLiteral("G1");
    EXPECT_FALSE(capture->checkNumber());
    EXPECT_EQ(notifier.last(), QStringLiteral("This GRV is already on file"));
}

// Another workstation saves the same number while this capture is open.
TEST_P(GrvCaptureTest, ANumberSavedElsewhereMeanwhileIsRefusedAtSave)
{
    header();
    typeLine(GrvCapture::ItemKey::Code, QStringLiteral("MILK"), 5, 12.00);
    // other is a second connection that stands for another workstation; its insert comes after
    // header() passed checkNumber, so only the check made at save can catch it.
    VERIFY_SQL(
        other->exec(QStringLiteral("insert into PurHead (PurNo, PurSupplier, PurTotal, PurVAT, PurPaid, "
                                   "PurTend, PurCredits) values ('G1', 'S01', 1, 0, 0, 0, 0)")));
    // The question is answered yes, so that the number on file is what stops the save.
    notifier.answers = {true};
    EXPECT_FALSE(capture->save());
    EXPECT_EQ(notifier.last(), QStringLiteral("This GRV is already on file"));
    EXPECT_EQ(capture->refusal()->field, GrvCapture::kNumberField);
    // Nothing of this capture is written and MILK keeps 10.40; the one header is the other
    // workstation's.
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
    EXPECT_EQ(count("select count(*) from PurHead"), 1);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 10.40);
    EXPECT_EQ(capture->postedLines().size(), 1) << "the lines stay for another number";
}

TEST_P(GrvCaptureTest, DeletingTheLastLineLeavesAnEmptyOne)
{
    header();
    typeLine(GrvCapture::ItemKey::Code, QStringLiteral("MILK"), 1, 1.00);
    // Lines: MILK and the new empty one being typed.
    notifier.answers = {false};
    // The no answer keeps the line, and deleteLine reports false.
    EXPECT_FALSE(capture->deleteLine(0));
    EXPECT_EQ(notifier.last(), QStringLiteral("Are you sure you want to delete this item?"));
    notifier.defaultAnswer = true;
    // Row 0 is MILK; with yes as the answer it is deleted, which leaves only the empty line.
    EXPECT_TRUE(capture->deleteLine(0));
    EXPECT_TRUE(capture->postedLines().isEmpty());
    // Deleting that empty line also succeeds, and a new empty line takes its place, so the grid
    // never has zero rows.
    EXPECT_TRUE(capture->deleteLine(0));
    EXPECT_EQ(capture->lines().recordCount(), 1) << "an empty line follows";
    EXPECT_TRUE(capture->postedLines().isEmpty());
}

TEST_P(GrvCaptureTest, TheListRemovesBrokenCapturesAndPrintsOnlyAChoice)
{
    // A detail line with no GRV number and a header with no number are the broken captures that
    // opening the list must deal with.
    db().exec(QStringLiteral("insert into PurDets (PurDetInvNo, PurDetQty) values (null, 1)"));
    db().exec(QStringLiteral("insert into PurHead (PurNo, PurTotal, PurVAT, PurPaid, PurTend, PurCredits) "
                             "values (null, 0, 0, 0, 0, 0)"));
    addGrv(QStringLiteral("G2"), QStringLiteral("S01"), 1, 0);
    addGrv(QStringLiteral("G3"), QStringLiteral("S01"), 1, 0);
    // The page is made before anyone logs in: the rights count as they are when it opens.
    RunValues atStart;
    GrvList list(*dm, notifier, atStart);
    atStart.rights = run.rights;
    list.open();
    // Opening removes the detail line that belongs to no GRV.
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
    // Only G2 and G3 are listed; the header with no number is not one of them.
    EXPECT_EQ(list.grvs().recordCount(), 2);
    EXPECT_EQ(list.grvs().value(QStringLiteral("PurNo")).toString(), QStringLiteral("G3"));
    EXPECT_TRUE(list.canAdd());
    QStringList numbers;
    // With no rows chosen, printing is refused with a message.
    EXPECT_FALSE(list.checkPrint({}, &numbers));
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select 1 or more GRVs to print"));
    // Rows 0 and 1 give the two numbers, written into numbers.
    EXPECT_TRUE(list.checkPrint({0, 1}, &numbers));
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("G2"), QStringLiteral("G3")}));

    // With no supplier left, reopening turns Add off, and Print too, although G2 and G3 remain.
    db().exec(QStringLiteral("delete from Supplier"));
    list.open();
    EXPECT_FALSE(list.canAdd()) << "no supplier to buy from";
    EXPECT_FALSE(list.canPrint());
}

BRINVOLT_ENGINES(GrvCaptureTest);
} // namespace
