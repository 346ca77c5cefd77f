// brinvolt-cli init beside other users of the database: real processes started
// together, another process holding the write lock, another program's file,
// and what init puts back for the reports.
#include "data/ConnectionStore.h"
#include "support/CliRun.h"
#include "support/ForeignWriter.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
// The outcome of a separately started init: its exit code, or -1, and its stderr as std::string so
// it can be streamed into gtest messages.
struct Finished {
    int code;
    std::string err;
};

// The process is only started here; the caller must call finish() on it. The unique_ptr gives each
// QProcess a fixed address while the pair in a test run side by side.
std::unique_ptr<QProcess> startInit(const DbUrl& url)
{
    auto tool = std::make_unique<QProcess>();
    tool->start(QStringLiteral(BRINVOLT_CLI_BINARY), {"--db", url.toString(true), "init"});
    return tool;
}

Finished finish(QProcess& tool)
{
    const bool ended = tool.waitForFinished(60000);
    // A timeout or a crash gives -1 rather than an exit code, so either shows up as a mismatch
    // with CliExit::Done.
    const int code = ended && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return {code, tool.readAllStandardError().toStdString()};
}

class InitTest : public EngineTest {
protected:
    int count(Database& d, const QString& table)
    {
        return d.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    CliRun onDb(const QStringList& args)
    {
        return cli(QStringList{"--db", testDb->url().toString(true)} + args);
    }
};

// Dropping StkDept gives init schema work that needs the write lock. The open transaction on the
// other connection holds that lock until it commits.
TEST_P(InitTest, WaitsForAnotherProcessesWriteAndSucceeds)
{
    // Work for init that needs the write lock, while another process writes for 3 s.
    dropColumn(db(), QStringLiteral("Stock"), QStringLiteral("StkDept"));
    Database other(testDb->url());
    other.open();
    Transaction held(other);
    other.exec(QStringLiteral("insert into Stock (StkCode) values ('HELD')"));
    auto tool = startInit(testDb->url());
    // Waiting for the start first means the 3 s below measure init waiting for the lock, not the
    // process starting up.
    ASSERT_TRUE(tool->waitForStarted());
    QThread::msleep(3000);
    EXPECT_EQ(tool->state(), QProcess::Running) << "init waits for the lock";
    // The commit releases the lock, and init must then finish with the column restored. A Stock
    // count of 1 shows the committed row is kept and init adds no rows of its own.
    held.commit();
    const Finished done = finish(*tool);
    EXPECT_EQ(done.code, CliExit::Done) << done.err;
    EXPECT_TRUE(db().columnExists("Stock", "StkDept"));
    EXPECT_EQ(count(db(), "Stock"), 1);
}

TEST_P(InitTest, TwoStartedTogetherOnOneDatabaseBothSucceed)
{
    // Twenty rounds, because a race between two processes shows up only in some runs. Emptying
    // Users each round gives both processes the default user to write, and exactly one row may
    // result.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        db().exec(QStringLiteral("delete from Users")); // something for the pair to write
        auto first = startInit(testDb->url());
        auto second = startInit(testDb->url());
        const Finished a = finish(*first), b = finish(*second);
        EXPECT_EQ(a.code, CliExit::Done) << a.err;
        EXPECT_EQ(b.code, CliExit::Done) << b.err;
        ASSERT_EQ(count(db(), "Users"), 1) << "the default user is written once";
    }
}

TEST_P(InitTest, TwoStartedTogetherOnANewDatabaseBothSucceed)
{
    QTemporaryDir dir;
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        // Each round uses a database that does not yet exist: a new file in the temporary folder
        // on SQLite, or a name with a suffix on the server. Both processes then race to create it.
        DbUrl url = testDb->url();
        if (engine() == Engine::Sqlite)
            url.path = dir.filePath(QStringLiteral("new%1.sqlite").arg(round));
        else
            url.database += QStringLiteral("_new%1").arg(round);
        auto first = startInit(url);
        auto second = startInit(url);
        const Finished a = finish(*first), b = finish(*second);
        EXPECT_EQ(a.code, CliExit::Done) << a.err;
        EXPECT_EQ(b.code, CliExit::Done) << b.err;
        {
            Database made(url);
            made.open();
            EXPECT_EQ(count(made, "Users"), 1);
            EXPECT_EQ(count(made, "QTDSelect"), 96);
        }
        // The server databases made here are dropped with force after every round; on SQLite the
        // files go with the temporary folder.
        if (engine() == Engine::Postgres) {
            Database master(TestDb::serverUrl());
            master.open();
            master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                                  .arg(master.dialect().quoteIdentifier(url.database)));
        }
    }
}

TEST_P(InitTest, AnUpToDateDatabaseIsOnlyReadWhileAnotherProcessWrites)
{
    Database other(testDb->url());
    other.open();
    Transaction held(other);
    other.exec(QStringLiteral("insert into Dept (DeptName) values ('HELD')"));
    // cli() runs in this process while the other connection holds an open write transaction. init
    // must finish Done without waiting, which it can only do on this up-to-date database by
    // reading alone.
    const CliRun r = onDb({"init"});
    EXPECT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    // Rolling back leaves Dept as it was, so the held insert never reaches other tests' data.
    held.rollback();
}

TEST_P(InitTest, ADroppedColumnIsBackAndTheItemTurnoverRuns)
{
    dropColumn(db(), QStringLiteral("Stock"), QStringLiteral("StkDept"));
    const QStringList report{"report", "item-turnover", "--from",       "2026-12-01",
                             "--to",   "2026-12-11",    "--department", "DRINKS"};
    // Before init the report over a period and a department must fail, which shows it needs
    // StkDept. After init the same command line must succeed.
    ASSERT_NE(onDb(report).code, CliExit::Done) << "the report needs the column";
    const CliRun init = onDb({"init"});
    ASSERT_EQ(init.code, CliExit::Done) << init.err.toStdString();
    const CliRun r = onDb(report);
    EXPECT_EQ(r.code, CliExit::Done) << r.err.toStdString();
}

BRINVOLT_ENGINES(InitTest);

// A file of another application: refused with one line, left byte for byte.
TEST(InitSqlite, AnotherProgramsFileIsRefusedUnlessForced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.db");
    {
        ForeignWriter app(path);
        // exec's returned text is compared with "", so any other text fails the assertion and
        // appears in its message.
        ASSERT_EQ(app.exec(QStringLiteral("create table Accounts (AccNo int, Holder text)")), "");
        ASSERT_EQ(app.exec(QStringLiteral("insert into Accounts values (1, 'A')")), "");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read in full before init runs, so the refusal can be checked to leave every byte
    // unchanged.
    const QByteArray before = file.readAll();
    file.close();

    const CliRun refused = cli({"--db", "sqlite:" + path, "init"});
    EXPECT_EQ(refused.code, CliExit::Refused);
    // The whole message is checked, including the final newline and the hint about --force.
    EXPECT_EQ(refused.err, "brinvolt-cli: init: " + path +
                               " holds another program's tables and none of this program's; it was left "
                               "unchanged (init --force adds this program's tables to it)\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    // No "-wal" file beside it shows the tool left nothing of SQLite's write-ahead log next to the
    // foreign file.
    EXPECT_FALSE(QFile::exists(path + "-wal"));

    // With --force the same file is accepted, and the output names the Users table among those it
    // added.
    const CliRun forced = cli({"--db", "sqlite:" + path, "init", "--force"});
    EXPECT_EQ(forced.code, CliExit::Done) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains("Users"));
}

// Dates written by a till or the sqlite3 shell without the time, with a T or
// without seconds count on their day.
TEST(InitSqlite, InvoicesWrittenWithOtherDateFormsAreInTheirDaysSummary)
{
    // A SQLite database with the schema and no rows, so the three invoices below are the only
    // ones.
    TestDb shop(Engine::Sqlite, &SchemaTemplate::schemaOnly());
    {
        ForeignWriter till(shop.url().path);
        const char* forms[] = {"2026-12-11", "2026-12-11T00:00:00", "2026-12-11 00:00"};
        // n runs 101, 102, 103, giving totals 101.25, 102.25 and 103.25. Their sum, 306.75, is the
        // day's total that is checked below.
        int n = 100;
        for (const char* form : forms) {
            ++n;
            ASSERT_EQ(
                till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) "
                                         "values (?, ?, ?, 0, 'TILL1')"),
                          {n, QString::fromLatin1(form), n + 0.25}),
                "")
                << form;
        }
    }
    // The report is run directly on the written file, with no init first. Each of the three totals
    // and their sum must appear for 11 December alone.
    const CliRun r = cli({"--db", shop.url().toString(), "report", "invoice-summary", "--from", "2026-12-11",
                          "--to", "2026-12-11"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    for (const char* total : {"101.25", "102.25", "103.25", "306.75"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(total))) << total << "\n" << r.out.toStdString();
}
} // namespace
