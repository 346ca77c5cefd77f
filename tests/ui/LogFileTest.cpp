/*
 * Tests that log entries are written with the current trading date and fixed station, user and
 * function values, that LogFileLogic lists whole days between a start and an end date, and that
 * LogPage shows those rows in a read-only grid. addEntry sets the data module's trading date
 * before each AddLogEntry, so the date stored with the entry is chosen by the caller.
 * LogFileLogic::refresh rejects an end before the start with a single Error message and keeps the
 * previous listing. The page tests build a PageContext, then the LogPage, then call enter(). The
 * grid only changes when Refresh is clicked.
 */
#include "ui/LogFile.h"
#include "data/Values.h"
#include "support/TestDb.h"
#include "ui/kit/DataGrid.h"
#include "ui/LogPage.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shared fixture that writes entries through the data module and reads them back through a
// LogFileLogic.
class LogFileTest : public EngineTest {
protected:
    // The trading date has to be set first, because AddLogEntry stamps LogDate from it. The first
    // test checks this with two consecutive dates. Each entry has type 1, user and authoriser
    // "Super", and function "Day End".
    void addEntry(const QDate& tradingDate, const QString& msg)
    {
        dm->setTradingDate(tradingDate);
        dm->AddLogEntry(1, msg, QStringLiteral("Super"), QStringLiteral("Super"), QStringLiteral("Day End"));
    }
    // Walks the logic's own dataset from first() to eof(), which moves its cursor. The messages
    // are sorted so that comparisons do not depend on the row order the query returns.
    QStringList listed(LogFileLogic& logic)
    {
        QStringList out;
        for (logic.log().first(); !logic.log().eof(); logic.log().next())
            out << logic.log().field("LogMsg").asString();
        out.sort();
        return out;
    }
    // A fixed date keeps these tests independent of the clock. The page tests use today instead,
    // because the page opens on the current date.
    const QDate day{2026, 3, 14};
};

// The page over today's entries, its grid watched by the model tester.
class LogPageTest : public LogFileTest {
protected:
    // The model tester watches a model owned by the page, so the tester is dropped first. The page
    // is dropped before the base TearDown releases the data module it reads.
    void TearDown() override
    {
        tester.reset();
        page.reset();
        LogFileTest::TearDown();
    }
    void openPage()
    {
        // The page is built over this context, so the context must outlive the page; it is only
        // released with the fixture.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        page = std::make_unique<LogPage>(*ctx);
        page->enter();
        // The grid is found by object name. A failed ASSERT in a helper only leaves the helper,
        // which is why callers wrap openPage() in ASSERT_NO_FATAL_FAILURE.
        grid = page->findChild<kit::DataGrid*>("grdLog");
        ASSERT_NE(grid, nullptr);
        // In Warning mode the tester reports model violations as warnings instead of stopping the
        // test.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    // The "Details" column, sorted.
    QStringList shownDetails() const
    {
        QStringList out;
        // Column 2 is "Details", as the header list in the first page test shows.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 2).data().toString();
        out.sort();
        return out;
    }
    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<LogPage> page;
    kit::DataGrid* grid = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_P(LogFileTest, EntryCarriesTradingDateQuoteAndFixedValues)
{
    // The apostrophes check that the message is stored as text exactly as given. "TILL01" is not
    // passed by addEntry, so it comes from the data module.
    VERIFY_SQL(addEntry(day, QStringLiteral("Stock count for O'Brien's")));
    VERIFY_SQL(addEntry(day.addDays(1), QStringLiteral("after the date change")));
    auto rows =
        db().select(QStringLiteral("select LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc, LogDate, "
                                   "LogTime from SysLog order by LogID"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_EQ(rows.value(1).toString(), "Stock count for O'Brien's");
    EXPECT_EQ(rows.value(2).toString(), "TILL01");
    EXPECT_EQ(rows.value(3).toString(), "Super");
    EXPECT_EQ(rows.value(4).toString(), "Super");
    EXPECT_EQ(rows.value(5).toString(), "Day End");
    EXPECT_EQ(Values::toDate(rows.value(6)), day);
    EXPECT_EQ(rows.value(7).toString().size(), 5); // HH:mm
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(Values::toDate(rows.value(6)), day.addDays(1));
}

TEST_P(LogFileTest, ListsWholeDaysAndRefusesAnEndBeforeTheStart)
{
    addEntry(day.addDays(-1), QStringLiteral("before"));
    addEntry(day, QStringLiteral("on the day"));
    addEntry(day.addDays(1), QStringLiteral("after"));
    // a till's entry stamped with a time of day still belongs to its date
    db().exec(QStringLiteral(
                  "insert into SysLog (LogType, LogMsg, LogTerm, LogDate) values (2, 'till', 'TILL02', :d)"),
              {{"d", QDateTime(day, QTime(14, 30))}});
    LogFileLogic logic(*dm, notifier);

    // A one-day range still includes the till row stamped 14:30. This shows the end date covers
    // its whole day, not just midnight.
    ASSERT_TRUE(logic.refresh(day, day));
    EXPECT_EQ(listed(logic), QStringList({"on the day", "till"}));
    ASSERT_TRUE(logic.refresh(day.addDays(-1), day));
    EXPECT_EQ(listed(logic), QStringList({"before", "on the day", "till"}));
    EXPECT_TRUE(notifier.messages.isEmpty());

    // The start is one day after the end, so refresh returns false. It raises exactly one Error
    // notice that is not marked to stay.
    EXPECT_FALSE(logic.refresh(day.addDays(1), day));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.last(), "Invalid date sequence");
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages.last().stay);
    // nothing changed: the previous listing and dates stay
    EXPECT_EQ(listed(logic), QStringList({"before", "on the day", "till"}));
    EXPECT_EQ(logic.startDate(), day.addDays(-1));
}

TEST_P(LogPageTest, PageOpensOnTodayWithReadOnlyGrid)
{
    addEntry(QDate::currentDate(), QStringLiteral("today"));
    addEntry(QDate::currentDate().addDays(-3), QStringLiteral("earlier"));
    // The page opens with both dates on today, so the entry from three days earlier is left out
    // until the start date is moved back five days and Refresh is clicked.
    ASSERT_NO_FATAL_FAILURE(openPage());
    EXPECT_EQ(page->findChild<QDateEdit*>("StartDate")->date(), QDate::currentDate());
    EXPECT_EQ(page->findChild<QDateEdit*>("EndDate")->date(), QDate::currentDate());
    EXPECT_EQ(grid->model()->rowCount(), 1);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              QStringList({"Function", "Station", "Details", "User", "Authorised by", "Date", "Time"}));
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);

    page->findChild<QDateEdit*>("StartDate")->setDate(QDate::currentDate().addDays(-5));
    QTest::mouseClick(page->findChild<QPushButton*>("Refresh"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 2);

    QSignalSpy exits(page.get(), &Page::exitRequested);
    QTest::mouseClick(page->findChild<QPushButton*>("Exit"), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
}

// The page lists the log in a query of its own: an entry written while it is
// open (any page's AddLogEntry) leaves the list as it is until Refresh.
TEST_P(LogPageTest, WritingAnEntryLeavesTheOpenListAlone)
{
    addEntry(QDate::currentDate(), QStringLiteral("first"));
    addEntry(QDate::currentDate(), QStringLiteral("second"));
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_EQ(shownDetails(), QStringList({"first", "second"}));

    VERIFY_SQL(addEntry(QDate::currentDate(), QStringLiteral("written meanwhile")));
    // The page's dataset stays open and is not requeried, so reading it through listed() still
    // gives the two rows it held before the write.
    EXPECT_TRUE(page->logic().log().isOpen());
    EXPECT_EQ(listed(page->logic()), QStringList({"first", "second"}));
    EXPECT_EQ(shownDetails(), QStringList({"first", "second"}));

    QTest::mouseClick(page->findChild<QPushButton*>("Refresh"), Qt::LeftButton);
    EXPECT_EQ(shownDetails(), QStringList({"first", "second", "written meanwhile"}));
}

BRINVOLT_ENGINES(LogFileTest);
BRINVOLT_ENGINES(LogPageTest);

} // namespace
