// brinvolt-cli demo: a shop on a new database, one clear line for bad options.
#include "data/ConnectionStore.h"
#include "data/TextUtil.h"
#include "data/Values.h"
#include "demo/DemoTestSupport.h"
#include "support/CliRun.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {
// Every case must be refused during option checking: a nonzero exit code and a stderr message that
// is a single line once trimmed, starting with the program and command name.
TEST(DemoCliTest, BadOptionsGetOneClearLine)
{
    QTemporaryDir dir;
    // The database file does not exist yet; the "sqlite:" prefix turns the path into the --db URL,
    // and the temporary directory is removed when the test ends.
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
    // The cases cover a negative, non-numeric or fractional day count, an impossible and a
    // relative date, zero invoices a day, an item count of 5, a non-numeric seed, an unknown
    // option, a missing value and a negative table count.
    const QStringList cases[] = {
        {"--days", "-3"},
        {"--days", "abc"},
        {"--days=1.5"},
        {"--end-date", "2026-13-40"},
        {"--end-date", "tomorrow"},
        {"--invoices-per-day", "0"},
        {"--items", "5"},
        {"--seed", "x"},
        {"--bogus", "1"},
        {"--days"},
        {"--open-tables", "-2"},
    };
    for (const QStringList& extra : cases) {
        // Labels each failure with its options, for example "--days -3".
        SCOPED_TRACE(extra.join(' ').toStdString());
        const CliRun r = cli(QStringList{"--db", db, "demo"} + extra);
        EXPECT_NE(r.code, 0);
        // trimmed() drops the trailing newline, so a one-line message counts zero '\n'.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: demo: ")) << r.err.toStdString();
    }
    // All cases share one path, so checking once after the loop catches any refused run that left
    // a database behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("Dravik.sqlite"))) << "a refused run creates no database";
}

// The same options run three times on one database: the first fills it, the second is refused
// because it already holds sales, and the third passes with --force.
TEST(DemoCliTest, FillsANewDatabaseAndRefusesOneWithSales)
{
    QTemporaryDir dir;
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
    const QStringList args{"--db", db,           "demo",       "--days", "3", "--invoices-per-day",
                           "10",   "--end-date", "2026-02-01", "--seed", "9"};
    const CliRun first = cli(args);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // Three days ending 2026-02-01 count back two days, so the period is 2026-01-30 to 2026-02-01,
    // both ends included.
    EXPECT_TRUE(first.out.contains("2026-01-30 to 2026-02-01")) << first.out.toStdString();

    const CliRun second = cli(args);
    EXPECT_NE(second.code, 0);
    EXPECT_EQ(second.err.trimmed().count('\n'), 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("--force")) << second.err.toStdString();

    const CliRun forced = cli(args + QStringList{"--force"});
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
}
// A typing slip in the end date is refused; the years a demo may cover run
// from 2000 to a year from today.
TEST(DemoCliTest, EndDateLiesBetween2000AndAYearAhead)
{
    // The bound is taken before any run; 2000-01-01 and today plus 365 days lie on the edges and
    // are accepted, while the day before and the day after are refused.
    const QDate today = QDate::currentDate();
    struct Case {
        QDate end;
        bool accepted;
    };
    const Case cases[] = {{QDate(1, 1, 1), false},
                          {QDate(1999, 12, 31), false},
                          {QDate(2000, 1, 1), true},
                          {today.addDays(365), true},
                          {today.addDays(366), false}};
    QTemporaryDir dir;
    // All runs finish before any check, so the clock check below covers every one of them.
    std::vector<std::pair<CliRun, QString>> runs;
    for (const Case& c : cases) {
        // Each case writes its own file, named after its end date, so a refused case can be
        // checked for a missing file on its own.
        const QString file = dir.filePath(c.end.toString("yyyy-MM-dd") + ".sqlite");
        runs.push_back({cli({"--db", "sqlite:" + file, "demo", "--end-date", c.end.toString("yyyy-MM-dd"),
                             "--days", "1", "--invoices-per-day", "1", "--items", "50"}),
                        file});
    }
    // If midnight passed during the runs, the program may have used a later bound than the
    // expected message, so the test skips rather than fail.
    if (QDate::currentDate() != today)
        GTEST_SKIP() << "the date changed while the test ran";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& [r, file] = runs[i];
        SCOPED_TRACE(cases[i].end.toString("yyyy-MM-dd").toStdString());
        if (cases[i].accepted) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        // For example, with today 2026-01-10 the message must continue "and 2027-01-10".
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: demo: the end date must lie between 2000-01-01 and " +
                                     today.addDays(365).toString("yyyy-MM-dd")))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << "a refused run creates no database";
    }
}

// --store-connection lets the program open the demo without asking for a
// server, stored as the program reads it, but never replaces a stored one.
TEST(DemoCliTest, StoreConnectionOnlyWhenNoneIsStored)
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("settings.ini");
    // Each call opens a fresh QSettings on the same INI file, so a reader sees what an earlier
    // store wrote.
    auto settings = [&] { return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat); };
    auto stored = [&] {
        ConnectionStore reader(settings());
        reader.ReadConnectionString();
        return reader.connectionString();
    };
    // The extra options follow the fixed ones; in the refused case the added "--days 0" makes the
    // run fail.
    auto demo = [&](const QString& file, const QStringList& extra) {
        ConnectionStore store(settings());
        return cli(QStringList{"--db", "sqlite:" + dir.filePath(file), "demo", "--days", "2",
                               "--invoices-per-day", "5", "--items", "50", "--end-date", "2026-02-01"} +
                       extra,
                   &store);
    };

    EXPECT_EQ(demo("refused.sqlite", {"--store-connection", "--days", "0"}).code, 2);
    EXPECT_EQ(demo("plain.sqlite", {}).code, 0);
    // Neither a refused run with the flag nor a good run without it stores a connection.
    EXPECT_EQ(stored(), QString()) << "only the flag stores a connection, and only after a demo is written";

    const CliRun first = demo("first.sqlite", {"--store-connection"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("connection stored")) << first.out.toStdString();
    const QString firstUrl = "sqlite:" + dir.filePath("first.sqlite");
    EXPECT_EQ(stored(), firstUrl);
    // The raw INI value under this key, passed through ComplementText, must equal the URL.
    EXPECT_EQ(
        ComplementText(
            QSettings(settingsFile, QSettings::IniFormat).value("Software/Dravik/Connection").toString()),
        firstUrl);

    // A second run with the flag succeeds, reports "kept" and leaves the first URL stored.
    const CliRun second = demo("second.sqlite", {"--store-connection"});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("kept")) << second.out.toStdString();
    EXPECT_EQ(stored(), firstUrl);
}

// Without --end-date the demo ends today, the current trading date, with the
// day's sales up to the time it was made: today's reports find them.
class DemoCliEngineTest : public EngineTest {};

TEST_P(DemoCliEngineTest, DefaultPeriodEndsTodayWithTheSalesSoFar)
{
    const QString url = testDb->url().toString(true);
    // The times before and after the run bracket it, so the trading date may match either day.
    const QDateTime before = QDateTime::currentDateTime();
    const CliRun r = cli({"--db", url, "demo", "--days", "3", "--invoices-per-day", "30", "--items", "60"});
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The demo reads the clock once; a run across midnight may take either day.
    const QDate today = Values::toDate(db().scalar("select TradeDate from System"));
    ASSERT_TRUE(today == before.date() || today == after.date()) << today.toString().toStdString();
    EXPECT_TRUE(
        r.out.contains(today.addDays(-2).toString("yyyy-MM-dd") + " to " + today.toString("yyyy-MM-dd")))
        << r.out.toStdString();
    EXPECT_EQ(Values::toDate(db().scalar("select min(InvDate) from InvHead")), today.addDays(-2));
    EXPECT_EQ(Values::toDate(db().scalar("select max(InvDate) from InvHead")), today);
    // If the run ended on the recorded day, no sale may be later than the end minute; if midnight
    // passed, the recorded day is the earlier one and 23:59 is the bound.
    const QString latest = today == after.date() ? after.time().toString("HH:mm") : QStringLiteral("23:59");
    EXPECT_EQ(db().scalar("select count(*) from InvHead where InvDate = (select TradeDate from System) and "
                          "InvTime > :t",
                          {{"t", latest}})
                  .toInt(),
              0);

    // The day holds sales, and the invoice-summary report lists each one: its lines are counted by
    // the date between commas, for example ",11/03/2026,".
    const int sales =
        db().scalar("select count(*) from InvHead where InvDate = (select TradeDate from System)").toInt();
    EXPECT_GT(sales, 0);
    const CliRun summary = cli({"--db", url, "report", "invoice-summary"});
    ASSERT_EQ(summary.code, 0) << summary.err.toStdString();
    EXPECT_EQ(summary.out.count("," + today.toString("dd/MM/yyyy") + ","), sales)
        << summary.out.toStdString();
}

// The parameterised suite runs for the engines that BRINVOLT_ENGINES supplies.
BRINVOLT_ENGINES(DemoCliEngineTest);
} // namespace
