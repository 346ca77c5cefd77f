/*
 * Exercises a Dataset that holds its edits, appends and deletes in memory until they are saved. A
 * second connection, `other`, seeds the Dept table and reads what is really committed. The fixture
 * resets the three departments through `other` and reopens `depts`. Its helpers edit through
 * `depts` and compare the stored names and key=name pairs with those shown. Saving must follow the
 * order in `save`: writeHeldChanges inside the caller's transaction, commit, then
 * acceptWrittenChanges. The tests cover statement order, failures that must leave both database
 * and held changes untouched, dropping changes, and the guards against losing held changes.
 */
#include "data/DatasetModel.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>

namespace {
// The exact message expected when a held update or delete no longer finds its row.
const QString kCannotLocate = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");
// Seeded in this order, so ordering by ID gives the same list.
const QStringList kRead = {"BAKERY", "DRINKS", "FRUIT"};

// Departments edited with their changes held, while another user looks on.
class HeldChangesTest : public OtherUserTest {
protected:
    void SetUp() override
    {
        OtherUserTest::SetUp();
        // A skipped or failed base set-up leaves no usable database to bind `depts` to.
        if (IsSkipped() || HasFatalFailure())
            return;
        depts.setDatabase(&db());
        depts.setSql(QStringLiteral("select * from Dept order by ID"));
        depts.holdChanges(true);
        reset();
    }
    // The three departments as read, nothing held.
    void reset()
    {
        // Closing first forgets any held changes; opening with changes still held would throw.
        depts.close();
        other->exec(QStringLiteral("delete from Dept"));
        for (const QString& name : kRead)
            other->exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
        depts.open();
    }
    // The names in the database, by key.
    QStringList stored()
    {
        QStringList out;
        // Read through the other connection, so only committed rows count.
        Database::Rows rows = other->select(QStringLiteral("select DeptName from Dept order by ID"));
        while (rows.next())
            out << rows.value(0).toString();
        return out;
    }
    // Key and name of every row, in the database and in the dataset: the same once saved.
    QStringList storedRows()
    {
        QStringList out;
        Database::Rows rows = other->select(QStringLiteral("select ID, DeptName from Dept order by ID"));
        while (rows.next())
            out << rows.value(0).toString() + u'=' + rows.value(1).toString();
        // Sorting makes the comparison independent of the order in which each side lists its rows.
        out.sort();
        return out;
    }
    QStringList shownRows(Dataset& ds)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, ds.fieldIndex("ID")).toString() + u'=' +
                       ds.valueAt(r, ds.fieldIndex("DeptName")).toString();
        out.sort();
        return out;
    }
    QStringList shown()
    {
        QStringList out;
        for (int r = 0; r < depts.recordCount(); ++r)
            out << depts.valueAt(r, depts.fieldIndex("DeptName")).toString();
        return out;
    }
    void rename(const QString& from, const QString& to)
    {
        ASSERT_TRUE(depts.locate("DeptName", from)) << from.toStdString();
        depts.edit();
        depts.setValue("DeptName", to);
        ASSERT_TRUE(depts.post());
    }
    void add(const QString& name)
    {
        depts.append();
        depts.setValue("DeptName", name);
        ASSERT_TRUE(depts.post());
    }
    void drop(const QString& name)
    {
        ASSERT_TRUE(depts.locate("DeptName", name)) << name.toStdString();
        // A removal needs no post and becomes a held delete.
        depts.remove();
    }
    // writeHeldChanges throws outside a transaction. acceptWrittenChanges clears the held changes
    // only after the commit succeeded.
    void save(Dataset& ds)
    {
        Transaction tx(db());
        ds.writeHeldChanges();
        tx.commit();
        ds.acceptWrittenChanges();
    }

    Dataset depts;
};

TEST_P(HeldChangesTest, NothingReachesTheDatabaseBeforeTheCommit)
{
    rename("BAKERY", "BREAD");
    add("MEAT");
    drop("DRINKS");
    EXPECT_EQ(shown(), QStringList({"BREAD", "FRUIT", "MEAT"}));
    EXPECT_TRUE(depts.hasHeldChanges());
    EXPECT_EQ(stored(), kRead);
    // No transaction waits on the page: another user writes at once.
    EXPECT_FALSE(db().inTransaction());
    VERIFY_SQL(other->exec(QStringLiteral("insert into Dept (DeptName) values ('OTHER')")));

    Transaction tx(db());
    VERIFY_SQL(depts.writeHeldChanges());
    ASSERT_TRUE(depts.locate("DeptName", "MEAT"));
    // The insert was written but not accepted, so the dataset still shows no key.
    EXPECT_TRUE(depts.field("ID").isNull()); // the new key is taken only after the commit
    EXPECT_TRUE(depts.hasHeldChanges());
    tx.commit();
    VERIFY_SQL(depts.acceptWrittenChanges());
    EXPECT_FALSE(depts.hasHeldChanges());
    EXPECT_EQ(depts.field("DeptName").asString(), "MEAT");
    // OTHER was committed before the save and gets the lower key. The dataset does not re-read it,
    // so it keeps three rows.
    EXPECT_EQ(stored(), QStringList({"BREAD", "FRUIT", "OTHER", "MEAT"}));
    EXPECT_EQ(shownRows(depts).size(), 3);
    for (const QString& row : shownRows(depts))
        EXPECT_TRUE(storedRows().contains(row)) << row.toStdString();
}

TEST_P(HeldChangesTest, SavedRowsShowWhatTheDatabaseStored)
{
    Dataset stock(&db(), QStringLiteral("select * from Stock"));
    Dataset mods(&db(), QStringLiteral("select * from ModHead"));
    for (Dataset* ds : {&stock, &mods}) {
        ds->open();
        ds->holdChanges(true);
        ds->append();
    }
    stock.setValue("StkCode", "A1");
    stock.setValue("StkCost", 1.234);
    mods.setValue("ModName", "SAUCES");
    for (Dataset* ds : {&stock, &mods}) {
        ASSERT_TRUE(ds->post());
        VERIFY_SQL(save(*ds));
    }
    EXPECT_GT(stock.field("ID").asInt(), 0);
    // Saved rows are read back: cost 1.234 shows as 1.23 at scale two, and ModName comes back
    // padded with spaces to ten characters.
    EXPECT_DOUBLE_EQ(stock.field("StkCost").asFloat(), 1.23);
    EXPECT_GT(mods.field("ModID").asInt(), 0);
    EXPECT_EQ(mods.field("ModName").asString(), "SAUCES    ");

    stock.edit();
    stock.setValue("StkCost", 2.346);
    mods.edit();
    mods.setValue("ModName", "DIPS");
    for (Dataset* ds : {&stock, &mods}) {
        ASSERT_TRUE(ds->post());
        VERIFY_SQL(save(*ds));
    }
    EXPECT_DOUBLE_EQ(stock.field("StkCost").asFloat(), 2.35);
    EXPECT_EQ(mods.field("ModName").asString(), "DIPS      ");
}

TEST_P(HeldChangesTest, FailingStatementWritesNothingAndKeepsEveryChange)
{
    // Either case makes one statement fail partway through the write.
    const QString tooLong(21, u'X'); // DeptName is varchar(20)
    struct Case {
        const char* name;
        QString renamed;
        QString added;
    };
    const Case cases[] = {{"the update fails", tooLong, "SNACKS"}, {"the insert fails", "SODA", tooLong}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        drop("BAKERY");
        rename("DRINKS", c.renamed);
        add(c.added);
        {
            Transaction tx(db());
            // The throw leaves the Transaction uncommitted, so its scope end rolls back the delete
            // that had already run.
            EXPECT_THROW(depts.writeHeldChanges(), DbError);
        }
        EXPECT_EQ(stored(), kRead);
        EXPECT_EQ(shown(), QStringList({c.renamed, "FRUIT", c.added}));
        EXPECT_TRUE(depts.hasHeldChanges());

        // Renames whichever row carries the over-long name, so the same save succeeds in both
        // cases.
        rename(tooLong, "FIXED");
        VERIFY_SQL(save(depts));
        EXPECT_EQ(stored(), shown());
        EXPECT_EQ(storedRows().size(), 3);
        EXPECT_EQ(shownRows(depts), storedRows());
    }
}

TEST_P(HeldChangesTest, DropGoesBackToWhatWasReadOrLastSaved)
{
    // The tester fails at once if the model's signals disagree with the rows the drop leaves.
    DatasetModel model(&depts, {{"DeptName", "DEPARTMENT", true}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList read = shownRows(depts);
    rename("BAKERY", "BREAD");
    add("MEAT");
    drop("DRINKS");
    ASSERT_TRUE(depts.locate("DeptName", "FRUIT"));
    depts.edit();
    depts.setValue("DeptName", "APPLES"); // still being typed
    // Dropping also cancels the unposted edit and keeps the cursor on its row.
    depts.dropHeldChanges();
    EXPECT_EQ(depts.state(), Dataset::State::Browse);
    EXPECT_FALSE(depts.hasHeldChanges());
    EXPECT_EQ(shownRows(depts), read);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(depts.field("DeptName").asString(), "FRUIT"); // still on the row it was on
    EXPECT_EQ(stored(), kRead);

    rename("BAKERY", "BREAD");
    VERIFY_SQL(save(depts));
    rename("BREAD", "ROLLS");
    drop("FRUIT");
    // Changes go back to the last save, BREAD, not to what was first read.
    depts.dropHeldChanges();
    EXPECT_EQ(shown(), QStringList({"BREAD", "DRINKS", "FRUIT"}));
    EXPECT_EQ(shownRows(depts), storedRows());
}

TEST_P(HeldChangesTest, RowsAreWrittenAsTheyEndedUp)
{
    // A unique code shows the order of the statements: deletes, updates, then inserts.
    db().execDirect(QStringLiteral("create unique index ux_dept_name on Dept (DeptName)"));
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList expected; // by key
    };
    const Case cases[] = {
        {"deleted and added again with the same code",
         [&] {
             drop("FRUIT");
             add("FRUIT");
         },
         kRead},
        {"renamed and its old code added",
         [&] {
             rename("FRUIT", "APPLES");
             add("FRUIT");
         },
         {"BAKERY", "DRINKS", "APPLES", "FRUIT"}},
        {"an added row edited stays one insert",
         [&] {
             add("MEAT");
             rename("MEAT", "LAMB");
         },
         {"BAKERY", "DRINKS", "FRUIT", "LAMB"}},
        {"an added row deleted is forgotten",
         [&] {
             add("MEAT");
             drop("MEAT");
         },
         kRead},
        {"an edited row deleted is deleted",
         [&] {
             rename("DRINKS", "SODA");
             drop("SODA");
         },
         {"BAKERY", "FRUIT"}},
        {"an edited row is found by the key it was read with",
         [&] {
             // The ID is overwritten too. The update still finds the row by the ID it was read
             // with, and the expected order shows that row keeps its place between the other two
             // keys.
             ASSERT_TRUE(depts.locate("DeptName", "DRINKS"));
             depts.edit();
             depts.setValue("ID", 999);
             depts.setValue("DeptName", "SODA");
             ASSERT_TRUE(depts.post());
         },
         {"BAKERY", "SODA", "FRUIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.change();
        VERIFY_SQL(save(depts));
        EXPECT_FALSE(depts.hasHeldChanges());
        EXPECT_EQ(stored(), c.expected);
        EXPECT_EQ(shownRows(depts), storedRows());
    }
}

TEST_P(HeldChangesTest, OnlyTheChangedColumnsAreWritten)
{
    other->exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkCost) values ('A1', 'TEA', 1)"));
    Dataset stock(&db(), QStringLiteral("select * from Stock"));
    stock.open();
    stock.holdChanges(true);
    stock.edit();
    stock.setValue("StkCost", 2);
    ASSERT_TRUE(stock.post());
    // The other user's change lands after the post but before the save. It survives only if the
    // update sets StkCost alone.
    other->exec(QStringLiteral("update Stock set StkDesc = 'GREEN TEA'"));
    VERIFY_SQL(save(stock));
    EXPECT_EQ(stock.field("StkDesc").asString(), "GREEN TEA"); // another user's change kept, and shown
    EXPECT_DOUBLE_EQ(other->scalar(QStringLiteral("select StkCost from Stock")).toDouble(), 2);
}

TEST_P(HeldChangesTest, RowGoneMeanwhileFailsTheWholeSave)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {{"edited", [&] { rename("DRINKS", "SODA"); }},
                          {"deleted", [&] { drop("DRINKS"); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.change();
        add("MEAT");
        // The held update or delete then touches no row. The whole save fails, and its rollback
        // undoes the MEAT insert too.
        other->exec(QStringLiteral("delete from Dept where DeptName = 'DRINKS'"));
        try {
            save(depts);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), kCannotLocate);
        }
        EXPECT_EQ(stored(), QStringList({"BAKERY", "FRUIT"}));
        EXPECT_TRUE(depts.hasHeldChanges());
        EXPECT_TRUE(depts.locate("DeptName", "MEAT"));
    }
}

TEST_P(HeldChangesTest, HeldChangesAreNotLostSilently)
{
    rename("BAKERY", "BREAD");
    // Each way of re-reading must refuse while BREAD is held, rather than discard it.
    for (const auto& readAgain :
         std::vector<std::function<void()>>{[&] { depts.open(); }, [&] { depts.refresh(); },
                                            [&] { depts.setSql(QStringLiteral("select * from Dept")); },
                                            [&] { depts.holdChanges(false); }}) {
        try {
            readAgain();
            ADD_FAILURE() << "the held changes were dropped";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("not saved")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(shown(), QStringList({"BREAD", "DRINKS", "FRUIT"}));
    EXPECT_THROW(depts.writeHeldChanges(), DbError); // only inside the caller's transaction
    {
        Transaction tx(db());
        depts.writeHeldChanges();
        // The add after the write makes the written set incomplete, so accept refuses. The
        // uncommitted scope then rolls the write back.
        add("MEAT"); // changed after the write: what was written is not the whole
        EXPECT_THROW(depts.acceptWrittenChanges(), DbError);
    }
    EXPECT_EQ(stored(), kRead);

    // Closing is leaving the page: the held changes are forgotten.
    depts.close();
    VERIFY_SQL(depts.open());
    EXPECT_EQ(shown(), kRead);
    depts.holdChanges(false);
    rename("BAKERY", "BREAD");
    EXPECT_EQ(stored(), QStringList({"BREAD", "DRINKS", "FRUIT"})); // written at once again
    depts.edit();
    // Switching to holding changes while an edit is open is refused.
    EXPECT_THROW(depts.holdChanges(true), DbError);
}

BRINVOLT_ENGINES(HeldChangesTest);
} // namespace
