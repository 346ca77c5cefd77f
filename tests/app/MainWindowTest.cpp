/*
 * Runs the main window on a fresh SQLite test database and drives it as a user would. Set-up
 * writes the database URL into a settings file in a temporary folder, then builds and shows the
 * window. start() runs Startup with a scripted login that seeds the rows some pages need before
 * they open. Helpers walk both navigation trees, find menu actions by their text path, close modal
 * windows from a timer and hold back the Leave events a grabbing pop-up would swallow. The tests
 * cover every navigation entry, the drop-downs' look, the debtors switch, the home figures, the
 * logo, restarting, closing, commands, backups, report coverage and the end-of-day reprints.
 */
#include "app/DashboardView.h"
#include "app/HomePage.h"
#include "app/Navigation.h"
#include "app/SideBar.h"
#include "app/Startup.h"
#include "app/TfrmMain.h"
#include "data/ConnectionStore.h"
#include "reports/ReportCatalog.h"
#include "support/TestDb.h"
#include "tillsetup/ParametersPage.h"
#include "tillsetup/RestorePage.h"
#include "ui/kit/NotAvailable.h"
#include "ui/RunValues.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDialog>
#include <QDir>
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
    // Order matters here: the store gets the test database's URL and writes it to settings.ini
    // before any window exists, and start() later hands this same store to Startup.
    void SetUp() override
    {
        db = std::make_unique<TestDb>(Engine::Sqlite);
        dm = std::make_unique<TDM>(notifier);
        // The settings file lives inside the QTemporaryDir, so it is removed together with the
        // folder when the fixture ends.
        store = std::make_unique<ConnectionStore>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        store->setConnectionString(db->url().toString());
        store->WriteConnectionString();
        // ctx is declared before window, so the window is destroyed first while the context it was
        // given by reference still exists.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        window = std::make_unique<TfrmMain>(*ctx);
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Runs the program's start-up against the window; the login hook does the seeding and returns
    // true, and start-up must end as Ready.
    void start(bool useDebtors = false)
    {
        StartupHooks hooks;
        hooks.login = [this, useDebtors] {
            // UseDebtors is switched on inside the login, so the System row already holds it when
            // start-up reads it.
            if (useDebtors)
                dm->DBConnect().exec("update System set UseDebtors = 1");
            // The combos page opens only when there are items, production only when one has a recipe.
            dm->DBConnect().exec("insert into Stock (StkCode, StkDesc) values ('1', 'ITEM')");
            // Item 2 is marked as a recipe, and the RMComps row makes it a raw item of item 1.
            dm->DBConnect().exec("insert into Stock (StkCode, StkDesc, StkRecipe) values ('2', 'FLOUR', 1)");
            dm->DBConnect().exec(
                "insert into RMComps (RMStock, RMRawItem, RMRawDesc, RMQty, RMUnitCost, RMCost) "
                "values ('1', '2', 'FLOUR', 1, 1, 1)");
            // The quick-touch pages open only with a department, the item page only with one on a button.
            dm->DBConnect().exec("insert into Dept (DeptName) values ('FOOD')");
            dm->DBConnect().exec(
                "update QTDSelect set QTdDesc = 'FOOD', QTdCaption = 'FOOD' where QTdIdx = 1");
            // System is read again after the UseDebtors and QTDSelect updates, so the values
            // seeded here are what the pages see.
            dm->qSystem.refresh();
            return true;
        };
        Startup startup(*dm, notifier, *store, run, hooks);
        // A failed ASSERT here leaves only start(); the calling test keeps running after it.
        ASSERT_EQ(startup.run(*window), Startup::Outcome::Ready);
    }
    // True only when the side bar and every drop-down are enabled. A mix also fails the EXPECT:
    // with the side bar on and one drop-down off, both all and none end false.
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
    // The first drop-down whose caption equals the title gives its menu; nullptr when none
    // matches.
    QMenu* dropDownMenu(const QString& title) const
    {
        for (QToolButton* b : window->dropDowns())
            if (b->text() == title)
                return b->menu();
        return nullptr;
    }
    // The button named "Exit" is preferred; otherwise the first visible button captioned Exit is
    // clicked.
    void clickExit()
    {
        QPushButton* exit = window->currentPage()->findChild<QPushButton*>("Exit");
        for (QPushButton* b : window->currentPage()->findChildren<QPushButton*>())
            if (!exit && b->text() == "Exit" && b->isVisible())
                exit = b;
        // The failure message names the page that had no Exit button.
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

// Every entry of both navigation trees that acts when chosen (no sub-menu),
// with the path to it.
struct Leaf {
    // Texts from the tree's top down to the leaf; a drop-down's title is added in front by the
    // caller.
    QStringList path;
    // What the leaf does when it is chosen.
    NavAction action;
};
// A spacer or hidden entry is skipped together with all its children. An entry without children
// becomes a leaf; for one with children the recursion adds its leaves under the longer path, so
// Sales with child Summary gives the path Sales > Summary.
void collectLeaves(const std::vector<NavEntry>& entries, const QStringList& path, QList<Leaf>& out)
{
    for (const NavEntry& e : entries) {
        if (e.spacer || e.hidden)
            continue;
        if (e.children.empty())
            out.append({path + QStringList{e.text}, e.action});
        collectLeaves(e.children, path + QStringList{e.text}, out);
    }
}

// The path must not be empty. Only the first action whose text equals the head of the path is
// followed: its menu is searched for the rest of the path, and nullptr comes back when that action
// has no menu.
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

// Closes every modal window that opens while it lives, and counts them.
class ModalCloser {
public:
    // The timer fires only while an event loop runs, and a modal dialog's exec() runs its own
    // loop, so every 10 ms it looks for the active modal window: a QDialog is rejected, anything
    // else is closed, and each one is counted.
    ModalCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            ++closed;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    // How many modal windows were closed; zero means none opened while this object lived.
    int closed = 0;

private:
    // The timer stops when the closer is destroyed, so a closer only acts within the scope that
    // declares it.
    QTimer m_timer;
};

// Chooses every leaf of the drop-downs and of the side bar, and checks each one against what it
// should do: open a built page, run a registered command, or give the not-available notice.
TEST_F(MainWindowTest, EveryEntryOpensWhatIsBuiltAndGivesTheNoticeForTheRest)
{
    start(true);
    ASSERT_TRUE(navigationEnabled());
    // Every yes/no question is answered yes, so a page holding changes lets itself be left.
    notifier.defaultAnswer = true; // "Do you want to abandon your changes?" of the pages that hold them
    const QHash<QString, CommandHandler> handlers = commandRegistry();
    enum class Outcome { Page, Dialog, Notice };
    QHash<Outcome, int> seen;
    auto choose = [&](const QString& where, int group, const QStringList& path, const NavAction& action) {
        SCOPED_TRACE((where + ": " + path.join(" > ")).toStdString());
        // The expected outcome comes from the action alone: Page when the window has a page for
        // the target, Dialog when a handler is registered for the command, otherwise Notice.
        const Outcome expected =
            action.kind == NavAction::Kind::Page && window->page(action.target)           ? Outcome::Page
            : action.kind == NavAction::Kind::Command && handlers.contains(action.target) ? Outcome::Dialog
                                                                                          : Outcome::Notice;
        ++seen[expected];
        // Messages are cleared for each entry, so the counts below belong to that entry only.
        notifier.clear();
        ModalCloser closer;
        if (where == "menu") {
            // path.mid(1) drops the drop-down's title, which was put in front of the leaf path to
            // label the trace.
            QAction* entry = findAction(window->dropDowns()[group]->menu(), path.mid(1));
            ASSERT_TRUE(entry && entry->isEnabled());
            entry->trigger();
        } else {
            // The group is opened first, so that its entry buttons can be found and used.
            window->sideBar()->setOpenGroup(group);
            QToolButton* entry = window->sideBar()->entry(group, path.first());
            ASSERT_TRUE(entry && entry->isEnabled());
            // A one-element path is a plain button; for a longer one, the rest of the path is
            // walked through that button's pop-up menu.
            if (path.size() == 1)
                QTest::mouseClick(entry, Qt::LeftButton);
            else
                findAction(window->sideBar()->popup(group, path.first()), path.mid(1))->trigger();
        }
        switch (expected) {
        case Outcome::Page:
            // An open page turns the navigation off and the close button on; the page is then left
            // through its Exit button so the next entry starts from home.
            ASSERT_EQ(window->currentPage()->objectName(), action.target);
            EXPECT_FALSE(navigationEnabled());
            EXPECT_TRUE(window->closeButton()->isEnabled());
            clickExit();
            break;
        case Outcome::Dialog:
            // The day end, the clearing of the log-ins and the backup talk through the message
            // dialog (here the scripted notifier).
            if (QStringList{Navigation::Cmd::DayEnd, Navigation::Cmd::ClearPosLogins, Navigation::Cmd::Backup}
                    .contains(action.target)) {
                EXPECT_FALSE(notifier.messages.isEmpty()) << "the command said nothing";
            } else {
                EXPECT_GE(closer.closed, 1) << "the command opened no window";
            }
            EXPECT_FALSE(notifier.texts().contains(kit::kNotAvailable));
            break;
        case Outcome::Notice:
            ASSERT_EQ(notifier.messages.size(), 1);
            EXPECT_EQ(notifier.last(), kit::kNotAvailable);
            EXPECT_EQ(closer.closed, 0);
            break;
        }
        // Whatever the outcome, home is current again and the navigation is back on.
        EXPECT_EQ(window->currentPage(), window->homePage());
        EXPECT_TRUE(navigationEnabled());
    };
    const auto& menus = Navigation::topMenus();
    for (int g = 0; g < int(menus.size()); ++g) {
        QList<Leaf> leaves;
        collectLeaves(menus[g].entries, {}, leaves);
        for (const Leaf& leaf : leaves)
            choose("menu", g, QStringList{menus[g].title} + leaf.path, leaf.action);
    }
    const auto& groups = Navigation::sideBar();
    for (int g = 0; g < int(groups.size()); ++g) {
        QList<Leaf> leaves;
        collectLeaves(groups[g].entries, {}, leaves);
        for (const Leaf& leaf : leaves)
            choose("side bar", g, leaf.path, leaf.action);
    }
    // Each way was taken (the notices get fewer as the work is built).
    EXPECT_GE(seen[Outcome::Page], 16);
    EXPECT_GE(seen[Outcome::Dialog], 5);
    EXPECT_GE(seen[Outcome::Notice], 1);
}

// A page that asks for a page with no factory gets the notice and stays open; the test is skipped
// when every registered page has one.
TEST_F(MainWindowTest, APageAskingForOneNotBuiltGetsTheNoticeAndStays)
{
    start();
    window->showPage("Stock");
    ASSERT_EQ(window->currentPage()->objectName(), "Stock");
    notifier.clear();
    QString notBuilt;
    for (const PageRegistration& reg : pageRegistry())
        if (!reg.factory && notBuilt.isEmpty())
            notBuilt = reg.caption;
    if (notBuilt.isEmpty())
        GTEST_SKIP() << "every page is built";
    // The request names the unbuilt page by its caption, as if the Stock page had asked for it.
    Q_EMIT window->page("Stock")->pageRequested({notBuilt, {}, {}});
    EXPECT_EQ(notifier.last(), kit::kNotAvailable);
    EXPECT_EQ(window->currentPage()->objectName(), "Stock");
    // Navigation stays off because the Stock page is still the current page.
    EXPECT_FALSE(navigationEnabled());
    clickExit();
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
}

// Chooses an entry of an open drop-down as a person does: the mouse goes to
// each sub-menu in turn and clicks the entry.
void chooseWithMouse(QMenu* menu, const QStringList& path)
{
    // For each text in the path, waits up to 3 s for the current menu to show and moves the cursor
    // onto the entry. An entry with a sub-menu becomes active and the walk continues in that
    // sub-menu; the last entry is clicked. A missing menu or entry ends the walk without a click.
    for (const QString& text : path) {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000))
            return;
        QAction* action = findAction(menu, {text});
        if (!action)
            return;
        const QPoint at = menu->actionGeometry(action).center();
        QCursor::setPos(menu->mapToGlobal(at));
        QCoreApplication::processEvents();
        if (!action->menu()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            return;
        }
        menu->setActiveAction(action);
        menu = action->menu();
    }
}

// On X11 a drop-down's menu grabs the pointer, and the window under it is not
// told that the pointer left: its button hears no Leave while its menu is
// open. Offscreen, this filter withholds those Leaves the same way.
class GrabbingPopups : public QObject {
public:
    // The filter sits on the application, so it sees the events of every object until it is
    // destroyed.
    GrabbingPopups() { qApp->installEventFilter(this); }
    ~GrabbingPopups() override { qApp->removeEventFilter(this); }
    // Returning true swallows the event. The && stops early, so menu() is only asked of tool
    // buttons named "dropDown", and only for Leave events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QToolButton*>(watched);
        return event->type() == QEvent::Leave && button && button->objectName() == "dropDown" &&
               button->menu()->isVisible();
    }
};

// For each kind of entry (page, notice, modal dialog, modal box), chooses it with the mouse and
// checks that the drop-down is left neither pressed nor hovered.
TEST_F(MainWindowTest, ADropDownLooksNormalAgainOnceAnEntryWasChosen)
{
    start(true);
    GrabbingPopups grabs;
    struct Choice {
        int menu;
        QStringList path;
    };
    const Choice choices[] = {
        {0, {"Inventory", "Department Setup"}}, // a page
        {1, {"User", "Logins"}},                // a page
        {2, {"GRV/Purchases"}},                 // the notice
        {3, {"Sales", "Summary"}},              // a modal dialog
        {4, {"View Log File"}},                 // a page
        {5, {"About"}},                         // a modal box
    };
    for (const Choice& c : choices) {
        QToolButton* button = window->dropDowns()[c.menu];
        SCOPED_TRACE((button->text() + " > " + c.path.join(" > ")).toStdString());
        // The cursor is placed on the button and the test waits until Qt has seen it there, so the
        // press is a real hover-then-press.
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->underMouse(); }, 2000));
        ModalCloser closer;
        // The choice is queued before the press because the press runs the menu until an entry is
        // chosen; the queued call runs inside that menu's loop.
        QTimer::singleShot(0, [button, &c] { chooseWithMouse(button->menu(), c.path); });
        // A drop-down opens its menu on the press and runs it until an entry is chosen.
        notifier.clear();
        QTest::mousePress(button, Qt::LeftButton);
        QTest::qWait(50);
        // Any page other than home means the entry opened a page.
        const bool shown = window->currentPage() != window->homePage();
        EXPECT_TRUE(shown || closer.closed > 0 || notifier.texts().contains(kit::kNotAvailable))
            << "the entry was not chosen";
        if (shown)
            clickExit();
        EXPECT_TRUE(navigationEnabled());
        // Three checks of the button's state: not down, not hovered, and the under-mouse attribute
        // cleared.
        EXPECT_FALSE(button->isDown());
        EXPECT_FALSE(button->underMouse());
        EXPECT_FALSE(button->testAttribute(Qt::WA_UnderMouse));
    }
    // Afterwards no drop-down, not only the ones used, is left down or hovered.
    for (QToolButton* b : window->dropDowns()) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_FALSE(b->isDown());
        EXPECT_FALSE(b->underMouse());
    }
}

// Both values run in one fixture; the second start() uses the same window.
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

// Group 3 is opened before start-up, so that group 0 afterwards shows start-up reset it.
TEST_F(MainWindowTest, StartUpShowsHomeWithLogoStatusAndTheFirstGroupOpen)
{
    window->sideBar()->setOpenGroup(3);
    start();
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_FALSE(window->homePage()->logo().isNull());
    EXPECT_EQ(window->sideBar()->openGroup(), 0);
    // The first status panel gives today's date as dd/MM/yyyy, for example 10/03/2024.
    EXPECT_EQ(window->statusPanel(0)->text(), "Date today is " + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(window->statusPanel(1)->text().isEmpty());
}

TEST_F(MainWindowTest, TheHomePageFiguresOpenTheirEntriesAndAreReadAgainOnReturn)
{
    QStringList ran;
    // The handler is replaced before start(), so clicking the re-order figure only records the
    // call.
    window->setCommand(Navigation::Cmd::report("TfrmReorderRep"),
                       [&](CommandContext&) { ran << "re-order"; });
    start(true);
    QCoreApplication::processEvents();
    DashboardView* dash = window->homePage()->dashboard();
    ASSERT_TRUE(dash->takings()->isVisible()) << "the figures are read once the home page shows";
    EXPECT_EQ(dash->reorder()->value()->text(), "0");

    QTest::mouseClick(dash->reorder(), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{"re-order"});
    EXPECT_EQ(window->currentPage(), window->homePage());

    // The suppliers figure opens a page, so the home page with its figures is now behind it.
    QTest::mouseClick(dash->suppliers(), Qt::LeftButton);
    EXPECT_EQ(window->currentPage()->objectName(), "GRV Payment");
    EXPECT_FALSE(navigationEnabled());
    // A figure of the page left behind cannot be clicked meanwhile; on return it is read again.
    dm->DBConnect().exec("update Stock set StkLowLevel = 5, StkLevel = 1");
    // The click on the hidden home page's figure runs nothing; ran stays at its one entry.
    QTest::mouseClick(dash->reorder(), Qt::LeftButton);
    EXPECT_EQ(ran.size(), 1);
    clickExit();
    EXPECT_EQ(window->currentPage(), window->homePage());
    QCoreApplication::processEvents();
    EXPECT_EQ(dash->reorder()->value()->text(), "2");

    QTest::mouseClick(dash->debtors(), Qt::LeftButton);
    EXPECT_EQ(window->currentPage()->objectName(), "DebtorPayment");
}

TEST_F(MainWindowTest, TheLogoSavedOnTheParametersPageShowsAtOnce)
{
    start();
    // A 30 by 12 red image saved as PNG; after Save the home logo must have exactly that size and
    // colour.
    QImage red(30, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    window->showPage("Parameters");
    auto* page = qobject_cast<ParametersPage*>(window->currentPage());
    ASSERT_TRUE(page);
    page->logic().setLogo(png);
    QPushButton* save = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == "Save")
            save = b;
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_EQ(window->homePage()->logo().size(), QSize(30, 12));
    EXPECT_EQ(window->homePage()->logo().pixelColor(5, 5), QColor(Qt::red));
}

// The relauncher is swapped for a counter that returns true, and the saved one is put back right
// after the emit.
TEST_F(MainWindowTest, AfterARestoreTheProgramStartsAgainAndThisRunEnds)
{
    start();
    int launched = 0;
    const auto saved = programRelauncher();
    programRelauncher() = [&launched] { return ++launched > 0; };
    window->showPage("RestoreDB");
    auto* page = qobject_cast<RestorePage*>(window->currentPage());
    ASSERT_TRUE(page);
    Q_EMIT page->restartRequested();
    programRelauncher() = saved;
    EXPECT_EQ(launched, 1);
    EXPECT_FALSE(window->isVisible());
    // A restart ends the run without the "are you sure" question.
    EXPECT_TRUE(notifier.texts().isEmpty()); // no closing question
}

// aboutToShow is emitted directly for each of the six drop-downs, and each one opens the side-bar
// group with the same index.
TEST_F(MainWindowTest, OpeningADropDownOpensTheSideBarGroupOfTheSamePlace)
{
    start();
    for (int i = 0; i < 6; ++i) {
        QMenu* menu = window->dropDowns()[i]->menu();
        Q_EMIT menu->aboutToShow();
        EXPECT_EQ(window->sideBar()->openGroup(), i);
    }
}

// Answering no keeps the window and the connection. Answering yes closes and disconnects, and
// after reconnecting, a count of 0 shows the insert of the open transaction was rolled back.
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

// The close button commits the open transaction before it asks, so the row stays (count 1) even
// though the answer no keeps the window open.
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

// The same handler runs from the drop-down and from the side bar, so 2 calls. Then three different
// misses each give one notice: an id without a handler, an entry without any action, and an
// unknown report.
TEST_F(MainWindowTest, CommandsRunTheirHandlerAndUnknownOnesGiveTheNotice)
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
    EXPECT_TRUE(notifier.messages.isEmpty());
    window->runAction(NavAction::command(QStringLiteral("noSuchCommand")));    // no handler
    findAction(dropDownMenu("Purchases"), {"Returns/Credit Note"})->trigger(); // no action at all
    window->runAction(NavAction::command(Navigation::Cmd::report("TfrmNoSuchReport")));
    EXPECT_EQ(notifier.texts(), QStringList(3, kit::kNotAvailable));
    EXPECT_EQ(window->currentPage(), window->homePage());
    EXPECT_TRUE(navigationEnabled());
}

// No leaves the station logged in (1); yes sets it to 0 and says "Logins cleared".
TEST_F(MainWindowTest, ClearPosLoginsAsksFirstAndFreesTheStations)
{
    start();
    dm->DBConnect().exec("insert into PosCfg (PosStn, LoggedIn) values ('1', 1)");
    notifier.answers = {false};
    findAction(dropDownMenu("System"), {"Clear POS logins"})->trigger();
    EXPECT_EQ(dm->DBConnect().scalar("select LoggedIn from PosCfg").toInt(), 1);
    notifier.answers = {true};
    findAction(dropDownMenu("System"), {"Clear POS logins"})->trigger();
    EXPECT_EQ(dm->DBConnect().scalar("select LoggedIn from PosCfg").toInt(), 0);
    EXPECT_EQ(notifier.last(), "Logins cleared");
    EXPECT_EQ(window->currentPage(), window->homePage());
}

// Without a BackupFolder in System only a message is given. With one, a wait notice is shown and
// then closed, and exactly one file matching the backup name pattern is written.
TEST_F(MainWindowTest, BackupDataWritesIntoTheSavedFolderAndGivesTheNavigationBack)
{
    start();
    findAction(dropDownMenu("System"), {"Database", "Backup Data"})->trigger();
    EXPECT_EQ(notifier.texts(), QStringList({"The backup path has not been set"}));
    QTemporaryDir folder;
    dm->DBConnect().exec("update System set BackupFolder = :f", {{"f", folder.path()}});
    notifier.clear();
    findAction(dropDownMenu("System"), {"Database", "Backup Data"})->trigger();
    EXPECT_TRUE(notifier.texts().isEmpty());
    EXPECT_EQ(notifier.waitNotices, QStringList({"Database backup in progress", "<closed>"}));
    const QStringList files = QDir(folder.path()).entryList({"Brinvolt DbBakup *.bak"}, QDir::Files);
    EXPECT_EQ(files.size(), 1);
    EXPECT_TRUE(navigationEnabled());
}

// Every command id of both navigation trees.
void collectCommands(const std::vector<NavEntry>& entries, QStringList& out)
{
    // Unlike collectLeaves, every entry is visited, hidden ones and their children included, and
    // any entry with a command counts, whether or not it has children.
    for (const NavEntry& e : entries) {
        if (e.action.kind == NavAction::Kind::Command)
            out << e.action.target;
        collectCommands(e.children, out);
    }
}

// Every catalogued report needs a handler. A report chosen through a selection dialog (any
// selection other than None or Account), unless it is launched from a page, also needs a menu
// entry.
TEST_F(MainWindowTest, EveryReportChosenInADialogHasAMenuEntryThatLaunchesIt)
{
    QStringList commands;
    for (const auto* tree : {&Navigation::topMenus(), &Navigation::sideBar()})
        for (const NavGroup& g : *tree)
            collectCommands(g.entries, commands);
    const QHash<QString, CommandHandler> handlers = commandRegistry();
    // Launched from a page of its own: the stock list's "Print a Stock List" (tested with that page).
    const QStringList fromAPage{Navigation::Cmd::report(QStringLiteral("TfrmItemList"))};
    for (const ReportEntry& e : ReportCatalog::all()) {
        const QString id = Navigation::Cmd::report(e.id());
        EXPECT_TRUE(handlers.contains(id)) << id.toStdString();
        if (e.selection != SelectionKind::None && e.selection != SelectionKind::Account &&
            !fromAPage.contains(id)) {
            EXPECT_TRUE(commands.contains(id)) << id.toStdString() << " has no menu entry";
        }
    }

    // Sales > Summary: the date-range dialog of the invoice summary; Cancel prints nothing.
    start();
    QString caption;
    // The queued call runs inside the dialog's exec(). An ASSERT failure there only returns from
    // the lambda.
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

// Needs no start(): group 3's entries are checked straight from the tree, with "-" standing for a
// spacer.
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

// The Report menu's End of Day entries and the side bar's End of Day pop-up
// open the reprint dialog of their type over the window.
TEST_F(MainWindowTest, TheEndOfDayEntriesOpenTheReprintOfTheirType)
{
    // Each End of Day entry, from the Reports menu or from the side bar's pop-up, must open the
    // reprint dialog with the caption of its type.
    start();
    const struct {
        bool menu;
        QStringList path;
        const char* caption;
    } entries[] = {
        {true, {"End of Day", "Reprint Cashup"}, "Re-Print Cashups"},
        {true, {"End of Day", "Reprint Pos X-Reading"}, "Re-Print POS X-Report"},
        {true, {"End of Day", "Reprint Day End"}, "Re-Print DAY-End Report"},
        {false, {"Reprint Cashup"}, "Re-Print Cashups"},
        {false, {"Reprint Pos X-Reading"}, "Re-Print POS X-Report"},
        {false, {"Reprint Day End"}, "Re-Print DAY-End Report"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE((QString(e.menu ? "menu: " : "pop-up: ") + e.path.join(" > ")).toStdString());
        QString caption;
        // Queued before trigger(), so it runs inside the dialog's loop, records the caption and
        // rejects the dialog.
        QTimer::singleShot(0, [&caption] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "TfrmPrintDailys");
            caption = dialog->windowTitle();
            qobject_cast<QDialog*>(dialog)->reject();
        });
        QAction* action = e.menu ? findAction(dropDownMenu("Reports"), e.path)
                                 : findAction(window->sideBar()->popup(3, "End of Day"), e.path);
        ASSERT_NE(action, nullptr);
        notifier.clear();
        action->trigger();
        EXPECT_EQ(caption, e.caption);
        // Opening the reprint dialog gives no notice and leaves the navigation on.
        EXPECT_TRUE(notifier.messages.isEmpty());
        EXPECT_TRUE(navigationEnabled());
    }
}

} // namespace
