#include "app/HomePage.h"
#include "app/Navigation.h"
#include "app/SideBar.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "data/ConnectionStore.h"
#include "reports/ReportCatalog.h"
#include "support/TestDb.h"
#include "ui/RunValues.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The main window on a fresh embedded database, started as the program
// starts it (with a scripted login).
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDb>(Engine::Sqlite);
        dm = std::make_unique<TDM>(notifier);
        store = std::make_unique<ConnectionStore>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        store->setConnectionString(db->url().toString());
        store->WriteConnectionString();
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        window = std::make_unique<TfrmMain>(*ctx);
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void start(bool useDebtors = false)
    {
        StartupHooks hooks;
        hooks.login = [this, useDebtors] {
            if (useDebtors)
                dm->DBConnect().exec("update System set UseDebtors = 1");
            // The combos page opens only when there are items.
            dm->DBConnect().exec("insert into Stock (StkCode, StkDesc) values ('1', 'ITEM')");
            dm->qSystem.refresh();
            return true;
        };
        Startup startup(*dm, notifier, *store, run, hooks);
        ASSERT_EQ(startup.run(*window), Startup::Outcome::Ready);
    }
    bool navigationEnabled() const
    {
        bool all = window->sideBar()->isEnabled();
        bool none = !all;
        for (QToolButton* b : window->dropDowns()) {
            all = all && b->isEnabled();
            none = none && !b->isEnabled();
        }
        EXPECT_TRUE(all || none) << "side bar and drop-downs disagree";
        return all;
    }
    QMenu* dropDownMenu(const QString& title) const
    {
        for (QToolButton* b : window->dropDowns())
            if (b->text() == title)
                return b->menu();
        return nullptr;
    }
    void clickExit()
    {
        QPushButton* exit = window->currentPage()->findChild<QPushButton*>("Exit");
        for (QPushButton* b : window->currentPage()->findChildren<QPushButton*>())
            if (!exit && b->text() == "Exit" && b->isVisible())
                exit = b;
        ASSERT_TRUE(exit) << window->currentPage()->objectName().toStdString();
        QTest::mouseClick(exit, Qt::LeftButton);
    }

    QTemporaryDir dir;
    ScriptedNotifier notifier;
    RunValues run;
    std::unique_ptr<TestDb> db;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<TfrmMain> window;
};

// Every entry of both navigation trees that shows a page, with the path to it.
void collectPages(const std::vector<NavEntry>& entries, const QStringList& path,
                  QList<QPair<QStringList, QString>>& out)
{
    for (const NavEntry& e : entries) {
        if (e.action.kind == NavAction::Kind::Page)
            out.append({path + QStringList{e.text}, e.action.target});
        collectPages(e.children, path + QStringList{e.text}, out);
    }
}

QAction* findAction(QMenu* menu, const QStringList& path)
{
    for (QAction* a : menu->actions()) {
        if (a->text() != path.first())
            continue;
        if (path.size() == 1)
            return a;
        return a->menu() ? findAction(a->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

TEST_F(MainWindowTest, BeforeTheStartUpNothingButTheWindowIsUsable)
{
    EXPECT_EQ(window->windowTitle(), "Brinvolt - Point of Sale System");
    EXPECT_FALSE(navigationEnabled());
    EXPECT_FALSE(window->closeButton()->isEnabled());
    EXPECT_EQ(window->currentPage(), window->homePage());
}

TEST_F(MainWindowTest, EveryDropDownEntryShowsItsPageAndExitReturnsHome)
{
    start(true);
    ASSERT_TRUE(navigationEnabled());
    QList<QPair<QStringList, QString>> pages;
    for (const NavGroup& g : Navigation::topMenus())
        collectPages(g.entries, {g.title}, pages);
    ASSERT_GE(pages.size(), 20);
    for (const auto& [path, caption] : pages) {
        SCOPED_TRACE(path.join(" > ").toStdString());
        QAction* action = findAction(dropDownMenu(path.first()), path.mid(1));
        ASSERT_TRUE(action);
        action->trigger();
        ASSERT_EQ(window->currentPage()->objectName(), caption);
        EXPECT_FALSE(navigationEnabled());
        EXPECT_TRUE(window->closeButton()->isEnabled());
        clickExit();
        EXPECT_EQ(window->currentPage(), window->homePage());
        EXPECT_TRUE(navigationEnabled());
    }
}

TEST_F(MainWindowTest, EverySideBarEntryShowsItsPageAndExitReturnsHome)
{
    start(true);
    const auto& groups = Navigation::sideBar();
    int checked = 0;
    for (int g = 0; g < int(groups.size()); ++g) {
        QList<QPair<QStringList, QString>> pages;
        collectPages(groups[g].entries, {}, pages);
        for (const auto& [path, caption] : pages) {
            SCOPED_TRACE((groups[g].title + " > " + path.join(" > ")).toStdString());
            window->sideBar()->setOpenGroup(g);
            QToolButton* entry = window->sideBar()->entry(g, path.first());
            ASSERT_TRUE(entry);
            if (path.size() == 1) {
                QTest::mouseClick(entry, Qt::LeftButton);
            } else {
                QAction* action = findAction(window->sideBar()->popup(g, path.first()), path.mid(1));
                ASSERT_TRUE(action);
                action->trigger();
            }
            ASSERT_EQ(window->currentPage()->objectName(), caption);
            EXPECT_FALSE(navigationEnabled());
            clickExit();
            EXPECT_TRUE(navigationEnabled());
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
}

TEST_F(MainWindowTest, UseDebtorsDecidesBothDebtorsEntriesOnly)
{
    for (bool use : {false, true}) {
        SCOPED_TRACE(use ? "UseDebtors true" : "UseDebtors false");
        start(use);
        EXPECT_EQ(window->debtorsMenuEntry()->isEnabled(), use);
        EXPECT_EQ(window->sideBar()->entry(0, "Debtors")->isEnabled(), use);
        EXPECT_TRUE(window->sideBar()->entry(0, "Creditors")->isEnabled());
        EXPECT_TRUE(findAction(dropDownMenu("Master File"), {"Creditors"})->isEnabled());
        // Leaving a page enables the navigation but not the entries System switched off.
        window->showPage("Stock");
        clickExit();
        EXPECT_EQ(window->sideBar()->entry(0, "Debtors")->isEnabled(), use);
    }
}

TEST_F(MainWindowTest, StartUpShowsHomeWithLogoStatusAndTheFirstGroupOpen)
{
    window->sideBar()->setOpenGroup(3);
    start();
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_FALSE(window->homePage()->logo().isNull());
    EXPECT_EQ(window->sideBar()->openGroup(), 0);
    EXPECT_EQ(window->statusPanel(0)->text(), "Date today is " + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(window->statusPanel(1)->text().isEmpty());
}

TEST_F(MainWindowTest, OpeningADropDownOpensTheSideBarGroupOfTheSamePlace)
{
    start();
    for (int i = 0; i < 6; ++i) {
        QMenu* menu = window->dropDowns()[i]->menu();
        Q_EMIT menu->aboutToShow();
        EXPECT_EQ(window->sideBar()->openGroup(), i);
    }
}

TEST_F(MainWindowTest, ClosingAsksAndRollsBackAnOpenTransaction)
{
    start();
    notifier.answers = {false};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(notifier.last(), "Are you sure you want to quit?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dm->isConnected());

    Database& database = dm->DBConnect();
    database.begin();
    database.exec("insert into Dept (DeptName) values ('UNSAVED')");
    notifier.answers = {true};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(dm->isConnected());
    dm->connectTo(db->url());
    EXPECT_EQ(dm->DBConnect().scalar("select count(*) from Dept where DeptName = 'UNSAVED'").toInt(), 0);
}

TEST_F(MainWindowTest, CloseButtonCommitsFirstAndNoKeepsTheWindowOpen)
{
    start();
    dm->DBConnect().begin();
    dm->DBConnect().exec("insert into Dept (DeptName) values ('KEPT')");
    notifier.answers = {false};
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(dm->DBConnect().inTransaction());
    EXPECT_EQ(dm->DBConnect().scalar("select count(*) from Dept where DeptName = 'KEPT'").toInt(), 1);
}

TEST_F(MainWindowTest, CommandsRunTheirHandlerAndUnknownOnesDoNothing)
{
    start();
    int dayEnds = 0;
    window->setCommand(Navigation::Cmd::DayEnd, [&](CommandContext& c) {
        EXPECT_EQ(&c.page.dm, dm.get());
        ++dayEnds;
    });
    findAction(dropDownMenu("Process"), {"Day-End"})->trigger();
    window->sideBar()->setOpenGroup(4);
    QTest::mouseClick(window->sideBar()->entry(4, "Day End"), Qt::LeftButton);
    EXPECT_EQ(dayEnds, 2);
    findAction(dropDownMenu("Reports"), {"VAT Return"})->trigger(); // no report behind it yet
    findAction(dropDownMenu("Purchases"), {"Returns/Credit Note"})->trigger();
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
}

// Every command id of both navigation trees.
void collectCommands(const std::vector<NavEntry>& entries, QStringList& out)
{
    for (const NavEntry& e : entries) {
        if (e.action.kind == NavAction::Kind::Command)
            out << e.action.target;
        collectCommands(e.children, out);
    }
}

TEST_F(MainWindowTest, EveryReportChosenInADialogHasAMenuEntryThatLaunchesIt)
{
    QStringList commands;
    for (const auto* tree : {&Navigation::topMenus(), &Navigation::sideBar()})
        for (const NavGroup& g : *tree)
            collectCommands(g.entries, commands);
    const QHash<QString, CommandHandler> handlers = commandRegistry();
    for (const ReportEntry& e : ReportCatalog::all()) {
        const QString id = Navigation::Cmd::report(e.id());
        EXPECT_TRUE(handlers.contains(id)) << id.toStdString();
        if (e.selection != SelectionKind::None && e.selection != SelectionKind::Account) {
            EXPECT_TRUE(commands.contains(id)) << id.toStdString() << " has no menu entry";
        }
    }

    // Sales > Summary: the date-range dialog of the invoice summary; Cancel prints nothing.
    start();
    QString caption;
    QTimer::singleShot(0, [&caption] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        dialog->reject();
    });
    findAction(dropDownMenu("Reports"), {"Sales", "Summary"})->trigger();
    EXPECT_EQ(caption, "Select date range for Invoice Summary");
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
}

TEST_F(MainWindowTest, ReportsGroupHasItsSpacersAndRawMaterialsIsHidden)
{
    const auto& reports = Navigation::sideBar()[3].entries;
    QStringList texts;
    for (const NavEntry& e : reports)
        texts << (e.spacer ? QStringLiteral("-") : e.text);
    EXPECT_EQ(texts, QStringList({"Sales", "Purchase VAT", "VAT Return", "-", "Payouts", "-", "Stock", "-",
                                  "End of Day"}));
    EXPECT_EQ(window->sideBar()->entry(0, "Raw Materials"), nullptr);
    EXPECT_EQ(window->sideBar()->entry(1, "Instructions")->toolTip(), "Kitchen Instructions");
}

} // namespace
