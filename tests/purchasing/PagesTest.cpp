// The purchasing pages offscreen: the GRV capture grid's drop-downs, Enter and
// delete, the supplier form's refusals, the payment page's grid.
#include "purchasing/EditSupplierPage.h"
#include "purchasing/GrvCapturePage.h"
#include "purchasing/GrvListPage.h"
#include "purchasing/GrvPaymentPage.h"
#include "purchasing/SupplierHistoryPage.h"
#include "purchasing/SupplierPage.h"
#include "PurchasingFixture.h"
#include "reports/ReportCatalog.h"
#include "ui/kit/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QtTest>

namespace {
class PurchasingPagesTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addFreshFarms();
        // Every page in these tests shares this context, built on the fixture's data module,
        // notifier and run values.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    // A new capture with its number typed and left: the first line waits in "Description".
    void startCapture(GrvCapturePage& page)
    {
        // The page is shown and made active first, so the simulated keys reach its editors.
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        ASSERT_TRUE(page.openFor({GrvCapturePage::kCaption, GrvCapturePage::kNew, {}}));
        QTest::keyClicks(page.numberEdit(), "G1");
        // Return leaves the number field, and the capture then waits on its first line.
        QTest::keyClick(page.numberEdit(), Qt::Key_Return);
        ASSERT_EQ(page.logic().lines().recordCount(), 1);
    }

    std::unique_ptr<PageContext> ctx;
};

TEST_P(PurchasingPagesTest, EachItemDropDownFillsTheLine)
{
    const struct {
        GrvCapturePage::Column column;
        const char* choice;
        // retail is the value each drop-down leaves on the line: choosing by description or code
        // fills 9.99, choosing by barcode leaves 0.
        double retail;
    } cases[] = {{GrvCapturePage::Description, "Salt", 9.99},
                 {GrvCapturePage::Code, "SALT", 9.99},
                 {GrvCapturePage::Barcode, "600200", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        GrvCapturePage page(*ctx);
        // The tester checks the grid's model throughout the case and stops the test at its first
        // failure.
        QAbstractItemModelTester tester(page.grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        startCapture(page);
        page.editCell(c.column);
        // The editor open in the current cell must be a combo box.
        auto* box = qobject_cast<QComboBox*>(page.grid()->indexWidget(page.grid()->currentIndex()));
        ASSERT_TRUE(box);
        box->setCurrentIndex(box->findText(QString::fromLatin1(c.choice)));
        QTest::keyClick(box, Qt::Key_Return); // the delegate commits after the key, queued
        Dataset& line = page.logic().lines();
        // The commit is queued, so the test waits until the line has a stock code.
        EXPECT_TRUE(QTest::qWaitFor([&] { return line.value(QStringLiteral("PurDetStkCode")).isValid(); }));
        EXPECT_EQ(line.value(QStringLiteral("PurDetStkCode")).toString(), QStringLiteral("SALT"));
        EXPECT_EQ(line.value(QStringLiteral("PurDetStkDesc")).toString(), QStringLiteral("Salt"));
        EXPECT_DOUBLE_EQ(line.value(QStringLiteral("PurDetPrice")).toDouble(), 2.00);
        EXPECT_FALSE(line.value(QStringLiteral("PurDetVatable")).toBool());
        EXPECT_DOUBLE_EQ(line.value(QStringLiteral("PurDetRetail")).toDouble(), c.retail);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return page.grid()->currentIndex().column() == GrvCapturePage::Qty;
        })) << "the cursor moves to Qty";
        // The page is left before the next case builds a new one.
        page.leave();
    }
}

TEST_P(PurchasingPagesTest, EnterInRetailPostsTheLineAndStartsAnother)
{
    GrvCapturePage page(*ctx);
    startCapture(page);
    // MILK is chosen and its quantity set, so that Enter in Retail has a complete line to post.
    ASSERT_TRUE(page.logic().chooseItem(GrvCapture::ItemKey::Code, QStringLiteral("MILK")));
    page.logic().lines().setValue(QStringLiteral("PurDetQty"), 2);
    page.editCell(GrvCapturePage::Retail);
    QWidget* editor = page.grid()->indexWidget(page.grid()->currentIndex());
    ASSERT_TRUE(qobject_cast<QAbstractSpinBox*>(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter in the Retail editor posts the line, and a second, empty line appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.logic().lines().recordCount() == 2; }));
    EXPECT_EQ(page.logic().postedLines().size(), 1);
    EXPECT_EQ(page.grid()->currentIndex().column(), int(GrvCapturePage::Description));
    // 2 × 10.00 = 20.00, shown in the locale's format with two decimals, while nothing is written
    // to PurDets yet.
    EXPECT_EQ(page.totalLabel()->text(), QLocale().toString(20.0, 'f', 2));
    EXPECT_EQ(page.totalQtyLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(count("select count(*) from PurDets"), 0);
}

TEST_P(PurchasingPagesTest, TheDeleteButtonLeavesAnEmptyLine)
{
    GrvCapturePage page(*ctx);
    startCapture(page);
    notifier.defaultAnswer = true;
    // The signal is emitted directly, as the grid's delete button would emit it for row 0.
    Q_EMIT page.grid()->deleteRequested(0);
    EXPECT_EQ(notifier.last(), QStringLiteral("Are you sure you want to delete this item?"));
    // The only line was the empty one, and an empty line remains after deleting it.
    EXPECT_EQ(page.logic().lines().recordCount(), 1);
    EXPECT_TRUE(page.logic().postedLines().isEmpty());
}

TEST_P(PurchasingPagesTest, SaveRefusalFocusesItsControl)
{
    GrvCapturePage page(*ctx);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(page.openFor({GrvCapturePage::kCaption, GrvCapturePage::kNew, {}}));
    // Save on an empty capture stops at the first check, the supplier, and moves focus to the
    // supplier box.
    page.findChild<QPushButton*>(QStringLiteral("Save"))->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Please select a Supplier"));
    EXPECT_EQ(QApplication::focusWidget(), page.supplierBox());
}

TEST_P(PurchasingPagesTest, SupplierFormRefusesAndFocusesOnItsGeneralTab)
{
    SupplierPage list(*ctx);
    // Entering the list first gives the form a supplier to edit, and History is enabled.
    list.enter();
    EXPECT_TRUE(list.historyButton()->isEnabled());
    EditSupplierPage form(*ctx);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.openFor({EditSupplierPage::kCaption, EditSupplierPage::kEdit, {}}));
    // In edit mode the account field cannot be changed, and the Payment tab is shown.
    EXPECT_FALSE(form.field(QStringLiteral("SuppAcc"))->isEnabled());
    EXPECT_TRUE(form.tabs()->isTabVisible(SupplierEditor::PaymentTab));
    // The Purchase tab is made current so the test can see the refusal bring the General tab back.
    form.tabs()->setCurrentIndex(SupplierEditor::PurchaseTab);
    form.field(QStringLiteral("SuppContact"))->selectAll();
    QTest::keyClick(form.field(QStringLiteral("SuppContact")), Qt::Key_Backspace);
    form.saveButton()->click();
    EXPECT_EQ(notifier.last(), QStringLiteral("Please enter a Contact Person"));
    EXPECT_EQ(form.tabs()->currentIndex(), int(SupplierEditor::GeneralTab));
    EXPECT_EQ(QApplication::focusWidget(), form.field(QStringLiteral("SuppContact")));
}

// The GRV list reads its GRVs a page at a time, newest number first, as the
// grid is scrolled; GRVs chosen beyond the first page are printed too.
TEST_P(PurchasingPagesTest, TheGrvListReadsOnWhenScrolledAndPrintsGrvsChosenFarDown)
{
    // Enough GRVs for more than two pages, numbered G1001 up to G(1000 + grvs).
    const int grvs = Dataset::kListPageRows * 2 + 30;
    VERIFY_SQL(
        db().exec(QStringLiteral(
                      "insert into PurHead (PurNo, PurDate, PurSupplier, PurTotal, PurVAT, PurPaid, PurTend, "
                      "PurCredits) with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                      ":count) select 'G' || (1000 + i), :day, 'S01', i, 0, 0, 0, 0 from n"),
                  {{"count", grvs}, {"day", QDate(2026, 3, 1)}}));
    GrvListPage page(*ctx);
    QAbstractItemModel* model = page.grid()->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    page.resize(900, 600);
    page.show();
    page.enter();
    // Each scroll to the bottom, followed by processing events, lets the grid ask for the next
    // page; ten tries bound the loop.
    for (int tries = 0; tries < 10 && model->rowCount() < grvs; ++tries) {
        page.grid()->scrollToBottom();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(model->rowCount(), grvs);
    // The newest number is first and G1001 is last.
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("G%1").arg(1000 + grvs));
    EXPECT_EQ(model->index(grvs - 1, 0).data().toString(), "G1001");

    QItemSelectionModel* chosen = page.grid()->selectionModel();
    // The last row, G1001, and row 3, G(1000 + grvs − 3), are chosen, so one of them lies beyond
    // the first page.
    for (int row : {grvs - 1, 3})
        chosen->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(page.chosenNumbers(), QStringList({"G1001", QStringLiteral("G%1").arg(1000 + grvs - 3)}));
}

TEST_P(PurchasingPagesTest, PaymentGridEditsOnlyTheTenderAndSavesIt)
{
    // G1 has a total of 100 and nothing paid, so it is listed as open.
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 0);
    GrvPaymentPage page(*ctx);
    page.show();
    page.enter();
    page.choose(QStringLiteral("All Suppliers"));
    // With all suppliers the Supplier column shows; with one supplier it is hidden.
    EXPECT_FALSE(page.grid()->isColumnHidden(OpenGrvModel::Supplier));
    page.choose(QStringLiteral("Fresh Farms"));
    EXPECT_TRUE(page.grid()->isColumnHidden(OpenGrvModel::Supplier));
    const QModelIndex tender = page.grid()->model()->index(0, OpenGrvModel::Tender);
    page.grid()->setCurrentIndex(tender);
    page.grid()->edit(tender);
    auto* editor = qobject_cast<QAbstractSpinBox*>(page.grid()->indexWidget(tender));
    ASSERT_TRUE(editor);
    // Ctrl+A selects the editor's value, so that typing 40 replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "40");
    // The yes confirms the save, and the tender is written to PurPaid.
    notifier.answers = {true};
    page.save();
    EXPECT_DOUBLE_EQ(number("select PurPaid from PurHead where PurNo = 'G1'"), 40.0);
}

// "History" on the list: this month's GRVs and payments; "Print List" prints the tab showing.
TEST_P(PurchasingPagesTest, HistoryPrintsTheReportOfTheTabShowingForItsPeriod)
{
    const QDate today = QDate::currentDate();
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 0, today);
    // G1 falls in this month and G0 two months back, so only G1 is in the default period that
    // starts on the first of the month.
    addGrv(QStringLiteral("G0"), QStringLiteral("S01"), 100, 0, today.addMonths(-2));
    SupplierPage list(*ctx);
    list.enter();
    SupplierHistoryPage page(*ctx);
    ASSERT_TRUE(page.openFor({SupplierHistoryPage::kCaption, SupplierHistoryPage::kFromList, {}}));
    EXPECT_EQ(page.fromEdit()->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(page.logic().purchases().recordCount(), 1);
    // The period in report titles is "dd/MM/yyyy to dd/MM/yyyy", built from the page's From and To
    // dates.
    const QString period = page.fromEdit()->date().toString(QStringLiteral("dd/MM/yyyy")) +
                           QStringLiteral(" to ") +
                           page.toEdit()->date().toString(QStringLiteral("dd/MM/yyyy"));
    const struct {
        int tab;
        const char* form;
        QString title;
    } cases[] = {{0, "TfrmPurchSummary", QStringLiteral("Purchases by Invoice/GRV for period ") + period},
                 {1, "TfrmPurchPayment", QStringLiteral("Payments to Suppliers for period ") + period}};
    for (const auto& c : cases) {
        page.tabs()->setCurrentIndex(c.tab);
        // Tab 0 prints the purchases summary and tab 1 the payments report, each for the supplier
        // S01 chosen on the list.
        ASSERT_EQ(page.reportForm(), QString::fromLatin1(c.form));
        const ReportRequest r = page.reportRequest();
        EXPECT_EQ(r.account, QStringLiteral("S01"));
        const ReportDef def = ReportCatalog::find(page.reportForm())->build(r);
        EXPECT_EQ(def.titleLine, c.title);
    }
}

BRINVOLT_ENGINES(PurchasingPagesTest);
} // namespace
