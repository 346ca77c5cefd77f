// brinvolt-cli demo: a shop on a new database, one clear line for bad options.
#include "demo/DemoTestSupport.h"
#include "support/CliRun.h"

#include <QTemporaryDir>

namespace {
TEST(DemoCliTest, BadOptionsGetOneClearLine)
{
    QTemporaryDir dir;
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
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
        SCOPED_TRACE(extra.join(' ').toStdString());
        const CliRun r = cli(QStringList{"--db", db, "demo"} + extra);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: demo: ")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Dravik.sqlite"))) << "a refused run creates no database";
}

TEST(DemoCliTest, FillsANewDatabaseAndRefusesOneWithSales)
{
    QTemporaryDir dir;
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
    const QStringList args{"--db", db,           "demo",       "--days", "3", "--invoices-per-day",
                           "10",   "--end-date", "2026-02-01", "--seed", "9"};
    const CliRun first = cli(args);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("2026-01-30 to 2026-02-01")) << first.out.toStdString();

    const CliRun second = cli(args);
    EXPECT_NE(second.code, 0);
    EXPECT_EQ(second.err.trimmed().count('\n'), 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains("--force")) << second.err.toStdString();

    const CliRun forced = cli(args + QStringList{"--force"});
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
}
} // namespace
