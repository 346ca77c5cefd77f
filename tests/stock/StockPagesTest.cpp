/*
 * Drives the stock count page, the adjustment page and the count history dialog as a user would,
 * on three items in two departments. Cells are edited through the grid's own editor, buttons are
 * clicked, and the scripted notifier answers the questions. A QAbstractItemModelTester watches
 * each grid's model for the length of a test and fails it on any inconsistency. Results are read
 * back from Stock and the history tables.
 */
#include "stock/StockAdjustPage.h"
#include "stock/StockCountHistoryDialog.h"
#include "stock/StockTakePage.h"
#include "StockFixture.h"
#include "ui/kit/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Tester = QAbstractItemModelTester;

class StockPagesTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"A1", "APPLES", 12});
        addItem({"B2", "BREAD", 5});
        addItem({"W1", "WINE", 6, "BAR"});
        // The context is made after the items exist. It shares the fixture's notifier and run
        // values with every page built in a test.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    // Opens the cell's editor and types into it, as the user does.
    static void typeInto(kit::DataGrid* grid, int row, int column, const QString& text)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        // edit() opens the cell's editor, which takes focus, so the editor is then found as the
        // focus widget.
        grid->edit(index);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Ctrl+A selects what the cell already holds, so the typed text replaces it instead of
        // adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // The editor is left open, so committing is up to the caller or the page.
        QTest::keyClicks(editor, text);
    }
    std::unique_ptr<PageContext> ctx;
};

// The count is written to Stock as it is typed: leaving the page keeps it,
// and the adjustment page, coming to the same column, finds it.
TEST_P(StockPagesTest, ACountTypedInTheGridSurvivesLeavingThePage)
{
    StockTakePage page(*ctx);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(page.tryEnter());
    Tester tester(page.grid()->model(), Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.capturedByLabel()->text(), "MANAGER");
    // Grouped by department: the name on the first item of each only.
    QStringList departments;
    for (int row = 0; row < page.grid()->model()->rowCount(); ++row)
        departments << page.grid()->model()->index(row, 0).data().toString();
    // W1 leads as the only BAR item. In FOOD the department name shows on A1 and is blank on B2.
    EXPECT_EQ(departments, QStringList({"BAR", "FOOD", ""}));
    ASSERT_TRUE(page.logic().items().locate("StkCode", "B2"));
    const int row = page.logic().items().recNo();
    // The count is the grid's last column.
    const int countColumn = page.grid()->model()->columnCount() - 1;
    typeInto(page.grid(), row, countColumn, "3");
    QSignalSpy exited(&page, &Page::exitRequested);
    // Exiting must commit the still-open editor, since the count 3 is found in Stock afterwards.
    page.exitButton()->click(); // the cell is still open
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'B2' and StkCount = 3"), 1);

    StockAdjustPage adjust(*ctx);
    // Declining the adjustment page's warning makes entering fail and keeps B2's count.
    notifier.answers = {false};
    EXPECT_FALSE(adjust.tryEnter());
    EXPECT_EQ(notifier.last(),
              "A stock count in progress holds 1 counted items; opening adjustments clears them. Continue?");
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'B2' and StkCount = 3"), 1);
}

TEST_P(StockPagesTest, SaveRefusalsFocusTheirFieldAndAnAppliedCountShowsInTheHistory)
{
    StockTakePage page(*ctx);
    page.show();
    // The focus check below needs an active window, not just a shown one.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(page.tryEnter());
    ASSERT_TRUE(page.logic().items().locate("StkCode", "A1"));
    typeInto(page.grid(), page.logic().items().recNo(), page.grid()->model()->columnCount() - 1, "10");
    page.saveButton()->click();
    // Saving with a count but no name refuses and moves focus to the name field.
    EXPECT_EQ(notifier.last(), "Please enter the name of the Stock Count");
    EXPECT_TRUE(page.countNameEdit()->hasFocus());
    QTest::keyClicks(page.countNameEdit(), "MONTH END");
    QTest::keyClicks(page.countedByEdit(), "ANN");
    notifier.answers = {true};
    QSignalSpy exited(&page, &Page::exitRequested);
    // A yes to the confirmation applies the count, and the page then asks to exit.
    page.saveButton()->click();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_DOUBLE_EQ(level("A1"), 10);

    StockCountHistoryDialog history(*ctx);
    history.logic().open();
    Tester heads(history.headGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester lines(history.lineGrid()->model(), Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(history.headGrid()->model()->rowCount(), 1);
    EXPECT_EQ(history.headGrid()->model()->index(0, 0).data().toString(), "MONTH END");
    ASSERT_EQ(history.lineGrid()->model()->rowCount(), 1);
    EXPECT_EQ(history.lineGrid()->model()->index(0, 0).data().toString(), "APPLES");
    // The variance column shows 10 - 12 = -2.00.
    EXPECT_EQ(history.lineGrid()->model()->index(0, 3).data().toString(), "-2.00");
    // Opening the dialog has chosen a count, whose lines fill the line grid.
    EXPECT_GT(history.logic().chosenCount(), 0);
    history.logic().close();
}

TEST_P(StockPagesTest, TheAdjustmentGridWritesAmountAndDirection)
{
    StockAdjustPage page(*ctx);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(page.tryEnter());
    Tester tester(page.grid()->model(), Tester::FailureReportingMode::Fatal);
    ASSERT_TRUE(page.logic().items().locate("StkCode", "A1"));
    const int row = page.logic().items().recNo();
    const int columns = page.grid()->model()->columnCount();
    // The amount goes in the second-to-last column and the direction in the last.
    typeInto(page.grid(), row, columns - 2, "4");
    page.grid()->commitEdit();
    // The direction is set through the model. With an amount of 4, "-" takes A1 from 12 to 8.
    EXPECT_TRUE(page.grid()->model()->setData(page.grid()->model()->index(row, columns - 1), "-"));
    notifier.answers = {true};
    QSignalSpy exited(&page, &Page::exitRequested);
    page.saveButton()->click();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_DOUBLE_EQ(level("A1"), 8);
    // Saving also writes one adjustment history row holding the new level.
    EXPECT_EQ(count("select count(*) from StkAdjustHist where AdjCode = 'A1' and AdjNewLev = 8"), 1);
}

BRINVOLT_ENGINES(StockPagesTest);
} // namespace
