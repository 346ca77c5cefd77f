// The petty cash dialog offscreen, its reports recorded instead of previewed.
#include "CashFixture.h"
#include "dayend/TfrmPettyCash.h"
#include "ui/kit/DataGrid.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {
// The day the dialog starts on; one removal is written the day before, to show up once the From
// Date moves back.
const QDate kDay(2024, 6, 5);

class PettyCashDialogTest : public CashFixture {
protected:
    // The reasons and removals are written before start(), so the first list already holds them.
    void SetUp() override
    {
        CashFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        reason(QStringLiteral("Wages"));
        reason(QStringLiteral("Cleaning"));
        removal({at(kDay), "10:15", "Wages", 100.00, "T-002", "TILL1"});
        removal({at(kDay), "16:40", "Cleaning", 25.50, "T-003", "TILL2"});
        removal({at(kDay.addDays(-1)), "20:00", "Wages", 3.00, "T-000", "TILL1"});
        run.businessName = QStringLiteral("Corner Cafe");
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        dialog = std::make_unique<TfrmPettyCash>(*ctx);
        // The runner only records each definition, so a test can read what would have been printed
        // without a preview.
        dialog->setReportRunner([this](ReportDef def) { printed << def; });
        VERIFY_SQL(dialog->start(kDay));
        dialog->show();
        // Waits until the window is exposed, so the mouse clicks in the tests reach laid-out
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // A date typed into an editor and the editor left, as the user does.
    void typeDate(QDateEdit* edit, const QDate& d)
    {
        // setDate alone only changes the value; the dialog is driven by editingFinished, emitted
        // next as leaving the editor would.
        edit->setDate(d);
        VERIFY_SQL(emit edit->editingFinished());
    }

    // The display text of one grid column, top row first.
    QStringList column(int c) const
    {
        QStringList out;
        QAbstractItemModel* m = dialog->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<TfrmPettyCash> dialog;
    QList<ReportDef> printed;
};

TEST_P(PettyCashDialogTest, ShowsTodaysRemovalsAndFollowsTheChoices)
{
    // Warns about any breach of the model contract while the test changes the rows beneath it.
    QAbstractItemModelTester tester(dialog->grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(dialog->group()->title(), "Re-Print Petty Cash/Cash Removed Voucher");
    EXPECT_EQ(dialog->fromDate()->date(), kDay);
    EXPECT_EQ(dialog->toDate()->date(), kDay);
    QStringList reasons;
    for (int i = 0; i < dialog->reasonBox()->count(); ++i)
        reasons << dialog->reasonBox()->itemText(i);
    EXPECT_EQ(reasons, QStringList({"All", "Wages", "Cleaning"}));
    EXPECT_EQ(dialog->reasonBox()->currentText(), "All");
    QAbstractItemModel* model = dialog->grid()->model();
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c)
        headings << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, QStringList({"Station", "Date", "Time", "Reason", "Amount"}));
    // Newest first: the 16:40 removal on TILL2 comes before the 10:15 one on TILL1.
    EXPECT_EQ(column(0), QStringList({"TILL2", "TILL1"}));
    EXPECT_EQ(column(1), QStringList({"05/06/2024", "05/06/2024"}));
    EXPECT_EQ(column(4), QStringList({"25.50", "100.00"}));

    typeDate(dialog->fromDate(), kDay.addDays(-1));
    // The removal at 20:00 the day before joins at the end.
    EXPECT_EQ(column(2), QStringList({"16:40", "10:15", "20:00"}));
    dialog->reasonBox()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated(), which Qt emits only for the user, so it is
    // emitted here.
    VERIFY_SQL(emit dialog->reasonBox()->activated(1));
    // Reason 1 is Wages: today's 10:15 and yesterday's 20:00.
    EXPECT_EQ(column(2), QStringList({"10:15", "20:00"}));
    // A To Date before the From Date: refused, the list as it was.
    typeDate(dialog->toDate(), kDay.addDays(-2));
    EXPECT_EQ(notifier.texts(), QStringList({"Incorrect Date Sequence"}));
    EXPECT_EQ(column(2), QStringList({"10:15", "20:00"}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_P(PettyCashDialogTest, EachPrintClosesTheDialogAndPrintsItsReport)
{
    // The second row, chosen with the mouse, then "Print Selected".
    QAbstractItemModel* model = dialog->grid()->model();
    // Row 1 is the 10:15 removal, tracking number T-002.
    QTest::mouseClick(dialog->grid()->viewport(), Qt::LeftButton, {},
                      dialog->grid()->visualRect(model->index(1, 0)).center());
    QTest::mouseClick(dialog->printSelectedButton(), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].name, "TfrmPettyCashVoucher");
    EXPECT_EQ(printed[0].params.value(QStringLiteral("track")).toString(), "T-002");
    EXPECT_EQ(printed[0].businessName, "Corner Cafe");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Printing closed the dialog, so it is started and shown again for the summary.
    VERIFY_SQL(dialog->start(kDay));
    dialog->show();
    QTest::mouseClick(dialog->printSummaryButton(), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].name, "TfrmPettyCashSummary");
    EXPECT_EQ(printed[1].headerLabels, QStringList({"Reason: All"}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(PettyCashDialogTest, NothingListedMeansNothingToPrintAndTheDialogStays)
{
    // To moves first: moving From past today first would put it after To and be refused.
    typeDate(dialog->toDate(), kDay.addDays(1));
    typeDate(dialog->fromDate(), kDay.addDays(1));
    ASSERT_EQ(dialog->grid()->model()->rowCount(), 0);
    QTest::mouseClick(dialog->printSelectedButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->printSummaryButton(), Qt::LeftButton);
    // One message each, in the order of the clicks.
    EXPECT_EQ(notifier.texts(), QStringList({"Please select a voucher to print", "No information to print"}));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

BRINVOLT_ENGINES(PettyCashDialogTest);
} // namespace
