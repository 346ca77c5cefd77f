/*
 * Tests the StockTake logic behind the count page, and StockCountService, which applies a file's
 * lines, using four items in three departments. Counts are typed into the page's item list the way
 * the grid posts them. save() then checks its inputs, asks for confirmation through the scripted
 * notifier, and writes the new levels, one StkTakeHead row and a StkTakeDet row per counted item.
 * Comparing snapshots shows that a refused, declined or failed save writes nothing. The last test
 * prints a chosen count through the report catalog.
 */
#include "data/Values.h"
#include "reports/ReportCatalog.h"
#include "stock/StockCountService.h"
#include "stock/StockTake.h"
#include "StockFixture.h"

namespace {

class StockCountTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // A skipped or failed base SetUp leaves no database to add items to.
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"A1", "APPLES", 12});
        addItem({"B2", "BREAD", 5});
        addItem({"C3", "CHEESE", 3, "DAIRY"});
        // D4 starts at level 0, so its variance always equals its count.
        addItem({"D4", "DRINKS", 0, "BAR"});
    }
    // Types a count into the page's list as the grid does: the row is written when posted.
    static void type(StockTake& take, const QString& code, double count)
    {
        // locate makes the item the current row, and the value reaches Stock only when post()
        // writes that row, as a grid does on leaving it.
        ASSERT_TRUE(take.items().locate("StkCode", code));
        take.items().edit();
        take.items().setValue("StkCount", count);
        ASSERT_TRUE(take.items().post());
    }
};

TEST_P(StockCountTest, OpeningWithoutItemsIsRefused)
{
    // With no Stock rows, open() refuses through the notifier and leaves the item list closed.
    db().exec("delete from Stock");
    StockTake take(*dm, notifier);
    EXPECT_FALSE(take.open());
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
    EXPECT_FALSE(take.items().isOpen());
}

TEST_P(StockCountTest, ANewCountClearsWhatEarlierPagesLeftAndListsByDepartment)
{
    // These stand for what earlier pages left behind: a working count on A1, and a count with a
    // direction on B2.
    setWorking("A1", 4);
    setWorking("B2", 2, "+");
    StockTake take(*dm, notifier);
    ASSERT_TRUE(take.open());
    // Opening sets every StkCount to 0 and every StkAdj to null before it lists the items.
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0 or StkAdj is not null"), 0);
    QStringList order;
    for (take.items().first(); !take.items().eof(); take.items().next())
        order << take.items().field("StkCode").asString();
    EXPECT_EQ(order, QStringList({"D4", "C3", "A1", "B2"})); // BAR, DAIRY, FOOD
}

// The edge cases of a count: 0 is not counted, a negative count is applied,
// a count replaces the level and keeps the level before and the variance.
TEST_P(StockCountTest, SaveAppliesEveryCountedItemAndKeepsTheCount)
{
    StockTake take(*dm, notifier);
    ASSERT_TRUE(take.open());
    type(take, "A1", 10);
    type(take, "C3", -2);
    type(take, "D4", 7.5);
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0"), 3); // written as typed
    // Answering {true} says yes to the confirmation that save() asks before writing.
    notifier.answers = {true};
    // Allows a second of slack below the start time for the clock turning over during the save.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The arguments are the captured-by name, the counted-by name and the count's name, as the
    // header columns below show.
    ASSERT_TRUE(take.save("MANAGER OF THE SHOP", "ABCDEFGHIJKLMNOPQRST", "MONTH END"));
    EXPECT_EQ(notifier.texts(),
              QStringList({"*** Warning***\rInventory levels will be updated\rOk to apply stock count?"}));

    EXPECT_DOUBLE_EQ(level("A1"), 10);
    EXPECT_DOUBLE_EQ(level("B2"), 5); // not counted
    EXPECT_DOUBLE_EQ(level("C3"), -2);
    EXPECT_DOUBLE_EQ(level("D4"), 7.5);
    // An applied count is no longer a count in progress.
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0"), 0);

    Database::Rows h =
        db().select("select StMID, StMDept, StMDate, StMTime, StMCountBy, StMCapBy from StkTakeHead");
    ASSERT_TRUE(h.next());
    const int id = h.value(0).toInt();
    EXPECT_EQ(h.value(1).toString(), "MONTH END");
    const QDateTime at = Values::toDateTime(h.value(2));
    EXPECT_GE(at, before.addSecs(-1));
    EXPECT_LE(at, QDateTime::currentDateTime().addSecs(1));
    // StMTime holds the same moment as StMDate, in hours and minutes only.
    EXPECT_EQ(h.value(3).toString(), at.toString("HH:mm"));
    EXPECT_EQ(h.value(4).toString(), "ABCDEFGHIJKLMNO"); // 20 characters stored as 15
    // The captured-by name is also cut to 15 characters, keeping the trailing space.
    EXPECT_EQ(h.value(5).toString(), "MANAGER OF THE ");
    EXPECT_FALSE(h.next());

    QStringList lines;
    Database::Rows d = db().select(
        "select StMId, StDDesc, StDPrevLev, StDCount, StDVariance from StkTakeDet order by StDDesc");
    while (d.next()) {
        EXPECT_EQ(d.value(0).toInt(), id);
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(d.value(1).toString())
                     .arg(d.value(2).toDouble())
                     .arg(d.value(3).toDouble())
                     .arg(d.value(4).toDouble());
    }
    // Variance is the count minus the level before: APPLES 10 - 12 = -2, CHEESE -2 - 3 = -5,
    // DRINKS 7.5 - 0 = 7.5. BREAD was not counted and has no line.
    EXPECT_EQ(lines, QStringList({"APPLES 12 10 -2", "CHEESE 3 -2 -5", "DRINKS 0 7.5 7.5"}));
}

// The three checks in their order; each leaves the typed counts and the database as they were.
TEST_P(StockCountTest, SaveChecksInOrderAndWritesNothingWhenRefusedOrDeclined)
{
    StockTake take(*dm, notifier);
    ASSERT_TRUE(take.open());
    // With nothing typed, the empty-count check fires first, even though a name and a counter are
    // given.
    EXPECT_FALSE(take.save("MANAGER", "JOHN", "MONTH END"));
    ASSERT_TRUE(take.refusal());
    EXPECT_EQ(take.refusal()->message, "No counts have been captured"); // even with name and counter
    EXPECT_EQ(take.refusal()->shown, kit::Refusal::Shown::Stays);
    type(take, "A1", 10);
    // The snapshot is taken after A1 is typed, so each refused case must also keep that typed
    // count.
    const QStringList before = snapshot();
    // The first case leaves both fields empty and gets the name message, so the name is checked
    // before who did the count. A name of blanks counts as empty.
    const struct {
        const char* countedBy;
        const char* name;
        const char* message;
        QString field;
    } cases[] = {
        {"", "", "Please enter the name of the Stock Count", StockTake::kCountName},
        {"JOHN", "  ", "Please enter the name of the Stock Count", StockTake::kCountName},
        {"", "MONTH END", "Please specify who did the count", StockTake::kCountedBy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        notifier.clear();
        EXPECT_FALSE(take.save("MANAGER", c.countedBy, c.name));
        ASSERT_TRUE(take.refusal());
        // The refusal names the field it concerns, so the page can put focus there.
        EXPECT_EQ(take.refusal()->field, c.field);
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.messages[0].text, c.message);
        EXPECT_TRUE(notifier.messages[0].stay);
        EXPECT_EQ(snapshot(), before);
    }
    // Answering no to the confirmation writes nothing either, and the list stays open for more
    // typing.
    notifier.answers = {false};
    EXPECT_FALSE(take.save("MANAGER", "JOHN", "MONTH END"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(take.items().isOpen());
}

// A failure half-way (the third level update) leaves levels and history exactly as before.
TEST_P(StockCountTest, AFailedSaveChangesNothing)
{
    StockTake take(*dm, notifier);
    ASSERT_TRUE(take.open());
    type(take, "A1", 10);
    type(take, "C3", 1);
    type(take, "D4", 2);
    // The trigger fails any Stock update of C3's row once the save has begun writing. The DbError
    // reaches the caller, and the snapshot shows that the other updates were undone.
    injectFailure(db(), "Stock", "update", "new.StkCode = 'C3'");
    const QStringList before = snapshot();
    notifier.answers = {true};
    EXPECT_THROW(take.save("MANAGER", "JOHN", "MONTH END"), DbError);
    EXPECT_EQ(snapshot(), before);
    // The same through the lines of a file.
    StockCountService service(db());
    // applyLines takes the count's name, the counter and the capturer, then code and count pairs.
    // A1 comes before the failing C3.
    EXPECT_THROW(service.applyLines({"FILE", "JOHN", "CLI"}, {{"A1", 1}, {"C3", 2}}), DbError);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(StockCountTest, ThePrintoutListsTheChosenCountByDescription)
{
    StockCountService service(db());
    // Each applyLines returns the new count's id. The second call also gives an explicit date and
    // time, which the printout shows.
    const int first = service.applyLines({"FIRST", "ANN", "MANAGER"}, {{"A1", 1}});
    const int second =
        service.applyLines({"SECOND", "JOHN", "MANAGER", QDateTime(QDate(2026, 3, 4), QTime(9, 30))},
                           {{"D4", 2}, {"C3", 0}, {"B2", 7}});
    ASSERT_NE(first, second);
    const ReportEntry* entry = ReportCatalog::find("stock-count");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->form, "TfrmRepStkCount");
    ReportRequest request;
    // Only the second count is printed; the first one's APPLES line must not appear.
    request.stockCount = second;
    ReportState state;
    PreparedReport p;
    VERIFY_SQL(p = prepareReport(entry->build(request), state, db()));
    QStringList printed;
    for (const ReportLine& line : p.result.lines)
        printed << (line.kind == BandKind::GroupHeader ? line.caption : line.texts.join('|'));
    // Lines sort by description, BREAD before DRINKS although D4 came first. The variances are 7 -
    // 5 = 2 and 2 - 0 = 2, and the date prints day first.
    EXPECT_EQ(printed,
              QStringList({"Count Name: SECOND    Date: 04/03/2026    Time: 09:30    Counted by: JOHN    "
                           "Captured by: MANAGER",
                           "BREAD|5.00|7.00|2.00", "DRINKS|0.00|2.00|2.00"}));
    EXPECT_EQ(p.def.titleLine, "Stock Count History");
    const QStringList headings{"Description", "Orig Level", "Count", "Variance"};
    QStringList shown;
    for (const ReportColumn& c : p.def.columns)
        shown << c.heading;
    EXPECT_EQ(shown, headings);
}

BRINVOLT_ENGINES(StockCountTest);
} // namespace
