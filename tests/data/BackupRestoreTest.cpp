/*
 * Tests that a demo shop's database, backed up and then changed, is restored to its earlier rows
 * on each engine, both through DatabaseRestore and through the tool's restore command. The fixture
 * gives DatabaseRestore a fixed clock, records each navigation switch and has the notifier answer
 * yes by default. Tables are compared as snapshots of every row in text form, and the folder or
 * server is checked for leftover copies. On PostgreSQL, another session on the database makes the
 * restore refuse, while on SQLite the restore goes ahead. TearDown drops any extra server
 * databases a test leaves behind.
 */
#include "data/Backup.h"
#include "data/Restore.h"
#include "data/Schema.h"
#include "support/CliRun.h"
#include "support/DemoShopTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <map>

namespace {

// A fixed restore time. keptName derives the kept copy's name from it, so the test can compute
// where the replaced data went.
const QDateTime kAt(QDate(2026, 12, 13), QTime(2, 10, 0));

// Every row of every table, as text, sorted: two databases hold the same
// data when their snapshots are equal.
using Snapshot = std::map<QString, QStringList>;

Snapshot snapshot(Database& db)
{
    // Values are turned into text and joined with '|', and each table's rows are sorted. Row order
    // on the engine therefore does not matter: rows "2|B" and "1|A" compare as "1|A", "2|B".
    Snapshot s;
    for (const TableDef& t : Schema::tables()) {
        QStringList rows;
        auto r = db.select(QStringLiteral("select * from ") + t.name);
        while (r.next()) {
            QStringList values;
            for (int i = 0; i < r.columnCount(); ++i)
                values << r.value(i).toString();
            rows << values.join(u'|');
        }
        rows.sort();
        s[t.name] = rows;
    }
    return s;
}

class BackupRestoreTest : public DemoShopTest {
protected:
    void SetUp() override
    {
        DemoShopTest::SetUp();
        // If the base SetUp skipped or failed, the test body does not run, so no restorer is
        // needed.
        if (IsSkipped() || HasFatalFailure())
            return;
        restorer = std::make_unique<DatabaseRestore>(db(), notifier);
        // The fixed clock makes the kept name predictable. Each enableNavigation call is appended
        // to navigation, so tests can check both the order and the count of switches.
        restorer->clock = [] { return kAt; };
        restorer->enableNavigation = [this](bool on) { navigation << on; };
        notifier.defaultAnswer = true;
    }
    void TearDown() override
    {
        // Kept copies and half-made databases on the server would outlive the test, so they are
        // dropped through a connection to the "postgres" database before the base teardown.
        if (engine() == Engine::Postgres && dm) {
            Database master(db().url().withDatabase(QStringLiteral("postgres")));
            master.open();
            for (const QString& name : extraDatabases())
                master.execDirect("drop database if exists " + master.dialect().quoteIdentifier(name));
        }
        DemoShopTest::TearDown();
    }

    QString backup()
    {
        DatabaseBackup b(db(), notifier);
        // Writes the backup into the fixture's temporary folder and returns the file's path.
        return b.write(folder.path());
    }
    // What the changes after the backup do: invoices gone, items edited.
    void changeTheShop()
    {
        // Details are deleted first, while their heads are still there for the subquery to select.
        // Invoices numbered 3, 6, 9 and so on go, and items whose code starts with 1 are renamed
        // and repriced.
        db().exec(
            "delete from InvDetails where InvDetInvNo in (select InvNo from InvHead where InvNo % 3 = 0)");
        db().exec("delete from InvHead where InvNo % 3 = 0");
        db().exec("update Stock set StkDesc = 'CHANGED', StkPrice1 = StkPrice1 + 1 where StkCode like '1%'");
    }
    // The databases of the test server beside ours: kept and half-made ones.
    QStringList extraDatabases()
    {
        QStringList names;
        // Matches names made of the live database's name, a space and anything after it. The live
        // one is excluded, so only kept and half-made copies are listed.
        auto r = db().select("select datname from pg_database where datname like :p and datname <> :db",
                             {{"p", db().url().database + " %"}, {"db", db().url().database}});
        while (r.next())
            names << r.value(0).toString();
        return names;
    }
    // The server ends a closed session's process a moment later: waits until
    // no more than `left` sessions are on our database.
    void waitUntilGone(int left)
    {
        Database master(TestDb::serverUrl());
        master.open();
        // Polls up to 100 times at 50 ms intervals, about 5 s. It returns silently either way, so
        // a session still present makes the next step fail on its own.
        for (int i = 0; i < 100; ++i) {
            if (master
                    .scalar("select count(*) from pg_stat_activity where datname = :db",
                            {{"db", testDb->url().database}})
                    .toInt() <= left)
                return;
            QThread::msleep(50);
        }
    }
    // What lies beside a SQLite database other than the file and its companions.
    QStringList besideTheFile()
    {
        const QFileInfo live(db().url().path);
        QStringList others;
        // Names starting with the live file's name, such as its journal or WAL companions, are
        // left out. Only other entries, like a kept copy, are listed.
        for (const QString& name : live.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!name.startsWith(live.fileName()))
                others << name;
        return others;
    }
    int invoicesIn(const QString& kept)
    {
        // On SQLite kept is a file path; on PostgreSQL it is a database name on the same server.
        const DbUrl url =
            engine() == Engine::Sqlite ? *DbUrl::parse("sqlite:" + kept) : db().url().withDatabase(kept);
        Database copy(url);
        copy.open();
        return copy.scalar("select count(*) from InvHead").toInt();
    }

    QTemporaryDir folder;
    std::unique_ptr<DatabaseRestore> restorer;
    QList<bool> navigation;
};

TEST_P(BackupRestoreTest, AChangedShopRestoredComparesEqualTableByTable)
{
    const Snapshot original = snapshot(db());
    ASSERT_GT(original.at("InvHead").size(), 10);
    const QString file = backup();
    changeTheShop();
    const int changedInvoices = count("select count(*) from InvHead");
    // Confirms changeTheShop removed invoices, so a restore that did nothing would fail the
    // comparison below.
    ASSERT_LT(changedInvoices, original.at("InvHead").size());

    ASSERT_TRUE(restorer->run(file)) << notifier.last().toStdString();
    const Snapshot restored = snapshot(db()); // our own connection works on the restored data
    for (const auto& [table, rows] : original) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(restored.at(table), rows);
    }
    // The wait notice opens and then closes, and navigation is switched off and then back on, in
    // that order and once each.
    EXPECT_EQ(notifier.waitNotices, QStringList({"Database restore in progress", "<closed>"}));
    EXPECT_EQ(navigation, QList<bool>({false, true}));
    EXPECT_EQ(notifier.texts().size(), 1); // the question only: a good restore says nothing more

    // The replaced data is kept beside it, under a name that says so.
    const QString keptName = DatabaseRestore::keptName(
        engine() == Engine::Sqlite ? QFileInfo(db().url().path).completeBaseName() : db().url().database,
        kAt);
    const QString kept = engine() == Engine::Sqlite
                             ? QFileInfo(db().url().path).dir().filePath(keptName + ".sqlite")
                             : keptName;
    // The kept copy holds the changed data, which had fewer invoices than the backup.
    EXPECT_EQ(invoicesIn(kept), changedInvoices);
    // The restoring one became the live data: nothing else is left over.
    if (engine() == Engine::Postgres)
        EXPECT_EQ(extraDatabases(), QStringList({keptName}));
    else
        EXPECT_EQ(besideTheFile(), QStringList({keptName + ".sqlite"}));
}

TEST_P(BackupRestoreTest, NoFileOrNoAnswerChangesNothing)
{
    // An empty path is refused with a single notice, before any question is asked.
    EXPECT_FALSE(restorer->run({}));
    EXPECT_EQ(notifier.texts(), QStringList({"The backup file has not been selected"}));
    // Answering no to the question must start nothing: no wait notice and no navigation switch.
    notifier.defaultAnswer = false;
    EXPECT_FALSE(restorer->run(backup()));
    EXPECT_TRUE(notifier.waitNotices.isEmpty());
    EXPECT_TRUE(navigation.isEmpty());
}

TEST_P(BackupRestoreTest, ADamagedBackupIsRefusedAndTheLiveDataUntouched)
{
    const QString good = backup();
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QByteArray holed = bytes;
    // Overwrites 8192 bytes in the middle with one repeated fill byte, so the length stays the
    // same while the contents are broken.
    holed.replace(bytes.size() / 2, 8192, QByteArray(8192, '\xA5'));
    const QByteArray otherEngine =
        engine() == Engine::Sqlite ? QByteArray("PGDMP") + bytes.mid(5) : QByteArray("SQLite format 3\0", 16);
    const struct {
        const char* name;
        QByteArray content;
        const char* says;
    } cases[] = {
        {"truncated", bytes.left(bytes.size() / 2), ""},
        {"holed", holed, ""},
        {"other engine", otherEngine, "is not a backup of a"},
        {"text", "not a backup\n", "is not a backup of a"},
        {"empty", "", "is not a backup of a"},
    };
    // The shop is changed before the loop, so the live data differs from the backup and a restore
    // that wrongly went through would show in the snapshot.
    changeTheShop();
    const Snapshot live = snapshot(db());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + ".bak");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        notifier.clear();
        EXPECT_FALSE(restorer->run(path));
        // Exactly two texts: the question and the failure notice. The failure's heading and detail
        // are separated by "\r".
        ASSERT_EQ(notifier.texts().size(), 2);
        EXPECT_TRUE(notifier.last().startsWith("Restore Failed.\r")) << notifier.last().toStdString();
        EXPECT_TRUE(notifier.last().contains(c.says)) << notifier.last().toStdString();
        EXPECT_TRUE(snapshot(db()) == live);
        // After each refused file, no kept copy or half-made database may be left next to the live
        // data.
        if (engine() == Engine::Sqlite)
            EXPECT_TRUE(besideTheFile().isEmpty()) << besideTheFile().join(", ").toStdString();
        else
            EXPECT_TRUE(extraDatabases().isEmpty()) << extraDatabases().join(", ").toStdString();
    }
    notifier.clear();
    EXPECT_FALSE(restorer->run(folder.filePath("gone.bak")));
    EXPECT_TRUE(notifier.last().startsWith("Restore Failed.\rCannot read")) << notifier.last().toStdString();
}

// PostgreSQL renames the databases, which cannot be done under another
// session; SQLite writes the restored pages into the live file under its
// lock, so another connection simply sees the restored data.
TEST_P(BackupRestoreTest, AnotherSessionIsNamedAndRefusedOnPostgresAndServedOnSqlite)
{
    const QString file = backup();
    changeTheShop();
    const Snapshot changed = snapshot(db());
    Database till(db().url());
    till.open();
    ASSERT_EQ(till.scalar("select count(*) from InvHead").toInt(), changed.at("InvHead").size());
    if (engine() == Engine::Sqlite) {
        EXPECT_TRUE(restorer->run(file)) << notifier.last().toStdString();
        EXPECT_GT(till.scalar("select count(*) from InvHead").toInt(), changed.at("InvHead").size());
        return;
    }
    try {
        // restore() is called rather than run(), so the RestoreRefused it throws reaches the test.
        // The message must name the other session as "brinvolt (<user>@".
        restorer->restore(file);
        FAIL() << "restored under another session";
    } catch (const RestoreRefused& e) {
        EXPECT_TRUE(e.message().contains("brinvolt (" + db().url().user + "@")) << e.message().toStdString();
    }
    // After the refusal the live data, the server's list of databases and the other session's view
    // are all unchanged.
    EXPECT_TRUE(snapshot(db()) == changed);
    EXPECT_TRUE(extraDatabases().isEmpty());
    EXPECT_EQ(till.scalar("select count(*) from InvHead").toInt(), changed.at("InvHead").size());

    // Once the other session is gone, the same file restores.
    till.close();
    // The test's own connection stays open, so one session is allowed to remain. Once the other
    // one has ended, the same file must restore.
    waitUntilGone(1);
    EXPECT_TRUE(restorer->run(file)) << notifier.last().toStdString();
    EXPECT_GT(count("select count(*) from InvHead"), changed.at("InvHead").size());
}

TEST_P(BackupRestoreTest, TheToolRestoresOnlyWithYes)
{
    const QString url = db().url().toString(true);
    const QString file = backup();
    changeTheShop();
    const int changed = count("select count(*) from InvHead");

    // Without --yes the tool refuses with a usage error that mentions --yes. --yes without a file
    // is refused the same way.
    CliRun r = cli({"--db", url, "restore", file});
    EXPECT_EQ(r.code, CliExit::Usage);
    EXPECT_TRUE(r.err.contains("--yes")) << r.err.toStdString();
    EXPECT_EQ(cli({"--db", url, "restore", "--yes"}).code, CliExit::Usage);
    // A missing file is a Failure, not a usage error, and the data stays as changed.
    r = cli({"--db", url, "restore", folder.filePath("gone.bak"), "--yes"});
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_TRUE(r.err.startsWith("brinvolt-cli: restore: ")) << r.err.toStdString();
    EXPECT_EQ(count("select count(*) from InvHead"), changed);

    if (engine() == Engine::Postgres) {
        // The test's own connection is another session for the tool.
        r = cli({"--db", url, "restore", file, "--yes"});
        EXPECT_EQ(r.code, CliExit::Refused) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("brinvolt (")) << r.err.toStdString();
        db().close();
        waitUntilGone(0);
    }
    r = cli({"--db", url, "restore", file, "--yes"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    // A successful run reports where the replaced data went, under a text containing "before
    // restore". On PostgreSQL the test's connection is reopened before counting.
    EXPECT_TRUE(r.out.contains("before restore")) << r.out.toStdString();
    if (engine() == Engine::Postgres)
        db().open();
    EXPECT_GT(count("select count(*) from InvHead"), changed);
}

BRINVOLT_ENGINES(BackupRestoreTest);

} // namespace
