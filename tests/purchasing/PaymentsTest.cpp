// Supplier payments (tenders kept in the page, one transaction at Save) and the supplier history.
#include "purchasing/GrvPayment.h"
#include "purchasing/SupplierHistory.h"
#include "PurchasingFixture.h"

#include <QAbstractItemModelTester>

namespace {
// Every case starts with three GRVs: G1 for S01 with 100 owing and nothing paid, G2 for S01 with
// 80 and 30 paid (a balance of 50), and G3 for S02 paid in full. Because of G3, Bakery has no open
// GRV. The payment page is opened before the case body runs.
class PaymentsTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addSupplier(QStringLiteral("S01"), QStringLiteral("Fresh Farms"));
        addSupplier(QStringLiteral("S02"), QStringLiteral("Bakery"));
        addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 0);
        addGrv(QStringLiteral("G2"), QStringLiteral("S01"), 80, 30);
        addGrv(QStringLiteral("G3"), QStringLiteral("S02"), 10, 10); // paid in full
        payment = std::make_unique<GrvPayment>(*dm, notifier);
        payment->open();
    }
    // Reads PurPaid for one GRV number, bound as a parameter, so each case can check what Save
    // added to that GRV.
    double paid(const char* no)
    {
        return number(QStringLiteral("select PurPaid from PurHead where PurNo = :n"),
                      {{"n", QString::fromLatin1(no)}});
    }

    std::unique_ptr<GrvPayment> payment;
};

TEST_P(PaymentsTest, ChoosingListsTheOpenGrvsWithTheSupplierAddress)
{
    // In Fatal mode the tester aborts the case on any breach of the Qt model rules while the later
    // choose calls reset and refill the model.
    QAbstractItemModelTester tester(&payment->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // "All Suppliers" is expected first, then the supplier companies in the order SetUp added
    // them.
    EXPECT_EQ(payment->choices(), (QStringList{QStringLiteral("All Suppliers"), QStringLiteral("Fresh Farms"),
                                               QStringLiteral("Bakery")}));
    EXPECT_EQ(payment->account(), QStringLiteral("<none>"));
    ASSERT_TRUE(payment->choose(QStringLiteral("Fresh Farms")));
    EXPECT_EQ(payment->account(), QStringLiteral("S01"));
    EXPECT_EQ(payment->address().value(0), QStringLiteral("Main Road"));
    ASSERT_EQ(payment->model().rowCount(), 2);
    // Row 1 is G2: its total of 80 less 30 paid gives 50, shown as text with two decimals.
    EXPECT_EQ(payment->model().index(1, OpenGrvModel::Balance).data().toString(), QStringLiteral("50.00"));
    // Only the Tender column takes edits; Paid is for display only.
    EXPECT_TRUE(payment->model().flags(payment->model().index(0, OpenGrvModel::Tender)) & Qt::ItemIsEditable);
    EXPECT_FALSE(payment->model().flags(payment->model().index(0, OpenGrvModel::Paid)) & Qt::ItemIsEditable);

    ASSERT_TRUE(payment->choose(QStringLiteral("All Suppliers")));
    // With every supplier chosen, G1 and G2 are listed and G3 is not, because its balance is 0. No
    // account is shown, since no single supplier is chosen.
    EXPECT_EQ(payment->model().rowCount(), 2) << "a GRV paid in full is not listed";
    EXPECT_EQ(payment->account(), QStringLiteral("<none>"));

    // Bakery's only GRV is paid, so choose fails, reports this through the notifier, clears the
    // chosen supplier and empties the model.
    EXPECT_FALSE(payment->choose(QStringLiteral("Bakery")));
    EXPECT_EQ(notifier.last(), QStringLiteral("No unpaid invoices found"));
    EXPECT_TRUE(payment->chosen().isEmpty());
    EXPECT_EQ(payment->model().rowCount(), 0);
}

TEST_P(PaymentsTest, SaveWritesOneHistoryRowPerTenderAndRaisesThePaidAmounts)
{
    ASSERT_TRUE(payment->choose(QStringLiteral("Fresh Farms")));
    OpenGrvModel& m = payment->model();
    // Tenders are set through setData, as an edit from the view would set them. G1 gets 100 and G2
    // gets 20.
    ASSERT_TRUE(m.setData(m.index(0, OpenGrvModel::Tender), 100.0, Qt::EditRole));
    ASSERT_TRUE(m.setData(m.index(1, OpenGrvModel::Tender), 20.0, Qt::EditRole));
    // The answers queue replies Yes to the confirmation that save asks before it writes.
    notifier.answers = {true};
    ASSERT_TRUE(payment->save());
    EXPECT_EQ(notifier.texts(),
              (QStringList{
                  QStringLiteral("You are updating invoice balances\r\rAre you sure you want to continue?"),
                  QStringLiteral("Supplier payments updated")}));
    // Each non-zero tender writes one history row, so two tenders give two rows.
    EXPECT_EQ(count("select count(*) from PayHistory"), 2);
    EXPECT_DOUBLE_EQ(number("select PayHistAmount from PayHistory where PayHistInvNo = 'G1' and "
                            "PayHistSupplier = 'S01' and PayHistSuppName = 'Name of S01'"),
                     100.0);
    EXPECT_DOUBLE_EQ(number("select PayHistAmount from PayHistory where PayHistInvNo = 'G2'"), 20.0);
    EXPECT_DOUBLE_EQ(paid("G1"), 100.0);
    // G2 had 30 paid, plus the tender of 20, which gives 50.
    EXPECT_DOUBLE_EQ(paid("G2"), 50.0);
    // The tender stays in the model, and PurTend is left at the 0 that addGrv wrote.
    EXPECT_DOUBLE_EQ(number("select PurTend from PurHead where PurNo = 'G1'"), 0.0)
        << "no shared scratch column";

    // Choosing again reloads from the database. G1 (100 of 100 paid) drops out, and G2's balance
    // becomes 80 - 50 = 30.
    ASSERT_TRUE(payment->choose(QStringLiteral("Fresh Farms")));
    ASSERT_EQ(payment->model().rowCount(), 1);
    EXPECT_EQ(payment->model().grvs().first().number, QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(payment->model().grvs().first().balance(), 30.0);
}

TEST_P(PaymentsTest, ZeroTendersWriteNothingAndANegativeOneLowersThePaidAmount)
{
    ASSERT_TRUE(payment->choose(QStringLiteral("Fresh Farms")));
    // G1's tender stays 0, so it writes no history row. G2's tender of -5 lowers its paid amount
    // from 30 to 25.
    payment->model().setTender(1, -5.0);
    notifier.answers = {true};
    ASSERT_TRUE(payment->save());
    EXPECT_EQ(count("select count(*) from PayHistory"), 1);
    EXPECT_DOUBLE_EQ(number("select PayHistAmount from PayHistory"), -5.0);
    EXPECT_DOUBLE_EQ(paid("G1"), 0.0);
    EXPECT_DOUBLE_EQ(paid("G2"), 25.0);

    ASSERT_TRUE(payment->choose(QStringLiteral("Fresh Farms")));
    payment->model().setTender(0, 100.0);
    // Answering No to the confirmation makes save return false and leaves G1's paid amount at 0.
    notifier.answers = {false};
    EXPECT_FALSE(payment->save());
    EXPECT_DOUBLE_EQ(paid("G1"), 0.0) << "No writes nothing";
}

// Two workstations pay the same supplier at once: each applies exactly its own tenders.
TEST_P(PaymentsTest, TwoRunsFromTwoConnectionsApplyOnlyTheirOwnTenders)
{
    // Both connections read the same two open GRVs before either one saves.
    QVector<OpenGrv> mine = PaymentRun::openGrvs(db(), QStringLiteral("S01"));
    QVector<OpenGrv> theirs = PaymentRun::openGrvs(*other, QStringLiteral("S01"));
    ASSERT_EQ(mine.size(), 2);
    ASSERT_EQ(theirs.size(), 2);
    mine[0].tender = 60;
    theirs[0].tender = 15;
    theirs[1].tender = 7;
    const QDateTime now(QDate(2026, 3, 9), QTime(10, 0));
    // The other connection saves first: 15 on G1 and 7 on G2 give two history rows. Then this
    // connection saves 60 on G1, which gives one row. The expected totals are G1 = 0 + 15 + 60 =
    // 75 and G2 = 30 + 7 = 37. These sums require each save to add its own tender to the stored
    // amount.
    VERIFY_SQL(EXPECT_EQ(PaymentRun::save(*other, theirs, now), 2));
    VERIFY_SQL(EXPECT_EQ(PaymentRun::save(db(), mine, now), 1));
    EXPECT_DOUBLE_EQ(paid("G1"), 75.0);
    EXPECT_DOUBLE_EQ(paid("G2"), 37.0);
    EXPECT_EQ(count("select count(*) from PayHistory"), 3);
    // 15 + 7 + 60 = 82.
    EXPECT_DOUBLE_EQ(number("select sum(PayHistAmount) from PayHistory"), 82.0);
}

TEST_P(PaymentsTest, HistoryIncludesTheLastDayOfThePeriod)
{
    // Writes history rows straight into PayHistory, with a chosen timestamp, for supplier S01.
    const auto pay = [this](const QDateTime& when, double amount) {
        db().exec(QStringLiteral(
                      "insert into PayHistory (PayHistDate, PayHistSupplier, PayHistAmount, PayHistInvNo) "
                      "values (:d, 'S01', :a, 'G1')"),
                  {{"d", when}, {"a", amount}});
    };
    // The amounts 1, 2, 4 and 8 are powers of two, so any sum names exactly which rows were
    // counted. The expected 3 = 1 + 2 means only the two March rows count.
    pay(QDateTime(QDate(2026, 3, 31), QTime(16, 30)), 1);
    pay(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 2);
    pay(QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 4);
    pay(QDateTime(QDate(2026, 2, 28), QTime(23, 59)), 8);
    // G9 is dated 1 April, which is outside March. S01's purchases in the period are therefore G1
    // and G2 (both dated 1 March by default), which is a record count of 2.
    addGrv(QStringLiteral("G9"), QStringLiteral("S01"), 5, 0, QDate(2026, 4, 1));
    SupplierHistory h(*dm);
    const QDate today(2026, 3, 17);
    // From 17 March, monthStart and monthEnd give 1 March and 31 March. 16:30 on the 31st still
    // has to fall inside the period.
    h.openPeriod(QStringLiteral("S01"), SupplierHistory::monthStart(today), SupplierHistory::monthEnd(today));
    double sum = 0;
    // Walks the payments dataset with first, eof and next, adding up PayHistAmount.
    for (h.payments().first(); !h.payments().eof(); h.payments().next())
        sum += h.payments().field(QStringLiteral("PayHistAmount")).asFloat();
    EXPECT_DOUBLE_EQ(sum, 3.0) << "16:30 on the last day is in, the next day and the day before are out";
    EXPECT_EQ(h.purchases().recordCount(), 2);
    EXPECT_EQ(SupplierHistory::monthEnd(today), QDate(2026, 3, 31));
}

// Instantiates each TEST_P above for the engines given by the macro.
BRINVOLT_ENGINES(PaymentsTest);
} // namespace
