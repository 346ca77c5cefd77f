/*
 * Tests for DebtorPayments, the logic behind the payment page. They cover the debtor choices,
 * which invoices count as unpaid, tenders held per row, and saving a run. A save writes one
 * DbtHistory row per tender, adds to InvPaid and advances System.ReceiptNo. save() first asks a
 * yes/no question through the notifier, so each test queues its answer before calling it. Other
 * tests check that a failed run writes nothing, that choosing a debtor leaves InvHead untouched,
 * and that concurrent recordRun calls on two connections take distinct receipts.
 */
#include "debtors/DebtorPayments.h"
#include "DebtorFixture.h"
#include "debtors/PaymentModel.h"

#include <QAbstractItemModelTester>
#include <thread>

namespace {

// The exact confirmation text that save() shows first, carriage returns included.
const QString kQuestion =
    QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?");

class DebtorPaymentsTest : public DebtorTest {
protected:
    void SetUp() override
    {
        DebtorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A1/ALPHA and B2/BETA exist, in that order, before DebtorPayments is constructed.
        addDebtor("A1", "ALPHA");
        addDebtor("B2", "BETA");
        payments = std::make_unique<DebtorPayments>(*dm, notifier);
    }
    QList<int> listed() const
    {
        // Invoice numbers in the order DebtorPayments keeps them.
        QList<int> out;
        for (const OpenInvoice& i : payments->invoices())
            out << i.invNo;
        return out;
    }
    int rowOf(int invNo) const
    {
        for (int i = 0; i < payments->invoices().size(); ++i)
            if (payments->invoices()[i].invNo == invNo)
                return i;
        return -1;
    }

    std::unique_ptr<DebtorPayments> payments;
};

TEST_P(DebtorPaymentsTest, ChoicesAreAllDebtorsThenTheNamesInTableOrder)
{
    addDebtor("C0", "AARDVARK");
    // Names follow the table's insert order, not alphabetical order, so AARDVARK comes last.
    EXPECT_EQ(payments->debtorChoices(), QStringList({"All Debtors", "ALPHA", "BETA", "AARDVARK"}));
    EXPECT_EQ(payments->account(), "<none>");
    EXPECT_FALSE(payments->hasList());
}

TEST_P(DebtorPaymentsTest, CashNullPaidAndSettledInvoicesAreNeverListed)
{
    addInvoice(1, "A1", 100, 0);
    addInvoice(2, "CASH", 80, 0);
    addInvoice(3, "A1", 90, QVariant()); // InvPaid null
    addInvoice(4, QVariant(), 70, 0);    // no debtor
    addInvoice(5, "A1", 60, 60);         // paid in full
    addInvoice(6, "B2", 50, 10);
    addInvoice(7, "ZZ9", 40, 0); // an account no longer on file

    ASSERT_TRUE(payments->choose("All Debtors"));
    // Only 1, 6 and 7 remain: CASH, null paid, null debtor and fully paid invoices are dropped.
    // Invoice 7's account is not on file, so it is listed with an empty name.
    EXPECT_EQ(listed(), QList<int>({1, 6, 7}));
    EXPECT_TRUE(payments->showsDebtorColumn());
    EXPECT_EQ(payments->account(), "<none>");
    EXPECT_EQ(payments->invoices()[rowOf(6)].name, "BETA");
    EXPECT_EQ(payments->invoices()[rowOf(7)].name, "");

    ASSERT_TRUE(payments->choose("ALPHA"));
    EXPECT_EQ(listed(), QList<int>({1}));
    EXPECT_FALSE(payments->showsDebtorColumn());
    EXPECT_EQ(payments->account(), "A1");
    EXPECT_EQ(payments->address(), QStringList({"ALPHA House", "Street", "Town"}));
    EXPECT_TRUE(notifier.texts().isEmpty());
}

TEST_P(DebtorPaymentsTest, NoUnpaidInvoiceClearsTheChoice)
{
    addInvoice(5, "A1", 60, 60);
    // A debtor with nothing unpaid makes choose() fail, show a message and reset the account and
    // address to their empty forms.
    EXPECT_FALSE(payments->choose("ALPHA"));
    EXPECT_EQ(notifier.texts(), QStringList({"No unpaid invoices found"}));
    EXPECT_FALSE(payments->hasList());
    EXPECT_EQ(payments->account(), "<none>");
    EXPECT_EQ(payments->address(), QStringList({"", "", ""}));
}

TEST_P(DebtorPaymentsTest, ThreeTendersTakeReceipts500To502AndLeave503)
{
    setReceiptNo(500);
    // Invoice 3 gets no tender, so it must keep InvPaid 0 and take no receipt.
    for (int no : {1, 2, 3, 4})
        addInvoice(no, "A1", 100, 0);
    ASSERT_TRUE(payments->choose("ALPHA"));
    payments->setTender(rowOf(1), 10);
    payments->setTender(rowOf(2), 20.5);
    payments->setTender(rowOf(4), 100);
    EXPECT_EQ(payments->tenderCount(), 3);
    notifier.answers = {true};
    VERIFY_SQL(payments->save());
    EXPECT_EQ(notifier.texts(), QStringList({kQuestion, "Invoice payments updated"}));
    // One receipt per tender, 500 to 502, in row order, and the counter is left at the next free
    // number, 503.
    EXPECT_EQ(count("select ReceiptNo from System"), 503);
    Database::Rows r =
        db().select("select DbtHistInvNo, DbtReceipt, DbtHistAmount, DbtHistAccNo, DbtHistName, "
                    "DbtType, DbtHistDate from DbtHistory order by DbtReceipt");
    // Invoice number as stored text, then the amount, for each receipt in order.
    const QList<std::pair<QString, double>> expected{{"1", 10}, {"2", 20.5}, {"4", 100}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.value(0).toString(), expected[i].first);
        EXPECT_EQ(r.value(1).toInt(), 500 + i);
        EXPECT_DOUBLE_EQ(r.value(2).toDouble(), expected[i].second);
        EXPECT_EQ(r.value(3).toString(), "A1");
        EXPECT_EQ(r.value(4).toString(), "ALPHA");
        EXPECT_TRUE(r.value(5).isNull() || r.value(5).toString().isEmpty());
        EXPECT_FALSE(r.value(6).isNull());
    }
    EXPECT_FALSE(r.next());
    EXPECT_DOUBLE_EQ(paidOf(1), 10);
    EXPECT_DOUBLE_EQ(paidOf(2), 20.5);
    EXPECT_DOUBLE_EQ(paidOf(3), 0);
    EXPECT_DOUBLE_EQ(paidOf(4), 100);
    EXPECT_FALSE(payments->hasList()); // the page goes home
}

TEST_P(DebtorPaymentsTest, APartPaidInvoiceShowsItsBalanceAndATenderOfItRemovesIt)
{
    addInvoice(1, "A1", 200, 50);
    ASSERT_TRUE(payments->choose("ALPHA"));
    ASSERT_EQ(listed(), QList<int>({1}));
    // Balance is total less paid: 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(payments->invoices()[0].balance(), 150);
    PaymentModel model(*payments);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.data(model.index(0, PaymentModel::Balance)).toString(),
              QLocale().toString(150.0, 'f', 2));
    // The paid column is read-only and a non-numeric tender is refused. Only the tender column
    // accepts edits.
    EXPECT_FALSE(model.setData(model.index(0, PaymentModel::Paid), 1.0));
    EXPECT_FALSE(model.setData(model.index(0, PaymentModel::Tendered), "abc"));
    EXPECT_TRUE(model.setData(model.index(0, PaymentModel::Tendered), "150"));
    notifier.answers = {true};
    VERIFY_SQL(payments->save());
    EXPECT_DOUBLE_EQ(paidOf(1), 200);
    // After the 150 tender the invoice is fully paid, 50 + 150 = 200, so choosing ALPHA again
    // finds nothing unpaid.
    EXPECT_FALSE(payments->choose("ALPHA"));
    EXPECT_TRUE(payments->invoices().isEmpty());
}

TEST_P(DebtorPaymentsTest, NoToTheQuestionWritesNothing)
{
    setReceiptNo(500);
    addInvoice(1, "A1", 100, 0);
    ASSERT_TRUE(payments->choose("ALPHA"));
    payments->setTender(0, 40);
    notifier.answers = {false};
    VERIFY_SQL(payments->save());
    EXPECT_EQ(notifier.texts(), QStringList({kQuestion}));
    EXPECT_EQ(count("select count(*) from DbtHistory"), 0);
    EXPECT_EQ(count("select ReceiptNo from System"), 500);
    EXPECT_DOUBLE_EQ(paidOf(1), 0);
    // Answering no still drops the list, just as a successful save does.
    EXPECT_FALSE(payments->hasList());
}

TEST_P(DebtorPaymentsTest, AFailingRunWritesNothingAndKeepsItsTenders)
{
    setReceiptNo(500);
    addInvoice(1, "A1", 100, 0);
    addInvoice(2, "A1", 100, 0);
    ASSERT_TRUE(payments->choose("ALPHA"));
    payments->setTender(0, 40);
    // The whole run rolls back. The 40 written before the failing row disappears too, and the
    // receipt counter stays at 500.
    payments->setTender(1, 1e9); // does not fit DbtHistAmount
    notifier.answers = {true};
    EXPECT_THROW(payments->save(), DbError);
    EXPECT_EQ(count("select count(*) from DbtHistory"), 0);
    EXPECT_EQ(count("select ReceiptNo from System"), 500);
    EXPECT_DOUBLE_EQ(paidOf(1), 0);
    // Tenders survive the failure, so the same run can be saved again.
    EXPECT_EQ(payments->tenderCount(), 2);
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(DebtorPaymentsTest, ChoosingADebtorWritesNothingToInvHead)
{
    addInvoice(1, "A1", 100, 0);
    addInvoice(2, "B2", 100, 0);
    // Another workstation's run in progress, as the old tender column would hold it.
    other->exec(QStringLiteral("update InvHead set InvTend = 7 where InvNo = 2"));
    const QString snapshot = QStringLiteral("select sum(InvTend), sum(InvPaid), count(*) from InvHead");
    const auto read = [&] {
        Database::Rows r = db().select(snapshot);
        r.next();
        return QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString()};
    };
    const QStringList before = read();
    ASSERT_TRUE(payments->choose("ALPHA"));
    payments->setTender(0, 25);
    ASSERT_TRUE(payments->choose("All Debtors"));
    // Switching the choice drops the tender of 25 set under ALPHA.
    EXPECT_EQ(payments->tenderCount(), 0); // a new choice starts a new run
    EXPECT_EQ(read(), before);
    EXPECT_EQ(other->scalar("select InvTend from InvHead where InvNo = 2").toDouble(), 7.0);
}

// Two workstations saving runs at the same time: every receipt number is
// taken once, and each run adds exactly its own tenders.
TEST_P(DebtorPaymentsTest, RunsSavedTogetherFromTwoConnectionsTakeDistinctReceipts)
{
    setReceiptNo(500);
    addInvoice(1, "A1", 100000, 0);
    addInvoice(2, "B2", 100000, 0);
    const DbUrl url = testDb->url();
    constexpr int kRuns = 15;
    const auto station = [url](double amount) {
        // Each thread opens its own connection, because the two stations must run separate
        // transactions.
        Database conn(url);
        conn.open();
        // The last value of each line is the tender. Invoice 2 gets twice invoice 1's amount,
        // which the join query below uses to pair the rows of one run.
        const QList<OpenInvoice> lines{{1, {}, "A1", "ALPHA", 100000, 0, amount},
                                       {2, {}, "B2", "BETA", 100000, 0, amount * 2}};
        for (int i = 0; i < kRuns; ++i)
            DebtorPayments::recordRun(conn, lines, QDateTime::currentDateTime());
    };
    std::thread a(station, 1.0), b(station, 10.0);
    a.join();
    b.join();
    // 2 stations times 15 runs times 2 lines gives 60 rows, so receipts run from 500 to 559 and
    // the counter ends at 560.
    EXPECT_EQ(count("select count(*) from DbtHistory"), 4 * kRuns);
    EXPECT_EQ(count("select count(distinct DbtReceipt) from DbtHistory"), 4 * kRuns);
    EXPECT_EQ(count("select min(DbtReceipt) from DbtHistory"), 500);
    EXPECT_EQ(count("select max(DbtReceipt) from DbtHistory"), 500 + 4 * kRuns - 1);
    EXPECT_EQ(count("select ReceiptNo from System"), 500 + 4 * kRuns);
    // Invoice 1 gets 15 × (1 + 10) = 165, and invoice 2 gets 15 × (2 + 20) = 330.
    EXPECT_DOUBLE_EQ(paidOf(1), kRuns * (1.0 + 10.0));
    EXPECT_DOUBLE_EQ(paidOf(2), kRuns * (2.0 + 20.0));
    // The two receipts of one run are consecutive.
    EXPECT_EQ(
        count("select count(*) from DbtHistory H1 join DbtHistory H2 on H2.DbtReceipt = H1.DbtReceipt + 1 "
              "where H1.DbtHistInvNo = '1' and H2.DbtHistInvNo = '2' and H1.DbtHistDate = H2.DbtHistDate "
              "and H2.DbtHistAmount = 2 * H1.DbtHistAmount"),
        2 * kRuns);
}

} // namespace

BRINVOLT_ENGINES(DebtorPaymentsTest);
