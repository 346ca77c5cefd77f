// brinvolt-cli: one option parser for every command, its help, and its exit codes.
#include "reports/ReportCatalog.h"
#include "support/CliRun.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// The options a command's help lists, in its order.
QStringList optionsIn(const QString& help)
{
    QStringList names;
    // MultilineOption lets ^ match at the start of each line. Only lines that begin with exactly
    // two spaces and then "--" count, so an option named in running text is not picked up. The
    // capture drops the dashes, so "  --time-from  ..." yields "time-from". The character class
    // has no digits or capitals, so a name containing one is cut short at that character.
    static const QRegularExpression option(QStringLiteral("^  --([a-z-]+)"),
                                           QRegularExpression::MultilineOption);
    // globalMatch walks the help from top to bottom, so the list keeps the help's order and any
    // repeats. Every comparison below uses EXPECT_EQ on lists, so the order of options in the help
    // matters.
    for (auto it = option.globalMatch(help); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// Every report's own options: its filters', the three outputs and the mail's.
QStringList expectedOptions(const ReportEntry& e)
{
    // "help" is put first because each report's help is expected to list it before the filter
    // options.
    QStringList names{QStringLiteral("help")};
    // Rows are visited in this order, so the expected options follow it rather than the order of
    // the flag values. Three option names differ from their filter: Document gives grv, StockCount
    // gives count and Voucher gives track. For example, a report with Period and Till expects
    // help, from, to, till and then the outputs.
    const std::pair<ReportFilter, QStringList> byFilter[] = {
        {ReportFilter::Period, {"from", "to"}},
        {ReportFilter::TimeWindow, {"time-from", "time-to"}},
        {ReportFilter::Department, {"department"}},
        {ReportFilter::Item, {"item"}},
        {ReportFilter::Till, {"till"}},
        {ReportFilter::Waiter, {"waiter"}},
        {ReportFilter::Account, {"account"}},
        {ReportFilter::Supplier, {"supplier"}},
        {ReportFilter::Document, {"grv"}},
        {ReportFilter::StockCount, {"count"}},
        {ReportFilter::Reason, {"reason"}},
        {ReportFilter::Voucher, {"track"}},
    };
    // Each row is tested on its own, so a report may set any mix of filters. A filter that has no
    // row here adds no option.
    for (const auto& [filter, options] : byFilter)
        if (e.filters.testFlag(filter))
            names += options;
    // These eight options come after the filters in every report's help. A report with no filters
    // set therefore expects exactly help followed by these eight.
    return names + QStringList{"pdf", "xlsx", "csv", "mail", "mail-to", "smtp-port", "smtp-tls", "smtp-ca"};
}

// Each command line runs through cli() and must exit Done, print a help that starts with the usage
// line on stdout, and leave stderr empty. The same help is reached through "--help", "help" and
// "help <command>".
TEST(CliHelp, EveryCommandAndReportPrintsItsHelpOnStdout)
{
    const QList<QStringList> cases = {
        {"help"},
        {"--help"},
        {"init", "--help"},
        {"demo", "--help"},
        {"report", "--help"},
        {"help", "demo"},
        {"help", "report"},
        {"help", "help"},
        {"dayend", "--help"},
        {"trading-date", "--help"},
    };
    for (const QStringList& args : cases) {
        // The joined arguments label any failure inside the loop, so the report names the command
        // line that failed.
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, CliExit::Done) << r.err.toStdString();
        // The prefix includes "[--db URL] ", so every command's help, including the general one,
        // starts with the same global usage.
        EXPECT_TRUE(r.out.startsWith("usage: brinvolt-cli [--db URL] ")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    EXPECT_TRUE(optionsIn(cli({"demo", "--help"}).out).contains("end-date"));
    EXPECT_TRUE(optionsIn(cli({"report", "--help"}).out).contains("list"));
    // For dayend and trading-date the list is exact and ordered: any option added to either
    // command must be added here too.
    EXPECT_EQ(optionsIn(cli({"dayend", "--help"}).out), QStringList({"help", "yes", "user"}));
    EXPECT_EQ(optionsIn(cli({"trading-date", "--help"}).out), QStringList({"help", "yes", "user"}));
    // This checks the general help's command table to the character: two spaces, the name, padding
    // up to the description. Widening that column breaks the test.
    EXPECT_TRUE(cli({"help"}).out.contains("\n  dayend        run the day end"));
}

TEST(CliHelp, AReportsHelpListsExactlyTheOptionsItHonours)
{
    // For each catalog entry, the report's own help must name its title and list exactly
    // expectedOptions. "help report <name>" must print the same text byte for byte.
    for (const ReportEntry& e : ReportCatalog::all()) {
        SCOPED_TRACE(e.cliName.toStdString());
        const CliRun own = cli({"report", e.cliName, "--help"});
        // ASSERT_EQ inside the loop ends the whole test at the first report whose help fails, so
        // later reports go unchecked in that run.
        ASSERT_EQ(own.code, CliExit::Done) << own.err.toStdString();
        EXPECT_TRUE(own.out.contains(e.title));
        EXPECT_EQ(optionsIn(own.out), expectedOptions(e));
        EXPECT_EQ(cli({"help", "report", e.cliName}).out, own.out);
    }
    // The item turnover list honours every sales filter, the invoice summary only the period.
    EXPECT_EQ(expectedOptions(*ReportCatalog::find("item-turnover")),
              QStringList({"help", "from", "to", "time-from", "time-to", "department", "item", "till", "pdf",
                           "xlsx", "csv", "mail", "mail-to", "smtp-port", "smtp-tls", "smtp-ca"}));
    EXPECT_EQ(expectedOptions(*ReportCatalog::find("invoice-summary")),
              QStringList({"help", "from", "to", "pdf", "xlsx", "csv", "mail", "mail-to", "smtp-port",
                           "smtp-tls", "smtp-ca"}));
}

// The manual page is made from --help and --version.
TEST(CliHelp, VersionPrintsTheToolAndItsVersion)
{
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.code, CliExit::Done);
    // The output is exactly one line: the tool name, a space and the BRINVOLT_VERSION the test was
    // built with. Any extra text fails the equality.
    EXPECT_EQ(r.out, QStringLiteral("brinvolt-cli %1\n").arg(QStringLiteral(BRINVOLT_VERSION)));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(CliHelp, ListPrintsTheUniqueNamesWithTheirTitles)
{
    const CliRun r = cli({"report", "--list"});
    ASSERT_EQ(r.code, CliExit::Done);
    // trimmed() removes the final newline, so the split gives one element per listed report. The
    // size check then rules out extra or duplicated lines.
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), ReportCatalog::all().size());
    for (const ReportEntry& e : ReportCatalog::all()) {
        // The pattern is anchored to the whole line, and both parts are escaped because names and
        // titles may hold regex characters. " +" allows any padding that lines the titles up in a
        // column.
        EXPECT_TRUE(lines.contains(QRegularExpression("^" + QRegularExpression::escape(e.cliName) + " +" +
                                                      QRegularExpression::escape(e.title) + "$")))
            << e.cliName.toStdString();
        // The internal form name must not appear anywhere in the output, not just on that entry's
        // line.
        EXPECT_FALSE(r.out.contains(e.form)) << "form names are internal";
    }
}

// Refused before any database is touched: the file named by --db is never created.
TEST(CliUsage, BadCommandLinesAreRefusedWithOneLineAndExitTwo)
{
    // The --db path points into a fresh temporary folder. The check after the loop can then prove
    // that no case created the file.
    QTemporaryDir dir;
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
    struct Case {
        QStringList args;
        // This text is matched with contains, so it may be only the start or a part of the tool's
        // message.
        const char* says;
    } cases[] = {
        {{}, "usage:"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--db"}, "Missing value after '--db'"},
        {{"--bogus", "init"}, "--bogus is not an option"},
        {{"--db", db, "init", "--days", "2"}, "--days is not an option of init"},
        {{"--db", db, "init", "extra"}, "unexpected argument extra"},
        {{"--db", db, "report"}, "a report name or --list is needed"},
        {{"--db", db, "report", "no-such-report"}, "unknown report no-such-report"},
        {{"--db", db, "report", "TfrmInvSummary"}, "unknown report TfrmInvSummary"},
        {{"--db", db, "report", "invoice-summary", "--waiter", "X"},
         "--waiter is not an option of report invoice-summary"},
        {{"--db", db, "report", "invoice-summary", "--till=TILL1"}, "--till is not an option"},
        {{"--db", db, "report", "item-turnover", "--from"}, "Missing value after '--from'"},
        {{"--db", db, "report", "item-turnover", "--from", "2026-02-30"},
         "--from: 2026-02-30 is not a valid"},
        {{"--db", db, "report", "item-turnover", "--time-to=25:00"}, "--time-to: 25:00 is not a valid"},
        {{"--db", db, "demo", "--days=0"}, "--days needs a whole number from 1 to 3660"},
        {{"--db", db, "demo", "--force=yes"}, "Unexpected value after '--force"},
        {{"--db", "mysql://host/db", "init"}, "unknown kind of database URL"},
        {{"--db", db, "dayend"},
         "the day end closes the trading day and cannot be undone: run it with --yes"},
        {{"--db", db, "dayend", "--yes", "extra"}, "unexpected argument extra"},
        {{"--db", db, "dayend", "--yes", "--user", "ANAMEWITH21CHARACTERS"},
         "--user needs a name of 1 to 20"},
        {{"--db", db, "dayend", "--yes", "--user="}, "--user needs a name of 1 to 20"},
        {{"--db", db, "trading-date", "2026-02-30"}, "the date is written yyyy-MM-dd, not \"2026-02-30\""},
        {{"--db", db, "trading-date", "--yes"}, "--yes goes with the date to set"},
        {{"--db", db, "trading-date", "2000-01-01"}, "2000-01-01 is not today"},
        {{"--db", db, "trading-date", "2000-01-01", "2000-01-02", "--yes"}, "unexpected argument 2000-01-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, CliExit::Usage);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        // Only the empty command line skips the one-line and prefix checks; it just has to mention
        // "usage:" on stderr. Every other refusal must be a single "brinvolt-cli: ..." line.
        if (!c.args.isEmpty()) {
            // Trimming first lets the one trailing newline through, while any second line fails.
            EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith("brinvolt-cli: ")) << r.err.toStdString();
        }
        // A refused command line prints nothing on stdout, so scripts that read the output get
        // nothing partial.
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Dravik.sqlite")));
}

class CliDatabaseTest : public EngineTest {
protected:
    // Every call gets the test database's URL as --db in front of its own arguments. The fixture
    // runs once for each engine.
    CliRun onDb(QStringList args) { return cli(QStringList{"--db", testDb->url().toString(true)} + args); }
};

TEST_P(CliDatabaseTest, OptionsWorkWithABlankOrAnEqualsSign)
{
    // A single invoice, number 7, on 3 November with total 12.5. Both runs over November must
    // include it, and it prints as "12.50".
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, InvVATAmt) "
                       "values (7, '2026-11-03 00:00:00', '10:00', 'TILL1', 12.5, 1.54)")));
    const CliRun spaced = onDb({"report", "invoice-summary", "--from", "2026-11-01", "--to", "2026-11-30"});
    const CliRun joined = onDb({"report", "invoice-summary", "--from=2026-11-01", "--to=2026-11-30"});
    ASSERT_EQ(spaced.code, CliExit::Done) << spaced.err.toStdString();
    EXPECT_EQ(joined.code, CliExit::Done) << joined.err.toStdString();
    // Equal output shows the parser treats "--from X" and "--from=X" the same.
    EXPECT_EQ(spaced.out, joined.out);
    EXPECT_TRUE(spaced.out.contains("12.50")) << spaced.out.toStdString();
    // Without a period the report covers the current trading date.
    VERIFY_SQL(db().exec(QStringLiteral("update System set TradeDate = '2026-11-03 00:00:00'")));
    EXPECT_EQ(onDb({"report", "invoice-summary"}).out, spaced.out);
}

TEST_P(CliDatabaseTest, ExitCodesTellDoneFailedAndRefused)
{
    // init on the empty test database, then a small demo, must both exit Done.
    EXPECT_EQ(onDb({"init"}).code, CliExit::Done);
    const QStringList demo{"demo", "--days", "2", "--invoices-per-day", "5", "--end-date", "2026-11-30"};
    EXPECT_EQ(onDb(demo).code, CliExit::Done);
    // Running demo a second time on a database that now holds data is Refused, not Failure. The
    // reason fits on one line under the "demo: " prefix.
    const CliRun again = onDb(demo);
    EXPECT_EQ(again.code, CliExit::Refused) << "a database in use is kept";
    EXPECT_TRUE(again.err.startsWith("brinvolt-cli: demo: ")) << again.err.toStdString();
    EXPECT_EQ(again.err.trimmed().count('\n'), 0);
    QTemporaryDir dir;
    // The fresh temporary folder has no "no/such/folder", so the CSV cannot be written. The report
    // then exits Failure with a single error line.
    const CliRun unwritable =
        onDb({"report", "invoice-summary", "--csv", dir.filePath("no/such/folder/x.csv")});
    EXPECT_EQ(unwritable.code, CliExit::Failure);
    EXPECT_EQ(unwritable.err.trimmed().count('\n'), 0) << unwritable.err.toStdString();
}

// The dialogs' own checks and texts refuse a period or a time window that ends before it starts.
TEST_P(CliDatabaseTest, APeriodEndingBeforeItStartsIsRefusedWithTheDialogsText)
{
    struct Case {
        QStringList args;
        // The text is matched exactly after "brinvolt-cli: report <name>: ", unlike the substring
        // check in the usage test.
        const char* says;
    } cases[] = {
        {{"invoice-summary", "--from", "2026-11-05", "--to", "2026-11-01"},
         "Invalid date range chosen FROM date cannot be greater that TO date"},
        {{"item-turnover", "--from", "2026-11-05", "--to=2026-11-01"}, "Incorrect date sequence"},
        {{"item-turnover", "--time-from", "14:00", "--time-to", "13:59"}, "Incorrect time sequence"},
        // The dates are checked before the times, as the dialog does.
        {{"item-turnover", "--from=2026-11-05", "--to=2026-11-01", "--time-from=14:00", "--time-to=13:00"},
         "Incorrect date sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // "report" is put in front here, so the first element of args is the report name used in
        // the expected prefix.
        const CliRun r = onDb(QStringList{"report"} + c.args);
        EXPECT_EQ(r.code, CliExit::Usage);
        EXPECT_EQ(r.err.trimmed(),
                  "brinvolt-cli: report " + c.args.first() + ": " + QString::fromUtf8(c.says));
        EXPECT_TRUE(r.out.isEmpty()) << "nothing is printed";
    }
    // Equal dates and times are a period of their own.
    EXPECT_EQ(onDb({"report", "item-turnover", "--from=2026-11-05", "--to=2026-11-05", "--time-from=12:00",
                    "--time-to=12:00"})
                  .code,
              CliExit::Done);
}

// TEST_P cases run only once the suite is instantiated; this macro does that for the engines it
// names.
BRINVOLT_ENGINES(CliDatabaseTest);

// The tool runs on a server without a display: no window system, no Qt Widgets.
TEST(CliProcess, ReportsWithoutADisplayAndWithoutQtWidgets)
{
    QTemporaryDir dir;
    const QString db = "sqlite:" + dir.filePath("Dravik.sqlite");
    // A three-day demo ending 30 November, built in-process, gives the report over 28 to 30
    // November lines to print.
    ASSERT_EQ(
        cli({"--db", db, "demo", "--days", "3", "--invoices-per-day", "10", "--end-date", "2026-11-30"}).code,
        CliExit::Done);
    QProcess tool;
    // These variables are removed only from the child's environment, so the tool runs as it would
    // on a server without a display. Removing XDG_RUNTIME_DIR also tests that no warning about it
    // appears on stderr.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    tool.setProcessEnvironment(env);
    const QString pdf = dir.filePath("x.pdf");
    // The real binary is started as its own process rather than through cli(). That is needed for
    // the changed environment to apply and for ldd to inspect the same file.
    tool.start(QStringLiteral(BRINVOLT_CLI_BINARY),
               {"--db", db, "report", "item-turnover", "--from=2026-11-28", "--to=2026-11-30", "--pdf", pdf});
    // ASSERT stops the test if the tool has not finished within 60 s, instead of reading a process
    // that is still running.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), CliExit::Done);
    // Nothing but its own line: no runtime-folder warning, no library noise.
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // stderr must hold exactly one summary line, for example "2 pages, 37 lines\n". The "[1-9]"
    // rejects "0 lines", so an empty report fails.
    EXPECT_TRUE(QRegularExpression("^\\d+ pages?, [1-9]\\d* lines\n$").match(err).hasMatch())
        << err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every PDF file starts with "%PDF-", so the first five bytes show a PDF was written, not just
    // some file.
    EXPECT_TRUE(f.read(5) == "%PDF-");

    QProcess ldd;
    // ldd lists the shared libraries the binary loads. Qt Core must be among them, and neither
    // Widgets nor PrintSupport may be, so the PDF above was drawn without them.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(BRINVOLT_CLI_BINARY)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libs = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(libs.contains("libQt6Core")) << libs.toStdString();
    EXPECT_FALSE(libs.contains("Qt6Widgets")) << libs.toStdString();
    EXPECT_FALSE(libs.contains("Qt6PrintSupport")) << libs.toStdString();
}
} // namespace
