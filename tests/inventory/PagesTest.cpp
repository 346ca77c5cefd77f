/*
 * Drives the inventory pages as real widgets, with key clicks, mouse clicks, drags and wheel
 * events, against a database seeded with department FOOD, items A1, B2 and C3, and three
 * print-section names. Every page is built on one PageContext made in SetUp from the data module,
 * the notifier and the fixture's RunValues, so a test changes rights or the price mode and the
 * page applies them when it enters. Confirmations are answered from notifier.answers in order, or
 * from notifier.defaultAnswer, and the last message is compared as text. QAbstractItemModelTester
 * watches the grid models while rows change. Page switching is imitated by connecting
 * pageRequested to the matching page's openFor.
 */
#include "inventory/DepartmentPage.h"
#include "inventory/EditStockPage.h"
#include "inventory/GroupedRows.h"
#include "inventory/ModifiersPage.h"
#include "inventory/SpecialsPage.h"
#include "inventory/StockGroupPage.h"
#include "inventory/StockPage.h"
#include "inventory/StockPricePage.h"
#include "InventoryFixture.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

using Tester = QAbstractItemModelTester;

class PagesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDept("FOOD");
        addItem({"A1", "COMBO MEAL"});
        addItem({"B2", "BURGER"});
        addItem({"C3", "BREAD"});
        // Names the first, second and sixth print sections so the grid header tooltips and the
        // editor's section boxes can be checked against them.
        db().exec("update System set Printer1 = 'KITCHEN', Printer2 = 'BAR', Printer6 = 'PATIO'");
        // The context is made after the seed rows are written. Because it carries run, later
        // changes to the fixture's rights or price mode reach every page built on it.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    // Drops the source grid's current row onto the target as a drag would end.
    static void dropOnto(kit::DataGrid* source, kit::DataGrid* target)
    {
        // The mime data is what the source model gives for column 0 of its current dataset row,
        // which is what a real drag from that row would carry.
        const QModelIndex from = source->model()->index(source->dataset()->recNo(), 0);
        std::unique_ptr<QMimeData> mime(source->model()->mimeData({from}));
        const QPointF at = target->viewport()->rect().center();
        // The drag-enter must be accepted before the drop is sent, the same order Qt uses in a
        // real drag. A viewport that refuses the enter would never see the drop.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // Returns the centre of the cell in viewport coordinates, which is where the QTest mouse
    // events sent to the viewport take their position.
    static QPoint cellCentre(kit::DataGrid* g, int row, int col)
    {
        return g->visualRect(g->model()->index(row, col)).center();
    }

    std::unique_ptr<PageContext> ctx;
};

TEST_P(PagesTest, TheCodeFieldTakesLettersDigitsAndDashOnlyInUpperCase)
{
    EditStockPage page(*ctx);
    ASSERT_TRUE(page.startNew());
    QLineEdit* code = page.codeEdit();
    EXPECT_TRUE(code->isEnabled());
    // Lower case is raised, and the slash and the space are refused, so typing ab, /, space and -1
    // gives AB-1.
    QTest::keyClicks(code, "ab");
    QTest::keyClick(code, '/');
    QTest::keyClick(code, ' ');
    QTest::keyClicks(code, "-1");
    EXPECT_EQ(code->text(), "AB-1");
    // The typed code reaches the item row at once, before any save.
    EXPECT_EQ(page.logic().item().field("StkCode").asString(), "AB-1");
    QTest::keyClicks(code, "234567890"); // at most 10 characters
    // AB-1 plus 234567890 would be 13 characters. The last three are refused, which leaves
    // AB-1234567.
    EXPECT_EQ(code->text(), "AB-1234567");
    QTest::keyClicks(page.descriptionEdit(), "Cheese roll");
    // The description is raised to upper case as well, but it has no character filter.
    EXPECT_EQ(page.logic().item().field("StkDesc").asString(), "CHEESE ROLL");
}

TEST_P(PagesTest, EnterMovesToTheNextFieldAndShiftEnterBack)
{
    EditStockPage page(*ctx);
    // The page is shown and made active so that key clicks move real keyboard focus.
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(page.startNew());
    ASSERT_TRUE(page.codeEdit()->hasFocus());
    QTest::keyClick(page.codeEdit(), Qt::Key_Return);
    EXPECT_FALSE(page.codeEdit()->hasFocus());
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    // Shift+Return goes back from whichever widget took focus to the code field.
    QTest::keyClick(next, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(page.codeEdit()->hasFocus());
    page.tabs()->setCurrentIndex(StockEditor::PriceTab);
    EXPECT_TRUE(page.lowLevelEdit()->hasFocus()); // the price tab starts on "Reorder Level"
}

TEST_P(PagesTest, DoubleClickOnTheListOpensTheEditor)
{
    StockPage list(*ctx);
    EditStockPage editor(*ctx);
    StockGroupPage combos(*ctx);
    // Holds the page whose openFor accepted the last request, or null before any request.
    Page* shown = nullptr;
    // What the main window does with a page's request for another page.
    for (Page* from : std::initializer_list<Page*>{&list, &editor, &combos})
        QObject::connect(from, &Page::pageRequested, [&](const PageRequest& r) {
            // A request goes to the page whose objectName matches its page, and counts only if
            // openFor accepts it.
            for (Page* to : std::initializer_list<Page*>{&list, &editor, &combos})
                if (to->objectName() == r.page && to->openFor(r))
                    shown = to;
        });
    list.resize(900, 600);
    list.show();
    list.enter();
    // From here on, the tester treats any breach of the model rules by the list model as fatal.
    Tester tester(list.grid()->model(), Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(list.grid()->model()->rowCount(), 3);
    ASSERT_TRUE(list.logic().items().locate("StkCode", "B2"));
    const int row = list.logic().items().recNo();
    // The single click makes B2's row current before the double click opens it.
    QTest::mouseClick(list.grid()->viewport(), Qt::LeftButton, {}, cellCentre(list.grid(), row, 1));
    QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {}, cellCentre(list.grid(), row, 1));
    ASSERT_EQ(shown, &editor);
    // The editor opens on the existing row in Edit state, with the code and level fields locked.
    EXPECT_EQ(editor.logic().item().state(), Dataset::State::Edit);
    EXPECT_EQ(editor.descriptionEdit()->text(), "BURGER");
    EXPECT_FALSE(editor.codeEdit()->isEnabled());
    EXPECT_FALSE(editor.levelEdit()->isEnabled());

    // Exit without changes of one's own: "Changes not saved" (the level-1 defaults), No, back to the list
    notifier.answers = {false};
    editor.exitButton()->click();
    EXPECT_EQ(shown, &list);
    EXPECT_EQ(list.grid()->model()->rowCount(), 3);
}

// In a list longer than a page the grid reads on as it is scrolled, and the
// item edited far down stays current when the editor goes back to the list.
TEST_P(PagesTest, TheListReadsOnWhenScrolledAndStaysOnTheItemEditedFarDown)
{
    // Adds 2 × kPageRows items, X1, X2 and so on, through a recursive query, so the list holds
    // more than one page of rows.
    VERIFY_SQL(
        db().exec(QStringLiteral(
                      "insert into Stock (StkCode, StkDesc, StkDept, StkRetail, StkMode, StkCost, StkPrice1) "
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                      "select 'X' || i, 'ITEM ' || i, 'FOOD', 1, 'Retail', 1, 2 from n"),
                  {{"count", StockList::kPageRows * 2}}));
    StockPage list(*ctx);
    EditStockPage editor(*ctx);
    for (Page* from : std::initializer_list<Page*>{&list, &editor})
        QObject::connect(from, &Page::pageRequested, [&](const PageRequest& r) {
            for (Page* to : std::initializer_list<Page*>{&list, &editor})
                if (to->objectName() == r.page)
                    to->openFor(r);
        });
    QAbstractItemModel* model = list.grid()->model();
    Tester tester(model, Tester::FailureReportingMode::Fatal); // before the rows: it reads on by itself
    list.resize(900, 600);
    list.show();
    list.enter();
    // The first read stops after one page, even though the table holds more rows.
    ASSERT_EQ(model->rowCount(), StockList::kPageRows);
    list.grid()->scrollToBottom();
    // Processing events lets the grid ask the model for more rows after the scroll.
    QCoreApplication::processEvents();
    EXPECT_GT(model->rowCount(), StockList::kPageRows);

    // A code that lies past the first page of rows.
    const QString far = QStringLiteral("X%1").arg(StockList::kPageRows + 150);
    VERIFY_SQL(ASSERT_TRUE(list.logic().items().locate("StkCode", far)));
    // requestEditItem asks for the editor through pageRequested, which the connection above passes
    // to the editor's openFor.
    list.requestEditItem();
    ASSERT_EQ(editor.logic().item().state(), Dataset::State::Edit);
    editor.descriptionEdit()->clear();
    QTest::keyClicks(editor.descriptionEdit(), "CHANGED FAR DOWN");
    // Every confirmation from here on is answered Yes.
    notifier.defaultAnswer = true;
    editor.saveButton()->click();
    EXPECT_EQ(count("select count(*) from Stock where StkDesc = 'CHANGED FAR DOWN'"), 1);

    Dataset& items = list.logic().items();
    // After the save, the list is still open and still on the far item, the grid's current row is
    // at the same place, and the new description is shown.
    ASSERT_TRUE(items.isOpen());
    EXPECT_EQ(items.field("StkCode").asString(), far);
    EXPECT_EQ(list.grid()->currentIndex().row(), items.recNo());
    EXPECT_EQ(model->data(model->index(items.recNo(), 1)).toString(), "CHANGED FAR DOWN");
}

TEST_P(PagesTest, TheSearchBoxRestartsThe200msTimerAndFilters)
{
    StockPage list(*ctx);
    list.enter();
    EXPECT_EQ(list.searchTimer()->interval(), 200);
    // Each key restarts the 200 ms timer, so it is still running after the last key.
    QTest::keyClicks(list.searchBox(), "bre");
    EXPECT_TRUE(list.searchTimer()->isActive());
    QSignalSpy fired(list.searchTimer(), &kit::SearchTimer::fired);
    // Waits up to two seconds for the timer to fire once.
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_FALSE(list.searchTimer()->isActive());
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
    // The search text goes into the statement as a bound parameter wrapped in % on both sides, in
    // the case it was typed.
    EXPECT_EQ(list.logic().lastStatement().params.value("search").toString(), "%bre%");
    // A filter button also restarts the timer. runSearch runs the search at once instead of
    // waiting for it.
    list.filterButton(StockFilter::Purchase)->click();
    EXPECT_TRUE(list.searchTimer()->isActive());
    list.runSearch();
    EXPECT_EQ(list.grid()->model()->rowCount(), 0); // the bread is no purchase item
    db().exec("update Stock set StkPurch = 1 where StkCode = 'C3'");
    // runSearch reads the table again, so C3's new purchase flag is seen, while the search text
    // stays bre.
    list.runSearch();
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
    EXPECT_EQ(list.logic().lastStatement().params.value("search").toString(), "%bre%");
}

// The item list is the inventory's own: the editor works on its rows in
// place, and no other page rewrites its statement or moves it.
TEST_P(PagesTest, TheItemListKeepsItsRowsAndStatementWhileOtherPagesWork)
{
    // A second burger, so the search keeps two rows and the check can hold B3 as the current row.
    addItem({"B3", "BURGER DELUXE"});
    StockPage list(*ctx);
    list.enter();
    list.searchBox()->setText("burger");
    list.runSearch();
    Dataset& items = list.logic().items();
    ASSERT_EQ(items.recordCount(), 2);
    ASSERT_TRUE(items.locate("StkCode", "B3"));
    const QString sql = items.sql();
    const Params params = items.params();
    // Checks that the list's statement, parameters, row count, current row and grid are as they
    // were. SCOPED_TRACE names the stage if a check fails.
    auto unchanged = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(items.isOpen());
        EXPECT_EQ(items.sql(), sql);
        EXPECT_EQ(items.params(), params);
        EXPECT_EQ(items.recordCount(), 2);
        EXPECT_EQ(items.field("StkCode").asString(), "B3");
        EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    };

    EditStockPage editor(*ctx);
    ASSERT_TRUE(editor.startEdit());
    EXPECT_EQ(&editor.logic().item(), &items); // edited in place
    EXPECT_EQ(editor.descriptionEdit()->text(), "BURGER DELUXE");
    ASSERT_TRUE(editor.startNew()); // a new row in the list while it is typed
    EXPECT_EQ(items.recordCount(), 3);
    // The unsaved-changes question is answered No, exitEditor still returns true, and the list is
    // back to its 2 rows.
    notifier.answers = {false};
    EXPECT_TRUE(editor.logic().exitEditor());
    // startNew moved the cursor to the new row, so B3 is located again before the check.
    ASSERT_TRUE(items.locate("StkCode", "B3"));
    unchanged("the item editor");

    // Entering and leaving each of these pages must leave the item list as it was.
    DepartmentPage depts(*ctx);
    depts.enter();
    depts.leave();
    ModifiersPage mods(*ctx);
    mods.enter();
    mods.leave();
    StockGroupPage combos(*ctx);
    ASSERT_TRUE(combos.open(false));
    ASSERT_TRUE(combos.logic().masters().locate("StkCode", "A1"));
    combos.leave();
    unchanged("the departments, instructions and combos pages");
}

TEST_P(PagesTest, ListButtonsFollowTheRightsAndTheList)
{
    struct Case {
        int right; // -1: all rights
        bool empty;
        bool add, edit, del, print;
    };
    // Taking away one right disables only its own button. An empty list disables edit, delete and
    // print but keeps add.
    const QList<Case> cases{{-1, false, true, true, true, true},
                            {RunValues::kRAdd, false, false, true, true, true},
                            {RunValues::kREdit, false, true, false, true, true},
                            {RunValues::kRDel, false, true, true, false, true},
                            {RunValues::kRPrnt, false, true, true, true, false},
                            {-1, true, true, false, false, false}};
    StockPage list(*ctx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        // All rights are restored before each case, so only that case's right is missing.
        run.rights.fill(true);
        if (c.right >= 0)
            run.rights[c.right] = false;
        // A search text that matches nothing gives the empty list. enter applies both the rights
        // and the search.
        list.searchBox()->setText(c.empty ? "nothing like this" : "");
        list.enter();
        EXPECT_EQ(list.addButton()->isEnabled(), c.add);
        EXPECT_EQ(list.editButton()->isEnabled(), c.edit);
        EXPECT_EQ(list.deleteButton()->isEnabled(), c.del);
        EXPECT_EQ(list.printButton()->isEnabled(), c.print);
    }
}

TEST_P(PagesTest, PriceModeAndPrintSectionNamesShapeTheListAndTheEditor)
{
    // Mode 0 shows one retail price and mode 1 three prices, in both the list and the editor.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        run.retailPriceMode = mode;
        StockPage list(*ctx);
        list.enter();
        QAbstractItemModel* m = list.grid()->model();
        QStringList heads;
        for (int c = 0; c < m->columnCount(); ++c)
            heads << m->headerData(c, Qt::Horizontal).toString();
        // Columns 0 to 4 are fixed. Columns 5 to 10 are the six print sections, and the tail
        // depends on the price mode.
        EXPECT_EQ(heads.mid(0, 5), QStringList({"Code", "Description", "Department", "Level", "Cost"}));
        EXPECT_EQ(heads.mid(5, 6), QStringList({"Pr1", "Pr2", "Pr3", "Pr4", "Pr5", "Pr6"}));
        EXPECT_EQ(heads.mid(11),
                  mode == 1 ? QStringList({"Price 1", "Price 2", "Price 3"}) : QStringList({"Retail"}));
        // The section tooltips are the System printer names: column 5 is Printer1 (KITCHEN) and
        // column 10 is Printer6 (PATIO).
        EXPECT_EQ(m->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(), "KITCHEN");
        EXPECT_EQ(m->headerData(10, Qt::Horizontal, Qt::ToolTipRole).toString(), "PATIO");

        EditStockPage editor(*ctx);
        ASSERT_TRUE(editor.startNew());
        EXPECT_EQ(editor.singlePriceLayout()->isHidden(), mode == 1);
        EXPECT_EQ(editor.matrixPriceLayout()->isHidden(), mode != 1);
        // Section boxes count from 0, so box 1 carries Printer2, BAR.
        EXPECT_EQ(editor.printSectionBox(1)->text(), "BAR");
        // Whichever price edit the mode shows, the typed 4.5 lands in StkPrice1.
        QLineEdit* price = mode == 1 ? editor.matrixPriceEdit() : editor.priceEdit();
        price->selectAll();
        QTest::keyClicks(price, "4.5");
        EXPECT_DOUBLE_EQ(editor.logic().item().field("StkPrice1").asFloat(), 4.5);
        // The new row is dropped before the next mode builds fresh pages.
        editor.logic().exitEditor();
    }
}

TEST_P(PagesTest, ARefusedSaveShowsTheTabOfTheField)
{
    EditStockPage editor(*ctx);
    ASSERT_TRUE(editor.startNew());
    QTest::keyClicks(editor.codeEdit(), "N1");
    QTest::keyClicks(editor.descriptionEdit(), "NEW");
    editor.departmentBox()->setCurrentIndex(0);
    // The cost edit is emptied, and the row's cost is then set to null, so the save check finds no
    // cost.
    editor.costEdit()->clear();
    QTest::keyClick(editor.costEdit(), Qt::Key_Backspace);
    editor.logic().item().setValue("StkCost", QVariant());
    editor.saveButton()->click();
    EXPECT_EQ(notifier.last(), "Please enter a Cost Price");
    // The refusal switches to the price tab, where the cost field is.
    EXPECT_EQ(editor.tabs()->currentIndex(), int(StockEditor::PriceTab));
    // With a cost of 2, the save goes through.
    QTest::keyClicks(editor.costEdit(), "2");
    editor.saveButton()->click();
    EXPECT_EQ(notifier.last(), "Information saved");
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'N1'"), 1);
    EXPECT_EQ(editor.codeEdit()->text(), ""); // ready for the next item
    // After the save, the editor is back on the item tab for the next item.
    EXPECT_EQ(editor.tabs()->currentIndex(), int(StockEditor::ItemTab));
}

// Both price layouts edit the retail price: a refusal focuses the one shown.
TEST_P(PagesTest, ARefusedSaveFocusesTheFieldInTheLayoutShown)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        run.retailPriceMode = mode;
        EditStockPage editor(*ctx);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_TRUE(editor.startNew());
        // A new item starts with focus on the code field.
        EXPECT_EQ(QApplication::focusWidget(), editor.codeEdit());
        QTest::keyClicks(editor.codeEdit(), "P1");
        QTest::keyClicks(editor.descriptionEdit(), "PIE");
        editor.departmentBox()->setCurrentIndex(0);
        // Only the retail price is emptied, in the row itself.
        editor.logic().item().setValue("StkPrice1", QVariant());
        editor.saveButton()->click();
        EXPECT_EQ(notifier.last(), "Please enter a Retail Price");
        EXPECT_EQ(editor.tabs()->currentIndex(), int(StockEditor::PriceTab));
        EXPECT_EQ(QApplication::focusWidget(), mode == 1 ? editor.matrixPriceEdit() : editor.priceEdit());
        notifier.answers = {false};
        // The new row is discarded so the next mode starts with no pending row.
        EXPECT_TRUE(editor.logic().exitEditor());
    }
}

TEST_P(PagesTest, DraggingAnAvailableItemOntoTheLinksLinksIt)
{
    StockGroupPage page(*ctx);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(page.open(false));
    // Testers on all three grids treat any breach of the model rules as fatal while rows are
    // linked and removed.
    Tester t1(page.mastersGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester t2(page.linksGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester t3(page.availableGrid()->model(), Tester::FailureReportingMode::Fatal);
    ASSERT_TRUE(page.logic().masters().locate("StkCode", "A1"));
    // With A1 as master, two of the three items are available, C3 among them.
    EXPECT_EQ(page.availableGrid()->model()->rowCount(), 2);
    ASSERT_TRUE(page.logic().available().locate("StkCode", "C3"));
    dropOnto(page.availableGrid(), page.linksGrid());
    // The drop links C3 under A1 with quantity 1, shown as 1.00, and takes C3 off the available
    // list.
    EXPECT_EQ(count("select count(*) from StockSlave where StkSlvMaster = 'A1' and StkSlvCode = 'C3'"), 1);
    EXPECT_EQ(page.linksGrid()->model()->rowCount(), 1);
    EXPECT_EQ(page.linksGrid()->model()->index(0, 1).data().toString(), "BREAD");
    EXPECT_EQ(page.linksGrid()->model()->index(0, 2).data().toString(), "1.00");
    EXPECT_EQ(page.availableGrid()->model()->rowCount(), 1);
    EXPECT_EQ(notifier.messages.value(0).kind, NotifyKind::Confirmation); // the mode notice

    // a drop that did not come from a grid is refused
    QMimeData text;
    // Plain text is refused even when it names a real code.
    text.setText("C3");
    QDropEvent foreign(page.linksGrid()->viewport()->rect().center(), Qt::CopyAction, &text, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(page.linksGrid()->viewport(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
    EXPECT_EQ(count("select count(*) from StockSlave"), 1);

    // quantity through the grid, deleted through its button column
    QAbstractItemModel* links = page.linksGrid()->model();
    // Only the quantity column is editable, and setData writes the new quantity to the table at
    // once.
    EXPECT_TRUE(links->flags(links->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(links->flags(links->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(links->setData(links->index(0, 2), 2.25));
    EXPECT_DOUBLE_EQ(db().scalar("select StkSlvQty from StockSlave").toDouble(), 2.25);
    notifier.answers = {true};
    // A click in the delete column, confirmed Yes, removes the link.
    QTest::mouseClick(page.linksGrid()->viewport(), Qt::LeftButton, {},
                      cellCentre(page.linksGrid(), 0, page.linksGrid()->deleteColumn()));
    EXPECT_EQ(count("select count(*) from StockSlave"), 0);

    // a master change reloads the lists; Exit goes where the page was opened from
    ASSERT_TRUE(page.logic().masters().locate("StkCode", "B2"));
    // With B2 as master, the lists are read again and two items are available once more.
    EXPECT_EQ(page.availableGrid()->model()->rowCount(), 2);
    QSignalSpy home(&page, &Page::exitRequested);
    QSignalSpy toList(&page, &Page::pageRequested);
    // The first QPushButton the page finds is the one clicked. Because the page was opened
    // directly, it asks to go home and requests no other page.
    page.findChild<QPushButton*>()->click();
    EXPECT_EQ(home.size(), 1);
    EXPECT_EQ(toList.size(), 0);
}

TEST_P(PagesTest, DroppingAGroupOnTheItemsListLinksItAndTheButtonUnlinks)
{
    // Two groups, inserted directly, for the editor's available list.
    db().exec("insert into ModHead (ModName) values ('SAUCES')");
    db().exec("insert into ModHead (ModName) values ('SIDES')");
    StockPage list(*ctx);
    list.enter();
    ASSERT_TRUE(list.logic().items().locate("StkCode", "B2"));
    EditStockPage editor(*ctx);
    editor.resize(900, 600);
    editor.show();
    // B2 is current in the list, so startEdit edits B2.
    ASSERT_TRUE(editor.startEdit());
    editor.tabs()->setCurrentIndex(StockEditor::InstructionsTab);
    Tester t1(editor.availableGroups()->model(), Tester::FailureReportingMode::Fatal);
    Tester t2(editor.selectedGroups()->model(), Tester::FailureReportingMode::Fatal);
    Tester t3(editor.recipeGrid()->model(), Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(editor.availableGroups()->model()->rowCount(), 2);
    // The first available group is made current so that it is the one dragged.
    editor.availableGroups()->dataset()->first();
    dropOnto(editor.availableGroups(), editor.selectedGroups());
    // The drop writes one Popups row for B2 and moves the group from the available grid to the
    // selected one.
    EXPECT_EQ(count("select count(*) from Popups where PopStock = 'B2'"), 1);
    EXPECT_EQ(editor.selectedGroups()->model()->rowCount(), 1);
    EXPECT_EQ(editor.availableGroups()->model()->rowCount(), 1);
    notifier.answers = {true};
    // A click in the delete column, confirmed Yes, unlinks the group and makes it available again.
    QTest::mouseClick(editor.selectedGroups()->viewport(), Qt::LeftButton, {},
                      cellCentre(editor.selectedGroups(), 0, editor.selectedGroups()->deleteColumn()));
    EXPECT_EQ(count("select count(*) from Popups"), 0);
    EXPECT_EQ(editor.availableGroups()->model()->rowCount(), 2);
}

TEST_P(PagesTest, TheRecipeTabListsTheLinesAndTheirTotal)
{
    // Two recipe lines under A1, costing 5.00 and 7.50.
    addRecipeLine("A1", "B2", 5.00);
    addRecipeLine("A1", "C3", 7.50);
    StockPage list(*ctx);
    list.enter();
    ASSERT_TRUE(list.logic().items().locate("StkCode", "A1"));
    EditStockPage editor(*ctx);
    ASSERT_TRUE(editor.startEdit());
    QAbstractItemModel* m = editor.recipeGrid()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Qty Req");
    // The required quantity is shown but cannot be edited here.
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // The total is the sum of the line costs, 5.00 + 7.50 = 12.50, written with two decimals.
    EXPECT_EQ(editor.recipeTotal()->text(), "Total: 12.50");
}

TEST_P(PagesTest, DepartmentAndInstructionGridsEditInPlace)
{
    DepartmentPage depts(*ctx);
    depts.resize(600, 400);
    depts.show();
    depts.enter();
    Tester t(depts.grid()->model(), Tester::FailureReportingMode::Fatal);
    QAbstractItemModel* m = depts.grid()->model();
    // The single seeded department is renamed in the grid, and the lower-case text is stored in
    // upper case.
    EXPECT_TRUE(m->setData(m->index(0, 0), "food hall"));
    depts.addButton()->click();
    // Add starts a second, blank row, and by then the renamed row is in the table.
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(db().scalar("select DeptName from Dept").toString(), "FOOD HALL");
    notifier.answers = {true};
    QTest::mouseClick(depts.grid()->viewport(), Qt::LeftButton, {},
                      cellCentre(depts.grid(), 0, depts.grid()->deleteColumn()));
    // Deleting row 0 with Yes leaves no department, because the blank row was never written.
    EXPECT_EQ(count("select count(*) from Dept"), 0);
    depts.leave();

    ModifiersPage mods(*ctx);
    mods.enter();
    Tester t2(mods.groupsGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester t3(mods.instructionsGrid()->model(), Tester::FailureReportingMode::Fatal);
    QAbstractItemModel* g = mods.groupsGrid()->model();
    QAbstractItemModel* i = mods.instructionsGrid()->model();
    // With no groups, the instruction grid starts on a blank row whose charge shows as 0.00.
    EXPECT_EQ(i->index(0, 1).data().toString(), "0.00");
    // A group name and an instruction are typed into the blank rows. Leaving the page writes both,
    // with the instruction under the new group.
    EXPECT_TRUE(g->setData(g->index(0, 0), "DRESSING"));
    EXPECT_TRUE(i->setData(i->index(0, 0), "NO SALT"));
    mods.leave();
    EXPECT_EQ(count("select count(*) from ModDets where ModHead = (select max(ModID) from ModHead)"), 1);

    GlobalInstructionsPage global(*ctx);
    global.enter();
    Tester t4(global.grid()->model(), Tester::FailureReportingMode::Fatal);
    QAbstractItemModel* gi = global.grid()->model();
    // The same applies to a global instruction: by the time the page is left, the blank row's edit
    // is in the table.
    EXPECT_TRUE(gi->setData(gi->index(0, 0), "TAKE AWAY"));
    global.leave();
    EXPECT_EQ(count("select count(*) from GenInstruct"), 1);
}

TEST_P(PagesTest, EnterInADepartmentCellSavesTheRowAndStartsABlankOne)
{
    DepartmentPage depts(*ctx);
    depts.resize(600, 400);
    depts.show();
    depts.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&depts));
    depts.enter();
    depts.addButton()->click(); // the cursor is in the new row's name
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, "bar food");
    // Return is the key that saves the row and starts a blank one.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits the cell after the key
    QCoreApplication::processEvents();
    EXPECT_EQ(count("select count(*) from Dept where DeptName = 'BAR FOOD'"), 1);
    // There are three rows: FOOD, BAR FOOD and the new blank row, in Insert state.
    EXPECT_EQ(depts.grid()->model()->rowCount(), 3);
    EXPECT_EQ(depts.logic().depts().state(), Dataset::State::Insert);
    depts.leave(); // the blank row is dropped
    // Only FOOD and BAR FOOD are in the table.
    EXPECT_EQ(count("select count(*) from Dept"), 2);
}

TEST_P(PagesTest, DroppingAnItemOnThePromotionsAddsAPromotionKeptUntilSave)
{
    // Mode 1 gives three promotion price columns, headed as shown.
    run.retailPriceMode = 1;
    SpecialsPage page(*ctx);
    page.resize(1000, 600);
    page.show();
    ASSERT_TRUE(page.tryEnter());
    Tester t1(page.itemsGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester t2(page.specialsGrid()->model(), Tester::FailureReportingMode::Fatal);
    QAbstractItemModel* specials = page.specialsGrid()->model();
    EXPECT_EQ(specials->headerData(3, Qt::Horizontal).toString(), "P/Price1");
    EXPECT_EQ(specials->headerData(5, Qt::Horizontal).toString(), "P/Price 3");

    const QDate tomorrow = QDate::currentDate().addDays(1);
    page.startDate()->setDate(tomorrow);
    page.endDate()->setDate(tomorrow);
    // Start and end fall on the same day with the end an hour early, so the drop is refused with
    // one message and adds no row.
    page.startTime()->setTime(QTime(10, 0));
    page.endTime()->setTime(QTime(9, 0));
    ASSERT_TRUE(page.logic().items().locate("StkCode", "B2"));
    dropOnto(page.itemsGrid(), page.specialsGrid());
    EXPECT_EQ(notifier.texts(), QStringList({"Invalid time sequence"}));
    EXPECT_EQ(specials->rowCount(), 0);

    // An end equal to the start is accepted.
    page.endTime()->setTime(QTime(10, 0));
    dropOnto(page.itemsGrid(), page.specialsGrid());
    ASSERT_EQ(specials->rowCount(), 1);
    EXPECT_EQ(specials->index(0, 0).data().toString(), "BURGER");
    // The row shows the description and the start as dd/MM/yyyy hh:mm, and the start cannot be
    // edited in the grid.
    EXPECT_EQ(specials->index(0, 1).data().toString(), tomorrow.toString("dd/MM/yyyy") + " 10:00");
    EXPECT_FALSE(specials->flags(specials->index(0, 1)) & Qt::ItemIsEditable);
    // Column 4 is the second promotion price. The edit stays in the page until Save, so Specials
    // is still empty.
    EXPECT_TRUE(specials->setData(specials->index(0, 4), 3.5));
    EXPECT_EQ(count("select count(*) from Specials"), 0);

    // Exit asks; No stays, and Save writes the promotion and goes home
    QSignalSpy home(&page, &Page::exitRequested);
    notifier.answers = {false};
    // Exit with unsaved changes asks first, and No keeps the page open.
    page.findChild<QPushButton*>("Exit")->click();
    EXPECT_EQ(notifier.last(), "Changes not saved. Exit anyways?");
    EXPECT_EQ(home.size(), 0);
    // Save writes the promotion and asks to go home.
    page.findChild<QPushButton*>("Save")->click();
    EXPECT_EQ(home.size(), 1);
    page.leave();
    // SpPrice2 holds the 3.5 typed into column 4.
    EXPECT_EQ(count("select count(*) from Specials where SpCode = 'B2' and SpPrice2 = 3.5"), 1);

    // with one retail price only the first price column shows
    run.retailPriceMode = 0;
    // Entering again applies the new price mode: there is one P/Price column, and the delete
    // column moves up to 4.
    ASSERT_TRUE(page.tryEnter());
    EXPECT_EQ(page.specialsGrid()->model()->headerData(3, Qt::Horizontal).toString(), "P/Price");
    EXPECT_EQ(page.specialsGrid()->deleteColumn(), 4);
    page.leave();
}

TEST_P(PagesTest, TheQuickEditGridsMoveTogetherAndTheWheelDoesNothing)
{
    // Forty more items, Q00 to Q39 with zero-padded two-digit numbers, so the grids need a scroll
    // bar.
    for (int i = 0; i < 40; ++i)
        addItem({QStringLiteral("Q%1").arg(i, 2, 10, QChar('0')), QStringLiteral("ITEM %1").arg(i)});
    StockPricePage page(*ctx);
    page.resize(1000, 400);
    page.show();
    page.enter();
    Tester t1(page.leftGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester t2(page.rightGrid()->model(), Tester::FailureReportingMode::Fatal);
    kit::DataGrid* left = page.leftGrid();
    kit::DataGrid* right = page.rightGrid();
    ASSERT_EQ(right->model()->rowCount(), 43); // every item
    EXPECT_EQ(right->model()->headerData(0, Qt::Horizontal).toString(), "Retail");
    // In mode 0 the second and third price columns are hidden, and column 3 is the first print
    // section.
    EXPECT_TRUE(right->isColumnHidden(1));
    EXPECT_TRUE(right->isColumnHidden(2));
    EXPECT_EQ(right->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), "KITCHEN");

    // scrolling either grid scrolls the other
    ASSERT_GT(right->verticalScrollBar()->maximum(), 0);
    // Setting either grid's scroll bar sets the other's to the same value, in both directions.
    right->verticalScrollBar()->setValue(right->verticalScrollBar()->maximum());
    EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    left->verticalScrollBar()->setValue(3);
    EXPECT_EQ(right->verticalScrollBar()->value(), 3);
    // the current row moves in both
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, cellCentre(left, 5, 0));
    EXPECT_EQ(right->currentIndex().row(), 5);
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, cellCentre(right, 6, 0));
    EXPECT_EQ(left->currentIndex().row(), 6);
    // the wheel does nothing over either grid
    for (kit::DataGrid* g : {left, right}) {
        const QPointF at = g->viewport()->rect().center();
        // A wheel step of -240 over either viewport must leave both scroll bars at 3.
        QWheelEvent wheel(at, g->viewport()->mapToGlobal(at), {}, {0, -240}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &wheel);
        EXPECT_EQ(left->verticalScrollBar()->value(), 3);
        EXPECT_EQ(right->verticalScrollBar()->value(), 3);
    }

    // an edited price is written at once
    const QString code = page.logic().items().value("StkCode").toString();
    EXPECT_TRUE(right->model()->setData(right->model()->index(6, 0), 2345.5));
    EXPECT_DOUBLE_EQ(db().scalar("select StkPrice1 from Stock where StkCode = :c", {{"c", code}}).toDouble(),
                     2345.5);

    // with price levels the three prices show
    run.retailPriceMode = 1;
    // Entering again applies mode 1: the first column is headed Price 1 and the hidden price
    // columns show.
    page.enter();
    EXPECT_EQ(right->model()->headerData(0, Qt::Horizontal).toString(), "Price 1");
    EXPECT_FALSE(right->isColumnHidden(2));
    // Typing starts the search timer, and the test waits for it to fire before counting.
    QTest::keyClicks(page.searchBox(), "item 3");
    QSignalSpy fired(page.searchTimer(), &kit::SearchTimer::fired);
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_EQ(left->model()->rowCount(), 11); // ITEM 3 and ITEM 30 to 39
    page.leave();
}

// Grouped by department the two grids show the same lines: each group's line,
// then its items; they scroll, move, expand and collapse together, and an
// edit through the grouped right grid goes to the item its line shows.
TEST_P(PagesTest, TheQuickEditGridsGroupByDepartmentTogether)
{
    // Items go round PIZZA, BAR and FOOD by i % 3: Q00 is PIZZA, Q01 BAR, Q02 FOOD, and so on, ten
    // in each. The three seeded items are in FOOD too.
    const char* depts[] = {"PIZZA", "BAR", "FOOD"};
    for (int i = 0; i < 30; ++i)
        addItem({QStringLiteral("Q%1").arg(i, 2, 10, QChar('0')), QStringLiteral("ITEM %1").arg(i),
                 depts[i % 3]});
    StockPricePage page(*ctx);
    page.resize(1000, 400);
    page.show();
    page.enter();
    kit::DataGrid* left = page.leftGrid();
    kit::DataGrid* right = page.rightGrid();
    Tester t1(left->model(), Tester::FailureReportingMode::Fatal);
    Tester t2(right->model(), Tester::FailureReportingMode::Fatal);
    // Both grids hold a GroupedRowsModel whether or not grouping is on, so isGroupLine can be
    // asked in either mode.
    auto* leftLines = static_cast<GroupedRowsModel*>(left->model());
    auto* rightLines = static_cast<GroupedRowsModel*>(right->model());
    Dataset& items = page.logic().items();
    // A click on a line in view (a line half in view would scroll under the mouse).
    auto clickLine = [](kit::DataGrid* g, int line) {
        g->scrollTo(g->model()->index(line, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, line, 0));
    };
    // Maps a grid line to its dataset row through datasetRow, then reads the named field from that
    // row.
    auto field = [&](kit::DataGrid* g, int line, const char* name) {
        return items.valueAt(g->datasetRow(g->model()->index(line, 0)), items.fieldIndex(name)).toString();
    };
    // Line by line: group lines in the same places, the same item on both sides, in its group.
    auto expectLevel = [&](int lines) {
        // Group lines must fall on the same lines in both grids and span every column. Each item
        // line must show the same code on both sides and, when grouping is on, sit under a caption
        // that contains its department as " DEPT (".
        ASSERT_EQ(left->model()->rowCount(), lines);
        ASSERT_EQ(right->model()->rowCount(), lines);
        QString group;
        for (int line = 0; line < lines; ++line) {
            SCOPED_TRACE(line);
            ASSERT_EQ(leftLines->isGroupLine(line), rightLines->isGroupLine(line));
            if (leftLines->isGroupLine(line)) {
                group = left->model()->index(line, 0).data().toString();
                EXPECT_EQ(right->model()->index(line, 0).data().toString(), group);
                EXPECT_EQ(left->columnSpan(line, 0), left->model()->columnCount());
                continue;
            }
            EXPECT_EQ(field(left, line, "StkCode"), field(right, line, "StkCode"));
            if (page.groupBox()->isChecked()) {
                EXPECT_TRUE(group.contains(" " + field(left, line, "StkDept") + " (")) << group.toStdString();
            }
        }
    };
    // Ungrouped, there are 30 new items plus the three seeded ones: 33 lines.
    ASSERT_EQ(left->model()->rowCount(), 33);

    page.groupBox()->setChecked(true);
    // Grouping adds one line per department: 33 + 3 = 36.
    expectLevel(36);
    EXPECT_EQ(left->model()->index(0, 0).data().toString(), "\u25BE BAR (10)");
    EXPECT_EQ(left->model()->index(11, 0).data().toString(), "\u25BE FOOD (13)");
    EXPECT_EQ(left->model()->index(25, 0).data().toString(), "\u25BE PIZZA (10)");
    EXPECT_EQ(left->model()->index(26, 1).data().toString(), "PIZZA"); // the department column

    // scrolling and the current line stay in step, on an item's line and on a group's
    right->verticalScrollBar()->setValue(right->verticalScrollBar()->maximum());
    EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    // The scroll positions match after either grid is moved.
    left->verticalScrollBar()->setValue(8);
    EXPECT_EQ(right->verticalScrollBar()->value(), 8);
    clickLine(left, 14);
    EXPECT_EQ(right->currentIndex().row(), 14);
    EXPECT_EQ(items.value("StkCode").toString(), field(left, 14, "StkCode"));

    // an edit through the grouped right grid is written to the item of its line
    const QString code = field(right, 14, "StkCode");
    EXPECT_TRUE(right->model()->setData(right->model()->index(14, 0), 77.5));
    EXPECT_DOUBLE_EQ(db().scalar("select StkPrice1 from Stock where StkCode = :c", {{"c", code}}).toDouble(),
                     77.5);
    EXPECT_EQ(count("select count(*) from Stock where StkPrice1 = 77.5"), 1);

    // a click on a group's line collapses it in both grids, and again expands it
    clickLine(right, 25);
    // Collapsing PIZZA hides its 10 item lines, 36 − 10 = 26, and its caption changes to the
    // closed-group marker.
    expectLevel(26);
    EXPECT_EQ(left->currentIndex().row(), right->currentIndex().row());
    EXPECT_EQ(right->model()->index(25, 0).data().toString(), "\u25B8 PIZZA (10)");
    EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    clickLine(left, 0);
    expectLevel(16);
    clickLine(left, 0);
    clickLine(left, 25);
    expectLevel(36);

    // a search regroups what it finds
    QTest::keyClicks(page.searchBox(), "item 1");
    // The search keeps ITEM 1 and ITEM 10 to 19: 1, 10, 13, 16 and 19 in BAR, 11, 14 and 17 in
    // FOOD, and 12, 15 and 18 in PIZZA. That gives 11 items plus 3 group lines.
    QSignalSpy fired(page.searchTimer(), &kit::SearchTimer::fired);
    ASSERT_TRUE(fired.wait(2000));
    expectLevel(14); // ITEM 1 and ITEM 10 to 19 in three departments

    // ungrouped, the lines are the items again, without spans
    page.groupBox()->setChecked(false);
    // Ungrouped, the 11 items found are the lines, and each line is one cell wide.
    expectLevel(11);
    EXPECT_EQ(left->columnSpan(0, 0), 1);
    EXPECT_FALSE(leftLines->isGroupLine(0));
    page.leave();
}

TEST_P(PagesTest, PrintAStockListAsksForTheDepartmentAndPreviewsTheStockHolding)
{
    StockPage list(*ctx);
    list.enter();
    // The action is found by its text in the print button's menu.
    QAction* print = nullptr;
    for (QAction* a : list.printButton()->menu()->actions())
        if (a->text() == "Print a Stock List")
            print = a;
    ASSERT_NE(print, nullptr);
    QStringList windows; // the captions of the windows that opened, in order
    // The timer keeps firing while each modal window runs its own event loop. It records each new
    // modal window's caption once, confirms a dialog that has a button box with OK, and closes any
    // other window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!windows.isEmpty() && windows.last() == modal->windowTitle()))
            return;
        windows << modal->windowTitle();
        if (auto* buttons = modal->findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click(); // all departments
        else
            modal->close();
    });
    poll.start(10);
    print->trigger();
    // The department dialog comes first, then the preview, and no message is raised along the way.
    EXPECT_EQ(windows, QStringList({"Select department for Stock List", "Report Preview : Item Turnover"}));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// Runs every test above once for each engine the fixture is parameterised on.
BRINVOLT_ENGINES(PagesTest);
} // namespace
