// The Day End page in the main window, offscreen: the day end runs on it from
// the side bar and the Process menu, "Exit" returns home, "Print" opens the
// text report, and a completed day end ends the program.
#include "DayEndFixture.h"

#include "app/Navigation.h"
#include "app/SideBar.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "data/ConnectionStore.h"
#include "data/Values.h"
#include "dayend/DayEndPage.h"
#include "reports/PreviewWindow.h"
#include "ui/RunValues.h"

#include "app/HomePage.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The page tests open the main window offscreen on the fixture's database. ANN is cashed up, TILL1
// is logged out and ANN has one sale, so a day end started here passes all three audit checks.
class DayEndPageTest : public DayEndFixture {
protected:
    void SetUp() override
    {
        DayEndFixture::SetUp();
        // A skipped engine or a failed fixture setup leaves no database, so the window is never
        // built.
        if (IsSkipped() || HasFatalFailure())
            return;
        addUser("ANN", 2);
        addStation("TILL1", false);
        addSale(1, "ANN", 25);
        // The connection settings go to an ini file in the temporary directory, so startup
        // connects to this test's database and reads no other settings.
        store = std::make_unique<ConnectionStore>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        store->setConnectionString(testDb->url().toString(true));
        store->WriteConnectionString();
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        window = std::make_unique<TfrmMain>(*ctx);
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        StartupHooks hooks;
        // The login hook returns at once with MANAGER as the user, so startup needs no dialog and
        // the day end runs as MANAGER.
        hooks.login = [this] {
            run.userName = "MANAGER";
            return true;
        };
        Startup startup(*dm, notifier, *store, run, hooks);
        // Startup must reach Ready before the page is fetched. Clearing the notifier afterwards
        // keeps startup's messages out of each test's expected texts.
        ASSERT_EQ(startup.run(*window), Startup::Outcome::Ready);
        notifier.clear();
        // qobject_cast gives null when the "Day End" page is missing or of another type, and the
        // assertion stops the test there.
        page = qobject_cast<DayEndPage*>(window->page("Day End"));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The window and its context are released before the fixture's teardown, while the dm and
        // notifier they were built from still exist.
        window.reset();
        ctx.reset();
        DayEndFixture::TearDown();
    }
    void sideBarDayEnd()
    {
        // Group 4 has to be open before its "Day End" entry can be found and clicked.
        window->sideBar()->setOpenGroup(4);
        QTest::mouseClick(window->sideBar()->entry(4, "Day End"), Qt::LeftButton);
    }
    void processMenuDayEnd()
    {
        // Triggers every action in the fifth drop-down's menu whose text is "Day-End", starting
        // the same day end as the side bar.
        for (QAction* a : window->dropDowns()[4]->menu()->actions())
            if (a->text() == "Day-End")
                a->trigger();
    }
    // Both the side bar and the fifth drop-down are disabled while the day end holds the page. The
    // tests expect both to be enabled again once it returns home.
    bool navigationEnabled() const
    {
        return window->sideBar()->isEnabled() && window->dropDowns()[4]->isEnabled();
    }

    QTemporaryDir dir;
    RunValues run;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<TfrmMain> window;
    DayEndPage* page = nullptr;
};

TEST_P(DayEndPageTest, ThePageShowsTheAuditPrintsItAndExitReturnsHome)
{
    // Before any day end there is nothing to print.
    QTest::mouseClick(page->printButton(), Qt::LeftButton);
    EXPECT_EQ(notifier.texts(), QStringList{"No information to print"});
    notifier.clear();

    notifier.answers = {true, false}; // "No" after the audit: the page stays
    sideBarDayEnd();
    ASSERT_EQ(window->currentPage(), page);
    EXPECT_FALSE(navigationEnabled());
    EXPECT_EQ(page->findChild<QLabel*>("pageHeading")->text(), "System Day End");
    EXPECT_EQ(page->findChild<QLabel*>("pageSubHeading")->text(),
              "Perform Day-End procedures to close off for the session");
    EXPECT_EQ(page->findChild<QPushButton*>("Exit")->toolTip(), "Cancel");
    EXPECT_EQ(page->memo()->toPlainText(), page->logic().text().join('\n'));
    EXPECT_TRUE(page->memo()->toPlainText().endsWith("All waiters have been cashed up"));
    EXPECT_EQ(run.tradingDate, kDay);

    QString title;
    QList<int> pages;
    // The preview is modal, so the print click does not return until it closes. A zero-delay timer
    // runs inside that modal loop, reads the preview and closes it.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        // The audit heading should be found on page 1 and on no other page.
        pages = preview->search("Audit/Integrity Check");
        preview->close();
    });
    QTest::mouseClick(page->printButton(), Qt::LeftButton);
    EXPECT_TRUE(title.contains(DayEndPage::kReportTitle)) << title.toStdString();
    EXPECT_EQ(pages, QList<int>{1});

    QTest::mouseClick(page->findChild<QPushButton*>("Exit"), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
    // Exit after "No" leaves System's trading date at kDay, so nothing was rolled over.
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay);
}

// A day end that stops early returns home with the navigation usable.
TEST_P(DayEndPageTest, AStoppedDayEndReturnsHome)
{
    // BAR logged in fails the first audit check. The single "Yes" answers the only question asked
    // before the refusal.
    addStation("BAR", true);
    notifier.answers = {true};
    processMenuDayEnd();
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
    EXPECT_TRUE(notifier.last().startsWith("Day End Error\r\rPOS stations still logged in:\rBAR"));
    // The window stays visible because only a completed day end ends the program.
    EXPECT_TRUE(window->isVisible());
}

TEST_P(DayEndPageTest, ACompletedDayEndShowsTheReportAndEndsTheProgram)
{
    // The first "Yes" confirms the day end and the second continues after the audit, so the reset
    // and the roll-over run.
    notifier.answers = {true, true};
    processMenuDayEnd();
    EXPECT_EQ(notifier.last(), "Day End completed\r\rThe system will shut down");
    EXPECT_FALSE(window->isVisible()) << "the program ends";
    EXPECT_TRUE(page->memo()->toPlainText().contains("TOTAL CASH"));
    // The roll-over moves System's trading date from 5 June to 6 June.
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1));
}

// The side bar's End of Day pop-up runs the Report menu's commands, so one handler serves both.
TEST(EndOfDayPopup, ReprintEntriesRunTheReportMenusCommands)
{
    // Returns the children of the first entry with the given text, or an empty list. A missing
    // entry then fails the size assertions instead of being indexed.
    const auto entriesOf = [](const std::vector<NavEntry>& entries, const QString& text) {
        for (const NavEntry& e : entries)
            if (e.text == text)
                return e.children;
        return std::vector<NavEntry>{};
    };
    const auto popup = entriesOf(Navigation::sideBar()[3].entries, "End of Day");
    const auto menu = entriesOf(Navigation::topMenus()[3].entries, "End of Day");
    ASSERT_EQ(popup.size(), 3u);
    ASSERT_EQ(menu.size(), 3u);
    const QString commands[] = {Navigation::Cmd::ReprintCashup, Navigation::Cmd::ReprintXReading,
                                Navigation::Cmd::ReprintDayEnd};
    // The pop-up and the menu must match entry by entry in order, and each entry must run the same
    // command.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popup[i].text, menu[i].text);
        EXPECT_EQ(popup[i].action.kind, NavAction::Kind::Command);
        EXPECT_EQ(popup[i].action.target, commands[i]);
        EXPECT_EQ(menu[i].action.target, commands[i]);
    }
}

BRINVOLT_ENGINES(DayEndPageTest);
} // namespace
