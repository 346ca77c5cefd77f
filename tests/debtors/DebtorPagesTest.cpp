/*
 * Widget-level tests for the debtor list, edit form, payment and history pages, driven through
 * their buttons, fields and grid models against the fixture database. Each page is built on a
 * PageContext made in SetUp with every right granted. The tests then check which buttons are
 * enabled, which page requests the pages emit through pageRequested, and what the notifier showed
 * last. Grid models are wrapped in QAbstractItemModelTester in Fatal mode, so any breach of the
 * model contract stops the test.
 */
#include "DebtorFixture.h"
#include "debtors/DebtorHistoryPage.h"
#include "debtors/DebtorList.h"
#include "debtors/DebtorListPage.h"
#include "debtors/DebtorPaymentPage.h"
#include "debtors/EditDebtorPage.h"
#include "debtors/PaymentModel.h"
#include "ui/kit/DataGrid.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTabWidget>

namespace {

class DebtorPagesTest : public DebtorTest {
protected:
    void SetUp() override
    {
        DebtorTest::SetUp();
        // Returns early when the base setup skipped or failed, so no context is built on a
        // database that was never prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rights are granted before the context is made. The first test later clears run.rights
        // and expects the page to reflect that on its next enter().
        run.rights.fill(true);
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    static QStringList captions(QAbstractItemModel* m)
    {
        // Header texts of every horizontal column, in column order, for comparing against the
        // expected captions.
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }

    // Text typed into a field, as the user's edit writes it into the row.
    static void type(QLineEdit* e, const QString& text)
    {
        // setText alone never emits textEdited, which Qt raises only for user edits. Emitting it
        // by hand runs the page's handler that copies the text into the row.
        e->setText(text);
        Q_EMIT e->textEdited(text);
    }
    // The pages the page asks the main window for, from now on.
    static std::shared_ptr<QList<PageRequest>> requestsOf(Page* page)
    {
        // Shared so that the lambda's copy and the caller's copy see the same list after this
        // returns. Only requests emitted after the connection are recorded, and the connection
        // lasts as long as the page.
        auto out = std::make_shared<QList<PageRequest>>();
        QObject::connect(page, &Page::pageRequested, [out](const PageRequest& r) { out->append(r); });
        return out;
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
};

TEST_P(DebtorPagesTest, ListButtonsFollowRightsAndHistoryIsAlwaysEnabled)
{
    DebtorListPage page(*ctx);
    QAbstractItemModelTester tester(page.grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(captions(page.grid()->model()),
              QStringList({"Acc No", "Name", "Contact", "Telephone", "Balance"}));
    const auto enabled = [&page] {
        QStringList on;
        for (const char* c : {"Add new", "Edit", "Delete", "Payment", "Print List", "History", "Exit"})
            if (page.button(QString::fromLatin1(c))->isEnabled())
                on << QString::fromLatin1(c);
        return on;
    };
    // enter() re-reads the list and the rights, so each call below reflects the rows and rights as
    // they stand at that moment.
    page.enter();
    EXPECT_EQ(enabled(), QStringList({"Add new", "History", "Exit"})); // an empty list
    addDebtor("A1", "ALPHA", 12.5);
    page.enter();
    EXPECT_EQ(enabled(),
              QStringList({"Add new", "Edit", "Delete", "Payment", "Print List", "History", "Exit"}));
    // With every right cleared, only History and Exit stay enabled, so those two are not governed
    // by rights.
    run.rights.fill(false);
    page.enter();
    EXPECT_EQ(enabled(), QStringList({"History", "Exit"}));
}

TEST_P(DebtorPagesTest, ListLeadsToTheFormPaymentAndHistoryOfTheCurrentDebtor)
{
    addDebtor("A1", "ALPHA");
    addDebtor("B2", "BETA");
    DebtorListPage page(*ctx);
    page.enter();
    // Moves the current row to B2, so the Payment and History requests carry B2's account and name
    // rather than the first row's.
    page.list().debtors().locate("DbtAcc", "B2");
    const auto asked = requestsOf(&page);
    page.button("Edit")->click();
    page.button("Payment")->click();
    page.button("History")->click();
    ASSERT_EQ(asked->size(), 3);
    const auto request = [&](int i) { return asked->at(i); };
    EXPECT_EQ(request(0).page, "EditDebtorPage");
    EXPECT_EQ(request(0).action, "edit");
    EXPECT_EQ(request(1).page, "DebtorPayment");
    EXPECT_EQ(request(1).value.toStringList(), QStringList({"B2", "BETA"}));
    EXPECT_EQ(request(2).page, "Dbt Pay History");
    EXPECT_EQ(request(2).value.toStringList(), QStringList({"B2", "BETA"}));
}

TEST_P(DebtorPagesTest, FormAddsWithBlockAndEditsWithItsHistory)
{
    addDebtor("A1", "ALPHA", 99);
    // Dated today so that the edit form's default range, which starts on the first of the month,
    // includes it.
    addInvoice(10, "A1", 100, 0, QDate::currentDate());
    DebtorListPage list(*ctx);
    list.enter();
    EditDebtorPage form(*ctx);
    ASSERT_TRUE(form.openFor({"EditDebtorPage", "new", {}}));
    EXPECT_TRUE(form.field("DbtAcc")->isEnabled());
    EXPECT_EQ(form.limitModeBox()->currentText(), "Block");
    EXPECT_FALSE(form.tabs()->isTabEnabled(1));
    type(form.field("DbtAcc"), "N1");
    type(form.field("DbtCompany"), "NEW ONE");
    // Account and name are filled, so the telephone is the check that stops this save.
    form.saveButton()->click(); // no telephone
    EXPECT_EQ(notifier.last(), "Please enter a Telephone number");
    type(form.field("DbtTel"), "0215551234");
    form.limitModeBox()->setCurrentText("Warn");
    form.saveButton()->click();
    EXPECT_EQ(notifier.last(), "Information saved");
    // A successful save in new mode clears the form and resets limit mode to Block for the next
    // entry.
    EXPECT_TRUE(form.field("DbtAcc")->text().isEmpty()); // ready for the next one
    EXPECT_EQ(form.limitModeBox()->currentText(), "Block");
    const auto asked = requestsOf(&form);
    form.exitButton()->click();
    ASSERT_EQ(asked->size(), 1);
    EXPECT_EQ(count("select count(*) from Debtors"), 2);
    // Choosing Warn stores "0", while the fixture's '1' is Block.
    EXPECT_EQ(db().scalar("select DbtLimMode from Debtors where DbtAcc = 'N1'").toString(), "0");

    list.enter();
    list.list().debtors().locate("DbtAcc", "A1");
    // Edit mode opens the current list row, A1, with the account locked and the history tab
    // enabled.
    ASSERT_TRUE(form.openFor({"EditDebtorPage", "edit", {}}));
    EXPECT_FALSE(form.field("DbtAcc")->isEnabled());
    EXPECT_TRUE(form.tabs()->isTabEnabled(1));
    EXPECT_EQ(form.fromEdit()->date().day(), 1);
    EXPECT_EQ(form.invoiceGrid()->model()->rowCount(), 1);
    QAbstractItemModelTester tester(form.invoiceGrid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(captions(form.invoiceGrid()->model()),
              QStringList({"Date", "Invoice No", "Time", "Amount", "VAT"}));
    EXPECT_EQ(captions(form.paymentGrid()->model()),
              QStringList({"Date", "Invoice No", "Amount", "Receipt No"}));
    EXPECT_EQ(form.printResultsButton()->toolTip(), "Print results");
}

TEST_P(DebtorPagesTest, PaymentPageFromTheListRecordsTendersAndGoesBackThere)
{
    addDebtor("A1", "ALPHA");
    addDebtor("B2", "BETA");
    setReceiptNo(500);
    addInvoice(1, "A1", 200, 50);
    addInvoice(2, "B2", 80, 0);
    DebtorPaymentPage page(*ctx);
    page.enter();
    // Three entries: "All Debtors" plus the two debtor names. Nothing is selected until a debtor
    // is chosen.
    EXPECT_EQ(page.debtorBox()->count(), 3);
    EXPECT_EQ(page.debtorBox()->currentIndex(), -1);
    EXPECT_EQ(page.accountLabel()->text(), "<none>");
    {
        QSignalSpy home(&page, &Page::exitRequested);
        // Opened without a debtor, Exit asks for home through exitRequested. Opened from the list,
        // it asks for the "Debtors" page instead.
        page.exitButton()->click();
        EXPECT_EQ(home.size(), 1);
    }

    ASSERT_TRUE(page.openFor({"DebtorPayment", DebtorPaymentPage::kForDebtor, QStringList{"A1", "ALPHA"}}));
    EXPECT_EQ(page.debtorBox()->currentText(), "ALPHA");
    EXPECT_EQ(page.accountLabel()->text(), "A1");
    EXPECT_EQ(page.addressLabel(0)->text(), "ALPHA House");
    EXPECT_TRUE(page.grid()->isColumnHidden(PaymentModel::Debtor));
    // A1 has one open invoice (200 total, 50 paid). Choosing all debtors adds B2's invoice, shows
    // the debtor column and clears the account.
    EXPECT_EQ(page.model()->rowCount(), 1);
    page.choose("All Debtors");
    EXPECT_FALSE(page.grid()->isColumnHidden(PaymentModel::Debtor));
    EXPECT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(page.accountLabel()->text(), "<none>");
    // This tender is only held in the model. Exiting discards it, so DbtHistory stays empty.
    ASSERT_TRUE(page.model()->setData(page.model()->index(1, PaymentModel::Tendered), 30.0));
    {
        const auto back = requestsOf(&page);
        page.exitButton()->click(); // nothing recorded, back to the list
        ASSERT_EQ(back->size(), 1);
        EXPECT_EQ(back->at(0).page, "Debtors");
        EXPECT_EQ(count("select count(*) from DbtHistory"), 0);
    }

    ASSERT_TRUE(page.openFor({"DebtorPayment", DebtorPaymentPage::kForDebtor, QStringList{"B2", "BETA"}}));
    // A numeric string is accepted as a tender, just as a double is.
    ASSERT_TRUE(page.model()->setData(page.model()->index(0, PaymentModel::Tendered), "30"));
    // Pre-answers the confirmation question with yes, so the save goes ahead.
    notifier.answers = {true};
    QSignalSpy home(&page, &Page::exitRequested);
    page.saveButton()->click();
    EXPECT_EQ(home.size(), 1);
    EXPECT_EQ(notifier.last(), "Invoice payments updated");
    // The single tender takes the receipt number that System held, 500.
    EXPECT_EQ(count("select DbtReceipt from DbtHistory where DbtHistInvNo = '2'"), 500);
    EXPECT_DOUBLE_EQ(paidOf(2), 30);
}

TEST_P(DebtorPagesTest, HistoryPageShowsTheMonthAndPrintsTheTabShowing)
{
    // Both rows are dated today so the month shown includes them. The 23:59 payment checks that
    // the last minute of the day still counts.
    addInvoice(10, "A1", 100, 0, QDate::currentDate());
    addPayment("A1", QDateTime(QDate::currentDate(), QTime(23, 59)), 25, 10, 3);
    DebtorHistoryPage page(*ctx);
    ASSERT_TRUE(page.openFor({"Dbt Pay History", DebtorPaymentPage::kForDebtor, QStringList{"A1", "ALPHA"}}));
    EXPECT_EQ(page.accountEdit()->text(), "A1");
    EXPECT_EQ(page.companyEdit()->text(), "ALPHA");
    EXPECT_EQ(page.tabs()->currentIndex(), DebtorHistoryPage::InvoiceTab);
    EXPECT_EQ(page.invoiceGrid()->model()->rowCount(), 1);
    EXPECT_EQ(page.paymentGrid()->model()->rowCount(), 1);
    EXPECT_EQ(captions(page.paymentGrid()->model()),
              QStringList({"Date", "Invoice Number", "Amount", "Receipt"}));
    // The report name follows the current tab: the invoice tab prints the summary and the payment
    // tab prints payments.
    EXPECT_EQ(page.reportForTab(), "TfrmDebtorSummary");
    page.tabs()->setCurrentIndex(DebtorHistoryPage::PaymentTab);
    EXPECT_EQ(page.reportForTab(), "TfrmDebtorPayment");
    const auto back = requestsOf(&page);
    page.findChild<QPushButton*>("Exit")->click();
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->at(0).page, "Debtors");
}

} // namespace

BRINVOLT_ENGINES(DebtorPagesTest);
