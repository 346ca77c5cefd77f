/*
 * Tests the report selection dialogs against a seeded database. Each test opens a dialog with
 * show(), edits its public date and time fields and its AllOrOne pickers, then calls accept(). It
 * then checks either the values written into the fixture's shared ReportSelection, or the error
 * sent to the notifier and the field given focus. The tests are parameterized and instantiated by
 * the macro at the end.
 */
#include "reports/SelectionLogic.h"
#include "support/TestDb.h"

namespace {
// A fixed day is passed to every show(), so the dialogs' default dates can be compared exactly.
const QDate kToday(2019, 3, 7);

class SelectionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Returns before any insert when the base setup was skipped or failed fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Mixed case and an apostrophe test quoting and ordering: the pickers list "BAKERY",
        // "drinks", "O'Brien's", which is a case-insensitive order.
        for (const char* d : {"drinks", "BAKERY", "O'Brien's"})
            VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
                                 {{"n", QString::fromUtf8(d)}}));
        // Each pair is code-and-description, then department; code and description get the same
        // text.
        const char* items[][2] = {
            {"Tea", "drinks"}, {"coffee", "drinks"}, {"Bun", "BAKERY"}, {"Pie", "O'Brien's"}};
        for (const auto& i : items)
            VERIFY_SQL(db().exec(
                QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :dept)"),
                {{"c", i[0]}, {"d", i[0]}, {"dept", QString::fromUtf8(i[1])}}));
        // Stations "1", "", "0", "3" plus one row with no station. Only TILL1 and TILL3 are
        // offered, so blank, zero and missing stations are dropped.
        for (const char* stn : {"1", "", "0", "3"})
            VERIFY_SQL(db().exec(QStringLiteral("insert into PosCfg (PosName, PosStn) values ('P', :s)"),
                                 {{"s", stn}}));
        VERIFY_SQL(db().exec(QStringLiteral("insert into PosCfg (PosName) values ('no number')")));
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into Users (Pin, Name, UProfile) values ('1', 'zoe', 'X')")));
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into Users (Pin, Name, UProfile) values ('2', 'Adam', 'X')")));
    }
    // The dialogs write their accepted choices here. A refused accept() leaves it unchanged.
    ReportSelection sel;
};

TEST_P(SelectionTest, DateRangeDialog)
{
    // The boolean passed to show() decides whether the department picker is visible and changes
    // the caption's wording.
    DateRangeSelection d(db(), notifier, sel);
    d.show(QStringLiteral("Invoice Summary"), false, kToday);
    EXPECT_EQ(d.caption(), QStringLiteral("Select date range for Invoice Summary"));
    EXPECT_FALSE(d.department().isVisible());
    d.show(QStringLiteral("Turnover Dept Summary"), true, kToday);
    EXPECT_EQ(d.caption(), QStringLiteral("Select date range/dept for Turnover Dept Summary"));
    EXPECT_TRUE(d.department().isVisible());
    // Opening on "All" disables the list, so entries() stays empty until All is unticked.
    EXPECT_TRUE(d.department().all());
    EXPECT_FALSE(d.department().listEnabled());
    EXPECT_TRUE(d.department().entries().isEmpty()) << "a disabled list offers nothing";
    EXPECT_EQ(d.from, kToday);
    EXPECT_EQ(d.to, kToday);

    // A From date one day after To is refused with an Error that does not stay. The message uses
    // "\r\r" between its two sentences.
    d.from = kToday.addDays(1);
    EXPECT_FALSE(d.accept());
    EXPECT_EQ(notifier.last(),
              QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date"));
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages.last().stay);
    EXPECT_FALSE(sel.RangeFrom.isValid()) << "a refused choice stores nothing";

    d.from = d.to; // equal dates are a valid range
    // Unlike the filter dialogs, this one accepts All unticked with nothing chosen, and stores an
    // empty department.
    d.department().setAll(false);
    EXPECT_EQ(d.department().entries().size(), 3);
    ASSERT_TRUE(d.accept()) << "no department chosen is allowed here";
    EXPECT_TRUE(sel.RangeDepartment.isEmpty());
    d.department().choose(QStringLiteral("BAKERY"));
    ASSERT_TRUE(d.accept());
    EXPECT_EQ(sel.RangeFrom, kToday);
    EXPECT_EQ(sel.RangeTo, kToday);
    EXPECT_EQ(sel.RangeDepartment, QStringLiteral("BAKERY"));
    // Here, as with no choice, "All" is stored as an empty department, while the filter dialogs
    // store the text "All".
    d.department().setAll(true);
    EXPECT_TRUE(d.department().chosen().isEmpty()) << "ticking All clears the choice";
    ASSERT_TRUE(d.accept());
    EXPECT_TRUE(sel.RangeDepartment.isEmpty());
}

TEST_P(SelectionTest, ReportFilterDialogOffersAndStores)
{
    ReportFilterSelection f(db(), notifier, sel);
    f.show(QStringLiteral("Item Sales"), kToday);
    EXPECT_EQ(f.caption(), QStringLiteral("Select filters for Item Sales"));
    EXPECT_TRUE(f.department().all() && f.item().all() && f.till().all());
    // The filter dialog's default times are 00:01 to 23:00.
    EXPECT_EQ(f.timeFrom, QTime(0, 1));
    EXPECT_EQ(f.timeTo, QTime(23, 0));
    EXPECT_EQ(f.from, kToday);
    for (AllOrOne* c : {&f.department(), &f.item(), &f.till()})
        c->setAll(false);
    EXPECT_EQ(f.till().entries(), QStringList({"TILL1", "TILL3"}))
        << "stations without a number are not offered";
    EXPECT_EQ(f.department().entries(), QStringList({"BAKERY", "drinks", "O'Brien's"}));
    EXPECT_EQ(f.item().entries(), QStringList({"Bun", "coffee", "Pie", "Tea"}));

    // Choosing a department narrows the item list to that department's items; ticking All again
    // restores all four.
    f.department().choose(QStringLiteral("O'Brien's"));
    EXPECT_EQ(f.item().entries(), QStringList({"Pie"}));
    f.department().choose(QStringLiteral("drinks"));
    EXPECT_EQ(f.item().entries(), QStringList({"coffee", "Tea"}));
    f.department().setAll(true);
    EXPECT_EQ(f.item().entries().size(), 4) << "ticking All again offers every item";

    f.department().setAll(false);
    // A name not in the list is still accepted. It is stored cut to its first 30 characters, "A
    // department name longer than " with the trailing space.
    f.department().choose(QStringLiteral("A department name longer than thirty"));
    f.item().choose(QStringLiteral("Pie"));
    f.till().choose(QStringLiteral("TILL3"));
    f.timeFrom = QTime(9, 5);
    ASSERT_TRUE(f.accept());
    EXPECT_EQ(sel.FilterDepartment, QStringLiteral("A department name longer than "))
        << "cut to 30 characters";
    EXPECT_EQ(sel.FilterItem, QStringLiteral("Pie"));
    EXPECT_EQ(sel.FilterTill, QStringLiteral("TILL3"));
    EXPECT_EQ(sel.FilterTimeFrom, QTime(9, 5));
    EXPECT_EQ(sel.FilterTimeTo, QTime(23, 0));
    EXPECT_EQ(sel.FilterFrom, kToday);

    // The next run starts from nothing chosen; the stored selection keeps its values until then.
    f.show(QStringLiteral("Item Sales"), kToday);
    // show() resets every picker to All with no choice, but sel keeps the previous run's values
    // until the next accept().
    EXPECT_TRUE(f.department().all() && f.department().chosen().isEmpty());
    EXPECT_EQ(sel.FilterItem, QStringLiteral("Pie"));
    ASSERT_TRUE(f.accept());
    EXPECT_EQ(sel.FilterDepartment, QStringLiteral("All"));
    EXPECT_EQ(sel.FilterItem, QStringLiteral("All"));
}

// The checks run in a fixed order: department, item, till, date, time. Each case passes the
// earlier checks and fails the next one. In the first three cases the date and time are also
// wrong, yet the picker message wins.
TEST_P(SelectionTest, ReportFilterChecksInOrder)
{
    struct Case {
        bool dept, item, till; // an "All" box unticked and nothing chosen
        int dayShift;          // To Date minus From Date
        int minuteShift;       // To Time minus From Time
        const char* message;
        QString focus;
    } cases[] = {
        {true, true, true, -1, -1, "Please select a Department", SelectionField::Departments},
        {false, true, true, -1, -1, "Please select an Inventory item", SelectionField::Items},
        {false, false, true, -1, -1, "Please select a Till Point", SelectionField::Tills},
        {false, false, false, -1, -1, "Incorrect date sequence", SelectionField::FromDate},
        {false, false, false, 0, -1, "Incorrect time sequence", SelectionField::FromTime},
    };
    ReportFilterSelection f(db(), notifier, sel);
    for (const auto& c : cases) {
        f.show(QStringLiteral("Item Sales"), kToday);
        // A true flag unticks All and leaves nothing chosen, which is the failing state for that
        // picker.
        f.department().setAll(!c.dept);
        f.item().setAll(!c.item);
        f.till().setAll(!c.till);
        f.to = f.from.addDays(c.dayShift);
        f.timeFrom = QTime(12, 0);
        // A shift of -1 puts To Time at 11:59, one minute before From Time.
        f.timeTo = f.timeFrom.addSecs(60 * c.minuteShift);
        EXPECT_FALSE(f.accept()) << c.message;
        EXPECT_EQ(notifier.last(), QString::fromLatin1(c.message));
        EXPECT_EQ(f.focus(), c.focus) << c.message;
        EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Error);
        EXPECT_FALSE(notifier.messages.last().stay);
    }
    f.show(QStringLiteral("Item Sales"), kToday);
    // After show() the pickers are back on All and the dates are equal, so only the times matter
    // here.
    f.timeFrom = f.timeTo = QTime(12, 0); // equal times and dates are accepted
    EXPECT_TRUE(f.accept());
}

TEST_P(SelectionTest, WaiterAndStockDialogs)
{
    WaiterFilterSelection w(db(), notifier, sel);
    w.show(QStringLiteral("Waiter & Date"), kToday);
    EXPECT_EQ(w.caption(), QStringLiteral("Select filters for Waiter & Date"));
    w.waiter().setAll(false);
    // The waiter list is sorted case-insensitively, and it also offers "Super" besides the two
    // users inserted in SetUp.
    EXPECT_EQ(w.waiter().entries(), QStringList({"Adam", "Super", "zoe"}));
    EXPECT_FALSE(w.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Waitron"));
    EXPECT_EQ(w.focus(), SelectionField::Waiters);
    w.waiter().choose(QStringLiteral("zoe"));
    w.from = kToday.addDays(1);
    EXPECT_FALSE(w.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Incorrect date sequence"));
    EXPECT_EQ(w.focus(), SelectionField::FromDate);
    w.from = kToday;
    ASSERT_TRUE(w.accept());
    EXPECT_EQ(sel.FilterWaiter, QStringLiteral("zoe"));

    // This dialog takes no ReportSelection; its choice is read back through result(), where "All"
    // means every department.
    StockFilterSelection s(db(), notifier);
    s.show(QStringLiteral("Re-Order Report"));
    EXPECT_EQ(s.caption(), QStringLiteral("Select department for Re-Order Report"));
    EXPECT_TRUE(s.department().all());
    ASSERT_TRUE(s.accept());
    EXPECT_EQ(s.result(), QStringLiteral("All"));
    s.department().setAll(false);
    EXPECT_EQ(s.department().entries().size(), 3);
    EXPECT_FALSE(s.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Department"));
    EXPECT_EQ(s.focus(), SelectionField::Departments);
    s.department().choose(QStringLiteral("BAKERY"));
    ASSERT_TRUE(s.accept());
    EXPECT_EQ(s.result(), QStringLiteral("BAKERY"));
}

// Instantiates the parameterized SelectionTest cases.
BRINVOLT_ENGINES(SelectionTest);
} // namespace
