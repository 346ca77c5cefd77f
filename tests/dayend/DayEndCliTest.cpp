// brinvolt-cli dayend and trading-date on a shop's database: the stored
// day-end text on stdout, the messages on stderr, the exit codes, and the
// same text from both engines for the same demo shop.
#include "DayEndFixture.h"

#include "data/Values.h"
#include "demo/DemoGenerator.h"
#include "support/CliRun.h"

#include <QRegularExpression>

namespace {

class DayEndCliTest : public DayEndFixture {
protected:
    void cleanDay()
    {
        addUser("ANN", 2);
        addStation("TILL1", false);
        addSale(1, "ANN", 25);
    }
    CliRun onDb(const QStringList& args)
    {
        return cli(QStringList{"--db", testDb->url().toString(true)} + args);
    }
    QDate storedDate() { return Values::toDate(db().scalar("select TradeDate from System")); }
};

TEST_P(DayEndCliTest, ACompletedDayEndPrintsTheStoredTextOnStdout)
{
    cleanDay();
    const CliRun r = onDb({"dayend", "--yes", "--user", "NIGHT"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    const QString memo = Values::toString(db().scalar("select PrMemo from DOPrint where PrType = 'D'"));
    EXPECT_EQ(r.out, QString(memo).replace("\r\n", "\n") + "\n");
    EXPECT_TRUE(r.out.startsWith("DAY END\n-------\n"));
    EXPECT_TRUE(r.err.contains("Are you sure you want to execute a Day End?\n-> Yes (--yes)\n"));
    EXPECT_TRUE(
        r.err.contains("Day End pre-audit successful\n\nConfirm continuing with Day End?\n-> Yes (--yes)\n"));
    EXPECT_TRUE(r.err.contains("Day End completed\n\nThe system will shut down\n"));
    EXPECT_EQ(storedDate(), kDay.addDays(1));
    EXPECT_EQ(rows("select distinct LogUser, LogAuth from SysLog"), QStringList{"NIGHT|NIGHT"});
}

TEST_P(DayEndCliTest, ARefusedAuditExitsThreeWithTheMessageAndChangesNothing)
{
    cleanDay();
    addStation("BAR", true);
    addStation("TILL9", true);
    const QStringList before = books();
    const CliRun r = onDb({"dayend", "--yes"});
    EXPECT_EQ(r.code, CliExit::Refused);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(
        "Day End Error\n\nPOS stations still logged in:\nBAR, TILL9\n\nDay end cannot continue\n"))
        << r.err.toStdString();
    EXPECT_EQ(books(), before);
    EXPECT_EQ(logMessages().last(), "Day End aborted");
}

// Without --user the log names the operating-system user.
TEST_P(DayEndCliTest, LogEntriesNameTheOperatingSystemUserByDefault)
{
    cleanDay();
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "nightshift");
    const CliRun r = onDb({"dayend", "--yes"});
    qputenv("USER", saved);
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_EQ(rows("select distinct LogUser from SysLog"), QStringList{"nightshift"});
}

// The sequence warning is printed and the day end goes on.
TEST_P(DayEndCliTest, TheSequenceWarningGoesToStderrAndTheRunGoesOn)
{
    cleanDay();
    const QDate ahead = QDate::currentDate().addDays(2);
    setTradingDate(ahead);
    VERIFY_SQL(db().exec("update InvHead set InvDate = :d", {{"d", ahead}}));
    const CliRun r = onDb({"dayend", "--yes"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(
        "Trading Date sequence error\n\nSystem Date: " + QDate::currentDate().toString("dd/MM/yyyy") +
        "\nCurrent Trading Date: " + ahead.toString("dd/MM/yyyy") + "\n\n"))
        << r.err.toStdString();
    EXPECT_EQ(storedDate(), ahead.addDays(1));
}

TEST_P(DayEndCliTest, TradingDateShowsAndSetsTheDate)
{
    const QDate today = QDate::currentDate();
    CliRun r = onDb({"trading-date"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_EQ(r.out, kDay.toString("yyyy-MM-dd") + "\n");

    // Today needs no --yes.
    r = onDb({"trading-date", today.toString("yyyy-MM-dd"), "--user", "BOSS"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_EQ(storedDate(), today);
    EXPECT_EQ(rows("select LogMsg, LogUser, LogFunc from SysLog"),
              QStringList{"Trading Date changed to " + today.toString("dd/MM/yyyy") + "|BOSS|Trading Date"});

    // Another day is refused without --yes, before the database is touched.
    const QString yesterday = today.addDays(-1).toString("yyyy-MM-dd");
    r = onDb({"trading-date", yesterday});
    EXPECT_EQ(r.code, CliExit::Usage);
    EXPECT_TRUE(r.err.contains("set it with --yes")) << r.err.toStdString();
    EXPECT_EQ(storedDate(), today);
    r = onDb({"trading-date", yesterday, "--yes"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("** WARNING **\nInvalid or incorrect Trading Date may cause unpredictable statistics"
                       "\n\nAre you sure you want to continue?\n-> Yes (--yes)"));
    EXPECT_EQ(storedDate(), today.addDays(-1));
}

BRINVOLT_ENGINES(DayEndCliTest);

// The output of `brinvolt-cli dayend` on a demo shop written on a fresh
// database: the same seed, the current trading date holding the day's sales
// up to a fixed time, its waiters cashed up.
CliRun dayEndOfDemoShop(Engine engine)
{
    TestDb shop(engine);
    {
        ScriptedNotifier quiet;
        TDM dm(quiet);
        dm.connectTo(shop.url());
        dm.upgradeSchema();
        DemoOptions o;
        o.seed = 12;
        o.days = 4;
        o.invoicesPerDay = 40;
        o.items = 120;
        o.now = QDateTime(QDate(2026, 3, 11), QTime(21, 30));
        DemoGenerator(dm.DBConnect(), o).run();
    }
    return cli({"--db", shop.url().toString(true), "dayend", "--yes", "--user", "DEMO"});
}

// The same shop closed from the command line prints the same day-end text on SQLite and PostgreSQL.
TEST(DayEndCliEnginesTest, TheDemoShopsDayEndPrintsTheSameTextOnBothEngines)
{
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    const CliRun sqlite = dayEndOfDemoShop(Engine::Sqlite);
    const CliRun postgres = dayEndOfDemoShop(Engine::Postgres);
    ASSERT_EQ(sqlite.code, CliExit::Done) << sqlite.err.toStdString();
    ASSERT_EQ(postgres.code, CliExit::Done) << postgres.err.toStdString();
    EXPECT_EQ(sqlite.out, postgres.out);
    const QStringList lines = sqlite.out.split('\n');
    EXPECT_TRUE(lines.contains("Trading Date: 11/03/2026"));
    EXPECT_GE(lines.filter("\t").size(), 6) << "the day's departments: " << sqlite.out.toStdString();
    EXPECT_GE(lines.filter(QRegularExpression("^   [A-Z]")).size(), 2) << "the payment modes";
    EXPECT_TRUE(sqlite.out.contains("TOTAL CASH"));
}
} // namespace
