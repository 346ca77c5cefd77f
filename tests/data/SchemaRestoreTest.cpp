// The upgrade puts back what the program owns (columns, SQLite's checks and
// triggers), keeps dates in the program's form whoever writes them and
// leaves another program's database alone.
#include "data/SchemaUpgrade.h"
#include "data/StockTextIndex.h"
#include "support/ForeignWriter.h"
#include "support/TestDb.h"

#include <QFile>

namespace {
// The fixture's helpers: sqlite() picks the expectations that differ by engine, text() reads the
// first value of a query as a QString (empty when the value is null), and triggerExists() looks in
// sqlite_master, so it only means something on SQLite.
class SchemaRestoreTest : public EngineTest {
protected:
    bool sqlite() const { return engine() == Engine::Sqlite; }
    QString text(const QString& sql) { return db().scalar(sql).toString(); }
    bool triggerExists(const QString& name)
    {
        // A trigger that is not there gives no row, and so a null scalar. That null is what the
        // negation turns into false.
        return !db().scalar(
                        QStringLiteral("select 1 from sqlite_master where type = 'trigger' and name = :n"),
                        {{"n", name}})
                    .isNull();
    }
};

TEST_P(SchemaRestoreTest, DroppedColumnComesBackAndTheRowsStay)
{
    VERIFY_SQL(db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc) values ('C1', 'COLA')")));
    // The column is taken away outside the upgrade, so the upgrade has to find it missing in the
    // catalog on its own and add it back.
    VERIFY_SQL(dropColumn(db(), QStringLiteral("Stock"), QStringLiteral("StkDept")));
    ASSERT_FALSE(db().columnExists("Stock", "StkDept"));
    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_TRUE(db().columnExists("Stock", "StkDept"));
    // The row written before the drop still has its description, so the column came back without
    // the table being emptied.
    EXPECT_EQ(text(QStringLiteral("select StkDesc from Stock where StkCode = 'C1'")), "COLA");
    // The expected value is the engine test itself: the Stock text index must be there on SQLite
    // and absent on the other engine once the upgrade has run.
    EXPECT_EQ(StockTextIndex(db()).present(), sqlite()) << "made with the column back";
    // A short value is accepted. The 21-character value below must throw, which shows the restored
    // column has its width limit and not an unbounded text type.
    VERIFY_SQL(db().exec(QStringLiteral("update Stock set StkDept = 'DRINKS'")));
    // the column has its limit again
    EXPECT_THROW(db().exec(QStringLiteral("update Stock set StkDept = :d"), {{"d", QString(21, u'x')}}),
                 DbError);
    // No notice may be raised along the way. On failure, the last message is printed to show which
    // step complained.
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

TEST_P(SchemaRestoreTest, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs)
{
    // A second database of the same engine, reached through its own TDM, so the fixture's
    // connection and database are not touched.
    auto empty = std::make_unique<TestDb>(engine());
    TDM other(notifier);
    other.connectTo(empty->url());
    Database& d = other.DBConnect();
    // A single table that is not the program's is enough to make this another program's database.
    d.execDirect(QStringLiteral("create table Accounts (AccNo int, Holder varchar(30))"));
    EXPECT_THROW(other.upgradeSchema(), ForeignDatabase);
    // Only the foreign table is in the catalog, named in lower case, so the refused upgrade
    // created nothing.
    EXPECT_EQ(d.catalog().columns.keys(), QStringList{"accounts"});
    if (sqlite()) {
        // On SQLite the file can also be judged by its path alone, before the program connects to
        // it.
        EXPECT_THROW(SchemaUpgrade::refuseForeignFile(empty->url()), ForeignDatabase);
    }
    // With ForeignTables::Accept the caller agrees to share the database. The program's tables are
    // then made next to the foreign one, which stays.
    VERIFY_SQL(other.upgradeSchema(ForeignTables::Accept));
    EXPECT_TRUE(d.tableExists("Users"));
    EXPECT_TRUE(d.tableExists("Accounts"));
    // our own database, even one table of it, is upgraded as always
    VERIFY_SQL(SchemaUpgrade::refuseForeignFile(testDb->url()));
}

BRINVOLT_ENGINES(SchemaRestoreTest);

// SQLite keeps the server's behaviour in triggers and checks; these are the program's own.
class SqliteRestoreTest : public SchemaRestoreTest {
protected:
    void SetUp() override
    {
        SchemaRestoreTest::SetUp();
        // IsSkipped() is checked first so that a skip already decided in the base SetUp stands. On
        // any other engine, every case of this suite is skipped.
        if (!IsSkipped() && !sqlite())
            GTEST_SKIP() << "SQLite's triggers and checks";
    }
    // ForeignWriter opens the file by this path outside the program's Database class, so its
    // writes arrive as another program's would.
    QString path() const { return testDb->url().path; }
};

TEST_P(SqliteRestoreTest, DatesWrittenByAnotherProgramTakeTheProgramsForm)
{
    // Each written form and what the insert trigger stores: a bare day gets midnight added, a T
    // separator becomes a space, a missing seconds part becomes :00, and any fraction of a second
    // is cut off.
    struct Case {
        const char* written;
        const char* stored;
    } cases[] = {
        {"2026-12-11", "2026-12-11 00:00:00"},
        {"2026-12-11T10:15:30", "2026-12-11 10:15:30"},
        {"2026-12-11 10:15", "2026-12-11 10:15:00"},
        {"2026-12-11T10:15", "2026-12-11 10:15:00"},
        {"2026-12-11 10:15:30.250", "2026-12-11 10:15:30"},
        {"2026-12-11T10:15:30.5", "2026-12-11 10:15:30"},
        {"2026-12-11 10:15:30", "2026-12-11 10:15:30"},
    };
    // Only the database's own triggers can change what this connection writes.
    ForeignWriter till(path());
    // Each case gets its own InvNo, so rows from earlier cases do not collide with the next
    // insert.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ++n;
        // exec gives back the error text, and an empty string when the statement succeeded.
        ASSERT_EQ(
            till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                     "values (?, ?, 0, 0, 'TILL1')"),
                      {n, QString::fromLatin1(c.written)}),
            "");
        EXPECT_EQ(text(QStringLiteral("select InvDate from InvHead where InvNo = %1").arg(n)), c.stored);
        // an update is rewritten the same way
        ASSERT_EQ(till.exec(QStringLiteral("update InvHead set InvDate = ? where InvNo = ?"),
                            {QString::fromLatin1(c.written).replace("-11", "-12"), n}),
                  "");
        // The replace swaps the day in both the written and the expected text, so the update
        // trigger must really change the stored value rather than leave the row as the insert made
        // it.
        EXPECT_EQ(text(QStringLiteral("select InvDate from InvHead where InvNo = %1").arg(n)),
                  QString::fromLatin1(c.stored).replace("-11", "-12"));
    }
    // A null date passes the trigger untouched, so the column stays optional.
    ASSERT_EQ(till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                       "values (99, null, 0, 0, 'TILL1')")),
              "");
    EXPECT_TRUE(db().scalar(QStringLiteral("select InvDate from InvHead where InvNo = 99")).isNull());
}

TEST_P(SqliteRestoreTest, TextThatIsNotADateIsRefusedWithAClearMessage)
{
    ForeignWriter till(path());
    // Each of these must be refused: a word, another order of day and month, a day that does not
    // exist, hour 24, trailing text, an empty string, a time without a day, and a number instead
    // of text.
    const QVariant refused[] = {QStringLiteral("tomorrow"),
                                QStringLiteral("11/12/2026"),
                                QStringLiteral("2026-02-30"),
                                QStringLiteral("2026-12-11 24:00"),
                                QStringLiteral("2026-12-11 10:15x"),
                                QStringLiteral(""),
                                QStringLiteral("10:15"),
                                2461385.5};
    // Every insert reuses InvNo 1. That works only because each one is refused, and the count
    // below confirms none got in.
    for (const QVariant& v : refused) {
        SCOPED_TRACE(v.toString().toStdString());
        EXPECT_EQ(
            till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                     "values (1, ?, 0, 0, 'TILL1')"),
                      {v}),
            "InvHead.InvDate is not a date (yyyy-MM-dd HH:mm:ss)");
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from InvHead")).toInt(), 0);
    // through the program's own connection the same
    try {
        // The program's own connection runs into the same kind of check on another table. It gets
        // the message as a DbError naming the table and the column.
        db().exec(QStringLiteral("insert into SysLog (LogMsg, LogDate) values ('x', :d)"), {{"d", "soon"}});
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "SysLog.LogDate is not a date (yyyy-MM-dd HH:mm:ss)");
    }
}

TEST_P(SqliteRestoreTest, DroppedTriggersAreMadeAgainAndTheRowsWrittenMeanwhileTakeTheirForm)
{
    ForeignWriter till(path());
    // With the triggers dropped by the foreign connection, rows get in unchanged: the bare day
    // stays as written, and the cost keeps its extra digits.
    ASSERT_EQ(till.exec(QStringLiteral("drop trigger InvHead_InvDate_date_ins")), "");
    ASSERT_EQ(till.exec(QStringLiteral("drop trigger Stock_fit_ins")), "");
    ASSERT_EQ(till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                       "values (1, '2026-12-11', 0, 0, 'TILL1')")),
              "");
    // 2.675000001 is above the half-way point. Rounding to two places therefore gives 2.68,
    // whatever way a binary 2.675 itself would round.
    ASSERT_EQ(till.exec(QStringLiteral("insert into Stock (StkCode, StkCost) values ('R', 2.675000001)")),
              "");
    // Read before the upgrade to prove the row really was stored in the foreign form.
    ASSERT_EQ(text(QStringLiteral("select InvDate from InvHead")), "2026-12-11");

    // The upgrade both makes the triggers again and rewrites the rows stored while they were
    // missing, as the checks below show.
    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_TRUE(triggerExists("InvHead_InvDate_date_ins"));
    EXPECT_TRUE(triggerExists("Stock_fit_ins"));
    EXPECT_EQ(text(QStringLiteral("select InvDate from InvHead")), "2026-12-11 00:00:00");
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("select StkCost from Stock")).toDouble(), 2.68);
    // A new foreign insert after the upgrade is rewritten too, so the triggers are active, not
    // only listed.
    ASSERT_EQ(till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                       "values (2, '2026-12-12T09:30', 0, 0, 'TILL1')")),
              "");
    EXPECT_EQ(text(QStringLiteral("select InvDate from InvHead where InvNo = 2")), "2026-12-12 09:30:00");
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

// The table as another tool leaves it after rewriting it: the same columns, no checks.
void replaceWithoutChecks(Database& d, const QString& table)
{
    // Types come from the schema's own definitions through sqlType(), but without any checks. The
    // identity column becomes integer primary key autoincrement, so SQLite keeps its counter for
    // the new table.
    QStringList defs;
    for (const ColumnDef& c : Schema::fullTable(table).columns)
        defs << c.name + (c.kind == ColumnKind::Identity
                              ? QStringLiteral(" integer primary key autoincrement")
                              : u' ' + c.sqlType());
    // Copy, drop and rename run in one transaction, so a failure leaves the original table. The
    // insert with select * relies on the existing table having the same column order as the
    // schema's definition.
    Transaction tx(d);
    d.execDirect(QStringLiteral("create table Plain (%1)").arg(defs.join(", ")));
    d.execDirect(QStringLiteral("insert into Plain select * from ") + table);
    d.execDirect(QStringLiteral("drop table ") + table);
    d.execDirect(QStringLiteral("alter table Plain rename to ") + table);
    tx.commit();
}

TEST_P(SqliteRestoreTest, ATableWithoutItsChecksIsRebuiltWithItsRowsNumbersAndIndexes)
{
    Database& d = db();
    // These two rows take ID 1 and ID 2.
    for (const char* name : {"BAR", "KITCHEN"})
        d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
    replaceWithoutChecks(d, "Dept");
    // An index and a view that another tool added. The rebuild must keep both.
    d.execDirect(QStringLiteral("create index till_dept_name on Dept (DeptName)"));
    d.execDirect(QStringLiteral("create view TillDepts as select DeptName from Dept"));
    // number 3 is used and gone again: the next row is 4
    d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", QString(25, u'x')}});
    // The 25-character name went in only because the replaced table has no width check. Deleting
    // it leaves the table's counter at 3.
    d.exec(QStringLiteral("delete from Dept where length(DeptName) > 20"));

    VERIFY_SQL(dm->upgradeSchema());
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
    // The same 25 characters are now refused, so the rebuilt table has its checks again.
    EXPECT_THROW(
        d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", QString(25, u'x')}}),
        DbError);
    // Rows concatenated in ID order show that the kept rows kept their numbers: BAR as 1 and
    // KITCHEN as 2.
    EXPECT_EQ(text(QStringLiteral("select group_concat(ID || DeptName) from (select * from Dept order by "
                                  "ID)")),
              "1BAR,2KITCHEN");
    // Had the rebuild restarted the counter from the highest ID left, which is 2, NEW would get 3
    // instead of 4.
    d.exec(QStringLiteral("insert into Dept (DeptName) values ('NEW')"));
    EXPECT_EQ(d.scalar(QStringLiteral("select ID from Dept where DeptName = 'NEW'")).toInt(), 4)
        << "identity numbers are never used twice";
    EXPECT_FALSE(
        d.scalar(QStringLiteral("select 1 from sqlite_master where name = 'till_dept_name'")).isNull());
    // The view still reads the table and counts BAR, KITCHEN and NEW.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from TillDepts")).toInt(), 3);
    // a second start finds it whole
    SchemaUpgrade again(d, notifier);
    // A new SchemaUpgrade on the same connection finds nothing to do, so the rebuild is not
    // repeated at the next start.
    EXPECT_TRUE(again.upToDate());
}

TEST_P(SqliteRestoreTest, RowsThatBreakACheckKeepTheTableAndSayWhy)
{
    Database& d = db();
    replaceWithoutChecks(d, "Dept");
    // A name too long for the schema's width. The rebuild cannot copy this row into a table with
    // checks.
    d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", QString(25, u'x')}});
    // Users is emptied so that a later step of the upgrade, which puts the default user back,
    // shows whether it ran after the failed rebuild.
    d.exec(QStringLiteral("delete from Users"));
    VERIFY_SQL(dm->upgradeSchema());
    // There is exactly one notice, for Dept. The row is still there at full length, so the failed
    // rebuild left the old table in place.
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.last().startsWith("Table REBUILD Error: Dept: ")) << notifier.last().toStdString();
    EXPECT_EQ(d.scalar(QStringLiteral("select length(DeptName) from Dept")).toInt(), 25);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from Users")).toInt(), 1)
        << "the rest of the upgrade ran";
}

TEST_P(SqliteRestoreTest, AnotherProgramsFileIsNotEvenSwitchedToItsJournal)
{
    auto file = std::make_unique<TestDb>(Engine::Sqlite);
    {
        // The foreign connection is closed at the end of this block, before the file is read.
        ForeignWriter app(file->url().path);
        // With the delete journal, everything is in the main file. Any switch of journal mode,
        // which SQLite records in the file itself, would then show in the byte comparison.
        ASSERT_EQ(app.exec(QStringLiteral("pragma journal_mode = delete")), "");
        ASSERT_EQ(app.exec(QStringLiteral("create table Accounts (AccNo int)")), "");
    }
    QFile f(file->url().path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_THROW(SchemaUpgrade::refuseForeignFile(file->url()), ForeignDatabase);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte for byte the same, so refusing the file wrote nothing to it.
    EXPECT_EQ(f.readAll(), before);
}

BRINVOLT_ENGINES(SqliteRestoreTest);
} // namespace
