/*
 * Drives the recipe page through a real drag and drop, then checks that the production page sees
 * the saved recipe. The fixture adds a finished item and a raw material costing 4, and the pages
 * share one page context. Model testers in fatal mode watch each grid model for the whole test, so
 * any inconsistent model change fails at once.
 */
#include "inventory/ProductionPage.h"
#include "inventory/RecipePage.h"
#include "InventoryFixture.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Tester = QAbstractItemModelTester;

class RecipePagesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"P1", "PIZZA"});
        Item flour{"F1", "FLOUR", "RAW", false, true, true};
        flour.cost = 4;
        addItem(flour);
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    std::unique_ptr<PageContext> ctx;
};

// The dragged record is the raw-material list's current row; the drop adds it to the recipe.
TEST_P(RecipePagesTest, ARawMaterialDraggedOntoTheLinesAddsALine)
{
    RecipePage page(*ctx);
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(page.tryEnter());
    Tester items(page.itemsGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester lines(page.linesGrid()->model(), Tester::FailureReportingMode::Fatal);
    Tester materials(page.materialsGrid()->model(), Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.searchTimer()->interval(), 500);
    ASSERT_EQ(page.materialsGrid()->model()->rowCount(), 1);
    kit::DataGrid* source = page.materialsGrid();
    kit::DataGrid* target = page.linesGrid();
    const QModelIndex from = source->model()->index(0, 0);
    std::unique_ptr<QMimeData> mime(source->model()->mimeData({from}));
    // Drag events go to the lines grid's viewport at its centre. The test requires the enter event
    // to be accepted before it sends the drop, as a real drag would need.
    const QPointF at = target->viewport()->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &drop);
    ASSERT_EQ(target->model()->rowCount(), 1);
    EXPECT_EQ(target->model()->index(0, 0).data().toString(), "FLOUR");
    // The line shows the material's cost of 4 with two decimals; the save stores that same cost as
    // RMCost.
    EXPECT_EQ(target->model()->index(0, 2).data().toString(), "4.00");
    EXPECT_EQ(source->model()->rowCount(), 0); // no longer offered

    // These answers are queued for the questions raised during the save; after saving, the page
    // requests exit exactly once.
    notifier.answers = {true, false};
    QSignalSpy exited(&page, &Page::exitRequested);
    page.saveButton()->click();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(count("select count(*) from RMComps where RMStock = 'P1' and RMRawItem = 'F1' and RMCost = 4"),
              1);

    ProductionPage production(*ctx);
    ASSERT_TRUE(production.tryEnter());
    Tester produced(production.grid()->model(), Tester::FailureReportingMode::Fatal);
    // Once the recipe is saved, the production grid shows one row.
    EXPECT_EQ(production.grid()->model()->rowCount(), 1);
    notifier.answers = {true};
    production.exitButton()->click();
}

BRINVOLT_ENGINES(RecipePagesTest);
} // namespace
