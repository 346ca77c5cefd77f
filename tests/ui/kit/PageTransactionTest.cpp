/*
 * Tests kit::PageTransaction, which holds the changes made to several datasets on one database
 * while a page is open and writes them all in one transaction on save. The fixture adds stock TEA
 * at level 10 through a second connection, other. It then opens head over PurHead, which fills the
 * money fields of new rows with zero, and lines over PurDets. updateStockLevel is the statement a
 * save runs before writing the rows. The stored() helper reports what another user sees, so a test
 * can tell held changes from written ones. The tests cover a good save, a failed save, a refused
 * row, discard and the destructor, and refused misuse.
 */
#include "ui/kit/PageTransaction.h"
#include "support/TestDb.h"

using kit::PageTransaction;

namespace {
// A goods received page in small: a voucher, its lines, and the stock level
// the lines add to, written by the page's own statement on save.
class PageTransactionTest : public OtherUserTest {
protected:
    void SetUp() override
    {
        OtherUserTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inserted and committed through the other connection, so db() sees it too.
        other->exec(QStringLiteral("insert into Stock (StkCode, StkLevel) values ('TEA', 10)"));
        head.setDatabase(&db());
        head.setSql(QStringLiteral("select * from PurHead"));
        head.onNewRecord = [](Dataset& ds) {
            for (const char* f : {"PurTotal", "PurVAT", "PurPaid", "PurTend", "PurCredits"})
                ds.setValue(QString::fromLatin1(f), 0);
        };
        lines.setDatabase(&db());
        lines.setSql(QStringLiteral("select * from PurDets order by PurDetID"));
        head.open();
        lines.open();
    }
    // The stock level follows the received quantities: held lines against
    // the stored ones, which the database still holds before the rows are written.
    PageTransaction::Statements updateStockLevel()
    {
        // Runs before the rows are written, so the sum in the database is still the previous one.
        // Example: held 5+3=8 and stored 0 add 8 to 10, giving 18. Later, held 5+2=7 against
        // stored 8 adds -1, giving 17.
        return [this](Database& d) {
            int held = 0;
            // Every row the dataset holds is summed, not only the changed ones.
            for (int r = 0; r < lines.recordCount(); ++r)
                held += lines.valueAt(r, lines.fieldIndex("PurDetQty")).toInt();
            const int stored =
                d.scalar(QStringLiteral("select coalesce(sum(PurDetQty), 0) from PurDets")).toInt();
            d.exec(QStringLiteral("update Stock set StkLevel = StkLevel + :q where StkCode = 'TEA'"),
                   {{"q", held - stored}});
        };
    }
    void addVoucher(double total)
    {
        head.append();
        head.setValue("PurNo", "GRV1");
        head.setValue("PurTotal", total);
        // Once the transaction has begun, a post only holds the row, so nothing reaches the
        // database until save.
        ASSERT_TRUE(head.post());
    }
    // The new line is left unposted, still in Insert.
    void typeLine(const QString& code, int qty)
    {
        lines.append();
        lines.setValue("PurDetInvNo", "GRV1");
        lines.setValue("PurDetStkCode", code);
        lines.setValue("PurDetQty", qty);
    }
    // Vouchers, lines and the stock level as another user sees them.
    QString stored()
    {
        return QStringLiteral("%1 vouchers, %2 lines, level %3")
            .arg(other->scalar(QStringLiteral("select count(*) from PurHead")).toInt())
            .arg(other->scalar(QStringLiteral("select count(*) from PurDets")).toInt())
            .arg(other->scalar(QStringLiteral("select StkLevel from Stock")).toDouble());
    }

    Dataset head, lines;
};

TEST_P(PageTransactionTest, SaveWritesEverythingInOneShortTransaction)
{
    PageTransaction tx({&head, &lines});
    tx.beforeWrite = updateStockLevel();
    tx.begin();
    // Nothing is held straight after begin.
    EXPECT_FALSE(tx.hasChanges());
    addVoucher(12.345);
    // An appended row that nobody typed into is not saved, as the voucher count of 1 shows.
    head.append(); // a new row nobody typed into
    typeLine("TEA", 5);
    ASSERT_TRUE(lines.post());
    // This unposted line is still written, so save posts it first.
    typeLine("TEA", 3); // still being typed when Save is pressed
    EXPECT_TRUE(tx.hasChanges());
    EXPECT_EQ(stored(), "0 vouchers, 0 lines, level 10");
    // Nothing holds the database while the page is open.
    EXPECT_FALSE(db().inTransaction());
    VERIFY_SQL(other->exec(QStringLiteral("insert into Dept (DeptName) values ('OTHER')")));

    VERIFY_SQL(EXPECT_TRUE(tx.save()));
    // 18 is 10 plus the held quantities 5 and 3.
    EXPECT_EQ(stored(), "1 vouchers, 2 lines, level 18");
    EXPECT_FALSE(tx.hasChanges());
    // The transaction stays active after the save and keeps holding the page's changes.
    EXPECT_TRUE(tx.isActive());
    // 12.345 reads back as 12.35 after the save.
    EXPECT_DOUBLE_EQ(head.field("PurTotal").asFloat(), 12.35);
    EXPECT_EQ(head.recordCount(), 1);
    // Keys given by the database are read back into the datasets.
    EXPECT_GT(head.field("PurID").asInt(), 0);
    ASSERT_EQ(lines.recordCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_GT(lines.valueAt(r, lines.fieldIndex("PurDetID")).toInt(), 0);

    // The page goes on holding its next changes until the next save.
    lines.edit();
    lines.setValue("PurDetQty", 2);
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(stored(), "1 vouchers, 2 lines, level 18");
    VERIFY_SQL(EXPECT_TRUE(tx.save()));
    EXPECT_EQ(stored(), "1 vouchers, 2 lines, level 17");
}

TEST_P(PageTransactionTest, FailedSaveWritesNothingAndKeepsEveryChange)
{
    struct Case {
        const char* name;
        QString code;    // the line's stock code (varchar(10))
        bool afterFails; // the page's statement after the rows fails
    };
    // The first case's stock code is too long for its column. In the second, afterWrite inserts a
    // 21-character name that the test expects to be refused.
    const Case cases[] = {{"a line is refused", QStringLiteral("TEA-TOO-LONG"), false},
                          {"the page's last statement is refused", QStringLiteral("TEA"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy captured by reference, so the corrected save can switch afterWrite to a
        // name that is accepted.
        bool afterFails = c.afterFails;
        PageTransaction tx({&head, &lines});
        tx.beforeWrite = updateStockLevel();
        tx.afterWrite = [&](Database& d) {
            d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
                   {{"n", afterFails ? QString(21, u'X') : QStringLiteral("TEAS")}});
        };
        tx.begin();
        addVoucher(5);
        typeLine(c.code, 5);
        // A failed save throws DbError instead of returning false.
        try {
            tx.save();
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        // Nothing is written, not even the stock update from beforeWrite, and no transaction stays
        // open.
        EXPECT_EQ(stored(), "0 vouchers, 0 lines, level 10");
        EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from Dept")).toInt(), 0);
        EXPECT_FALSE(db().inTransaction());
        // Every change is still held, so the user can correct it and save again.
        EXPECT_TRUE(tx.hasChanges());
        EXPECT_EQ(head.recordCount(), 1);
        ASSERT_TRUE(lines.locate("PurDetStkCode", c.code));

        // Corrected, the same changes save.
        lines.edit();
        lines.setValue("PurDetStkCode", "TEA");
        ASSERT_TRUE(lines.post());
        afterFails = false;
        VERIFY_SQL(EXPECT_TRUE(tx.save()));
        // 15 is 10 plus the one line of 5.
        EXPECT_EQ(stored(), "1 vouchers, 1 lines, level 15");

        // Reset the tables through the other connection and reopen the datasets, so each case
        // starts alike.
        other->exec(QStringLiteral("delete from PurHead"));
        other->exec(QStringLiteral("delete from PurDets"));
        other->exec(QStringLiteral("delete from Dept"));
        other->exec(QStringLiteral("update Stock set StkLevel = 10"));
        tx.discard();
        head.open();
        lines.open();
    }
}

TEST_P(PageTransactionTest, RefusedRowStopsTheSave)
{
    // beforePost refuses a line whose quantity is not positive.
    lines.beforePost = [](Dataset& ds) { return ds.field("PurDetQty").asInt() > 0; };
    PageTransaction tx({&head, &lines});
    tx.begin();
    addVoucher(5);
    typeLine("TEA", 0);
    // A refused row makes save return false rather than throw. The line stays in Insert for
    // correction, and no transaction is left open.
    EXPECT_FALSE(tx.save());
    EXPECT_EQ(lines.state(), Dataset::State::Insert);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(stored(), "0 vouchers, 0 lines, level 10");
    lines.setValue("PurDetQty", 1);
    VERIFY_SQL(EXPECT_TRUE(tx.save()));
    // The level stays 10 because this transaction has no beforeWrite statement.
    EXPECT_EQ(stored(), "1 vouchers, 1 lines, level 10");
}

TEST_P(PageTransactionTest, DiscardAndTheDestructorDropEverything)
{
    // A stored line of quantity 1, loaded by reopening lines.
    other->exec(QStringLiteral(
        "insert into PurDets (PurDetInvNo, PurDetStkCode, PurDetQty) values ('GRV0', 'TEA', 1)"));
    lines.open();
    {
        PageTransaction tx({&head, &lines});
        tx.begin();
        addVoucher(5);
        lines.edit();
        lines.setValue("PurDetQty", 9);
        ASSERT_TRUE(lines.post());
        typeLine("TEA", 2);
        // discard drops the held voucher, the posted edit and the unposted line, and brings the
        // stored quantity 1 back.
        tx.discard();
        EXPECT_FALSE(tx.isActive());
        EXPECT_FALSE(tx.hasChanges());
        EXPECT_EQ(head.recordCount(), 0);
        ASSERT_EQ(lines.recordCount(), 1);
        EXPECT_EQ(lines.field("PurDetQty").asInt(), 1);

        tx.begin();
        lines.edit();
        lines.setValue("PurDetQty", 7);
        ASSERT_TRUE(lines.post());
        addVoucher(5);
    }
    // The destructor acts like discard: the datasets stop holding changes.
    for (Dataset* ds : {&head, &lines})
        EXPECT_FALSE(ds->isHoldingChanges());
    EXPECT_EQ(head.recordCount(), 0);
    EXPECT_EQ(lines.field("PurDetQty").asInt(), 1);
    // The one line is the stored GRV0 line.
    EXPECT_EQ(stored(), "0 vouchers, 1 lines, level 10");
    // Without a transaction, a post writes at once.
    addVoucher(5); // the datasets write at once again
    EXPECT_EQ(stored(), "1 vouchers, 1 lines, level 10");

    // A dataset destroyed before its transaction is passed over.
    auto gone = std::make_unique<Dataset>(&db(), QStringLiteral("select * from Dept"));
    gone->open();
    PageTransaction tx({gone.get()});
    tx.begin();
    // The dataset is destroyed while the transaction is active, and hasChanges passes over it.
    gone.reset();
    EXPECT_FALSE(tx.hasChanges());
}

TEST_P(PageTransactionTest, MisuseIsRefused)
{
    // This dataset has no database, so it cannot share head's.
    Dataset elsewhere(nullptr, QStringLiteral("select * from Dept"));
    PageTransaction mixed({&head, &elsewhere});
    EXPECT_THROW(mixed.begin(), DbError); // the datasets share one database

    PageTransaction tx({&head, &lines});
    EXPECT_THROW(tx.save(), DbError); // not begun
    lines.append();
    // begin is refused while a row is in Insert, and no dataset starts holding changes.
    EXPECT_THROW(tx.begin(), DbError); // a row is being edited
    EXPECT_FALSE(head.isHoldingChanges());
    lines.cancel();

    tx.begin();
    addVoucher(5);
    {
        // An open outer transaction on the same database makes save throw, and the held changes
        // survive it.
        Transaction outer(db());
        EXPECT_THROW(tx.save(), DbError); // the save is a transaction of its own
    }
    EXPECT_TRUE(tx.hasChanges());
    VERIFY_SQL(EXPECT_TRUE(tx.save()));
    // No beforeWrite is set, so the level stays 10.
    EXPECT_EQ(stored(), "1 vouchers, 0 lines, level 10");
}

BRINVOLT_ENGINES(PageTransactionTest);
} // namespace
