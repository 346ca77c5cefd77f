#include "reports/SelectionLogic.h"
#include "support/TestDb.h"

namespace {
const QDate kToday(2019, 3, 7);

class SelectionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* d : {"drinks", "BAKERY", "O'Brien's"})
            VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
                                 {{"n", QString::fromUtf8(d)}}));
        const char* items[][2] = {
            {"Tea", "drinks"}, {"coffee", "drinks"}, {"Bun", "BAKERY"}, {"Pie", "O'Brien's"}};
        for (const auto& i : items)
            VERIFY_SQL(db().exec(
                QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :dept)"),
                {{"c", i[0]}, {"d", i[0]}, {"dept", QString::fromUtf8(i[1])}}));
        for (const char* stn : {"1", "", "0", "3"})
            VERIFY_SQL(db().exec(QStringLiteral("insert into PosCfg (PosName, PosStn) values ('P', :s)"),
                                 {{"s", stn}}));
        VERIFY_SQL(db().exec(QStringLiteral("insert into PosCfg (PosName) values ('no number')")));
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into Users (Pin, Name, UProfile) values ('1', 'zoe', 'X')")));
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into Users (Pin, Name, UProfile) values ('2', 'Adam', 'X')")));
    }
    ReportSelection sel;
};

TEST_P(SelectionTest, DateRangeDialog)
{
    DateRangeSelection d(*dm, notifier, sel);
    d.show(QStringLiteral("Invoice Summary"), false, kToday);
    EXPECT_EQ(d.caption(), QStringLiteral("Select date range for Invoice Summary"));
    EXPECT_FALSE(d.departmentVisible());
    d.show(QStringLiteral("Turnover Dept Summary"), true, kToday);
    EXPECT_EQ(d.caption(), QStringLiteral("Select date range/dept for Turnover Dept Summary"));
    EXPECT_TRUE(d.departmentVisible());
    EXPECT_TRUE(d.allDepartments());
    EXPECT_FALSE(d.listEnabled());
    EXPECT_EQ(d.from, kToday);
    EXPECT_EQ(d.to, kToday);
    EXPECT_EQ(d.departments().size(), 3);

    d.from = kToday.addDays(1);
    EXPECT_FALSE(d.accept());
    EXPECT_EQ(notifier.last(),
              QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date"));
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages.last().stay);
    EXPECT_FALSE(sel.RangeFrom.isValid()) << "a refused choice stores nothing";

    d.from = d.to; // equal dates are a valid range
    d.setAllDepartments(false);
    d.chooseDepartment(QStringLiteral("BAKERY"));
    ASSERT_TRUE(d.accept());
    EXPECT_EQ(sel.RangeFrom, kToday);
    EXPECT_EQ(sel.RangeTo, kToday);
    EXPECT_EQ(sel.RangeDepartment, QStringLiteral("BAKERY"));
    d.setAllDepartments(true);
    EXPECT_TRUE(d.department().isEmpty()) << "ticking All clears the choice";
    ASSERT_TRUE(d.accept());
    EXPECT_TRUE(sel.RangeDepartment.isEmpty());
    d.close();
    EXPECT_FALSE(dm->qDept.isOpen());
}

TEST_P(SelectionTest, ReportFilterDialogOffersAndStores)
{
    ReportFilterSelection f(*dm, notifier, sel);
    f.show(QStringLiteral("Item Sales"), kToday);
    EXPECT_EQ(f.caption(), QStringLiteral("Select filters for Item Sales"));
    EXPECT_TRUE(f.allDepartments() && f.allItems() && f.allTills());
    EXPECT_EQ(f.timeFrom, QTime(0, 1));
    EXPECT_EQ(f.timeTo, QTime(23, 0));
    EXPECT_EQ(f.from, kToday);
    EXPECT_EQ(f.tills(), QStringList({"TILL1", "TILL3"})) << "stations without a number are not offered";
    EXPECT_EQ(f.departments(), QStringList({"BAKERY", "drinks", "O'Brien's"}));
    EXPECT_EQ(f.items(), QStringList({"Bun", "coffee", "Pie", "Tea"}));

    f.setAllDepartments(false);
    f.chooseDepartment(QStringLiteral("O'Brien's"));
    EXPECT_EQ(f.items(), QStringList({"Pie"}));
    f.chooseDepartment(QStringLiteral("drinks"));
    EXPECT_EQ(f.items(), QStringList({"coffee", "Tea"}));
    f.setAllDepartments(true);
    EXPECT_EQ(f.items().size(), 4) << "ticking All again offers every item";

    f.setAllDepartments(false);
    f.chooseDepartment(QStringLiteral("A department name longer than thirty"));
    f.setAllItems(false);
    f.chooseItem(QStringLiteral("Pie"));
    f.setAllTills(false);
    f.chooseTill(QStringLiteral("TILL3"));
    f.timeFrom = QTime(9, 5);
    ASSERT_TRUE(f.accept());
    EXPECT_EQ(sel.FilterDepartment, QStringLiteral("A department name longer than "))
        << "cut to 30 characters";
    EXPECT_EQ(sel.FilterItem, QStringLiteral("Pie"));
    EXPECT_EQ(sel.FilterTill, QStringLiteral("TILL3"));
    EXPECT_EQ(sel.FilterTimeFrom, QTime(9, 5));
    EXPECT_EQ(sel.FilterTimeTo, QTime(23, 0));
    EXPECT_EQ(sel.FilterFrom, kToday);
    EXPECT_FALSE(dm->qStock.isOpen() || dm->qPosCfg.isOpen() || dm->qDept.isOpen());
    EXPECT_EQ(dm->qPosCfg.sql(), QStringLiteral("select * from PosCfg"));
    EXPECT_EQ(dm->qStock.sql(), QStringLiteral("select * from Stock"));
    EXPECT_TRUE(dm->qStock.params().isEmpty());

    // The next run starts from nothing chosen; the stored selection keeps its values until then.
    f.show(QStringLiteral("Item Sales"), kToday);
    EXPECT_TRUE(f.allDepartments() && f.department().isEmpty());
    ASSERT_TRUE(f.accept());
    EXPECT_EQ(sel.FilterDepartment, QStringLiteral("All"));
}

TEST_P(SelectionTest, ReportFilterChecksInOrder)
{
    struct Case {
        bool dept, item, till; // an "All" box unticked and nothing chosen
        int dayShift;          // To Date minus From Date
        int minuteShift;       // To Time minus From Time
        const char* message;
        SelectionFocus focus;
    } cases[] = {
        {true, true, true, -1, -1, "Please select a Department", SelectionFocus::DepartmentList},
        {false, true, true, -1, -1, "Please select an Inventory item", SelectionFocus::ItemList},
        {false, false, true, -1, -1, "Please select a Till Point", SelectionFocus::TillList},
        {false, false, false, -1, -1, "Incorrect date sequence", SelectionFocus::FromDate},
        {false, false, false, 0, -1, "Incorrect time sequence", SelectionFocus::FromTime},
    };
    ReportFilterSelection f(*dm, notifier, sel);
    for (const auto& c : cases) {
        f.show(QStringLiteral("Item Sales"), kToday);
        f.setAllDepartments(!c.dept);
        f.setAllItems(!c.item);
        f.setAllTills(!c.till);
        f.to = f.from.addDays(c.dayShift);
        f.timeFrom = QTime(12, 0);
        f.timeTo = f.timeFrom.addSecs(60 * c.minuteShift);
        EXPECT_FALSE(f.accept()) << c.message;
        EXPECT_EQ(notifier.last(), QString::fromLatin1(c.message));
        EXPECT_EQ(f.focus(), c.focus) << c.message;
        EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Error);
        EXPECT_FALSE(notifier.messages.last().stay);
    }
    f.show(QStringLiteral("Item Sales"), kToday);
    f.timeFrom = f.timeTo = QTime(12, 0); // equal times and dates are accepted
    EXPECT_TRUE(f.accept());
}

TEST_P(SelectionTest, WaiterAndStockDialogs)
{
    WaiterFilterSelection w(*dm, notifier, sel);
    w.show(QStringLiteral("Waiter & Date"), kToday);
    EXPECT_EQ(w.caption(), QStringLiteral("Select filters for Waiter & Date"));
    EXPECT_EQ(w.waiters(), QStringList({"Adam", "Super", "zoe"}));
    w.setAllWaiters(false);
    EXPECT_FALSE(w.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Waitron"));
    EXPECT_EQ(w.focus(), SelectionFocus::WaiterList);
    w.chooseWaiter(QStringLiteral("zoe"));
    w.from = kToday.addDays(1);
    EXPECT_FALSE(w.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Incorrect date sequence"));
    EXPECT_EQ(w.focus(), SelectionFocus::FromDate);
    w.from = kToday;
    ASSERT_TRUE(w.accept());
    EXPECT_EQ(sel.FilterWaiter, QStringLiteral("zoe"));
    w.close();
    EXPECT_FALSE(dm->qUsers.isOpen());

    dm->qDept.open();
    StockFilterSelection s(*dm, notifier);
    s.show(QStringLiteral("Re-Order Report"));
    EXPECT_EQ(s.caption(), QStringLiteral("Select department for Re-Order Report"));
    EXPECT_TRUE(s.allDepartments());
    ASSERT_TRUE(s.accept());
    EXPECT_EQ(s.result(), QStringLiteral("All"));
    s.setAllDepartments(false);
    EXPECT_FALSE(s.accept());
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Department"));
    EXPECT_EQ(s.focus(), SelectionFocus::DepartmentList);
    s.chooseDepartment(QStringLiteral("BAKERY"));
    ASSERT_TRUE(s.accept());
    EXPECT_EQ(s.result(), QStringLiteral("BAKERY"));
}

BRINVOLT_ENGINES(SelectionTest);
} // namespace
