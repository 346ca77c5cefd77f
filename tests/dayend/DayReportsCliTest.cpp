/*
 * Runs the command-line tool's dayreports command on a database with four stored reports: a cashup
 * (C), an X-reading (X) and two day ends (D) on consecutive dates. SetUp stores the reports
 * through the reprint fixture and keeps their ids. The tests compare those ids with the ids the
 * tool lists, shows or reprints. Each call goes through dayreports, which puts the database option
 * and the command name in front of the test's arguments. A refusal must produce exactly one stderr
 * line with a nonzero exit code and nothing on stdout.
 */
#include "ReprintFixture.h"
#include "support/CliRun.h"
#include "support/PdfText.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// brinvolt-cli dayreports on a database holding stored reports of each type.
class DayReportsCliTest : public ReprintFixture {
protected:
    void SetUp() override
    {
        ReprintFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tradingDay();
        // The cashup has serial 12 and waiter BEN. The cashupLine call below gives serial 12 a
        // body for its reprint.
        cashup =
            stored("C", QDateTime(QDate(2024, 6, 5), QTime(22, 40, 5)), "TILL2", 12, QStringLiteral("BEN"));
        x = stored("X", QDateTime(QDate(2024, 6, 5), QTime(23, 5)), "TILL1", 0, QStringLiteral("MGR"));
        dayEnd = stored("D", QDateTime(QDate(2024, 6, 5), QTime(23, 58)), "All", 0, {},
                        QStringLiteral("DAY END\r\n-------\r\n \r\nTrading Date: 05/06/2024"));
        // The second day end is one day older and its text is just "older", so date filters and
        // "latest" can tell the two D reports apart.
        older =
            stored("D", QDateTime(QDate(2024, 6, 4), QTime(23, 50)), "All", 0, {}, QStringLiteral("older"));
        cashupLine(12, "CASHUP REPORT", "");
    }

    CliRun dayreports(QStringList args)
    {
        return cli(
            QStringList{QStringLiteral("--db"), testDb->url().toString(), QStringLiteral("dayreports")} +
            args);
    }

    // Ids of the stored reports, filled in by SetUp.
    int cashup = 0, x = 0, dayEnd = 0, older = 0;
};

TEST_P(DayReportsCliTest, ListsTheStoredReportsNewestFirst)
{
    // With no filter all four reports are listed, so there are five lines counting the header.
    // They run newest first: day end 23:58, X-reading 23:05, cashup 22:40:05, then the older day
    // end.
    CliRun r = dayreports({});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines.at(0).split(u' ', Qt::SkipEmptyParts),
              QStringList({"ID", "Type", "Date/Time", "Till", "Serial", "Waiter"}));
    // The day end row has no waiter, so it splits into six fields while the cashup row has seven.
    EXPECT_EQ(lines.at(1).split(u' ', Qt::SkipEmptyParts),
              QStringList({QString::number(dayEnd), "D", "2024-06-05", "23:58:00", "All", "0"}));
    EXPECT_EQ(lines.at(3).split(u' ', Qt::SkipEmptyParts),
              QStringList({QString::number(cashup), "C", "2024-06-05", "22:40:05", "TILL2", "12", "BEN"}));
    EXPECT_TRUE(lines.at(4).startsWith(QString::number(older) + u' '));

    struct Case {
        QStringList args;
        QList<int> ids;
    };
    // Filtered lists keep the newest-first order. "--from 2024-06-05" keeps the three reports of
    // that day, and "--from 2024-06-06" prints only the header. "--type D" and "--type=C" check
    // both ways of passing a value.
    const Case cases[] = {
        {{"--type", "D"}, {dayEnd, older}},
        {{"--type=C"}, {cashup}},
        {{"--from", "2024-06-05"}, {dayEnd, x, cashup}},
        {{"--to", "2024-06-04"}, {older}},
        {{"--type", "X", "--from", "2024-06-05", "--to", "2024-06-05"}, {x}},
        {{"--from", "2024-06-06"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        r = dayreports(c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QList<int> ids;
        // Skips the header and takes the first space-separated field of each row as the id.
        for (const QString& l : lines.mid(1))
            ids << l.section(u' ', 0, 0).toInt();
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_P(DayReportsCliTest, ShowsAStoredTextLineByLine)
{
    const CliRun r = dayreports({QStringLiteral("--show"), QString::number(dayEnd)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each CRLF-separated line of the stored memo is printed ending in "\n", the last one
    // included.
    EXPECT_EQ(r.out, "DAY END\n-------\n \nTrading Date: 05/06/2024\n");
}

TEST_P(DayReportsCliTest, WritesTheReprintOfEachType)
{
    QTemporaryDir dir;
    for (const int id : {cashup, x, dayEnd}) {
        SCOPED_TRACE(id);
        const QString pdf = dir.filePath(QStringLiteral("reprint-%1.pdf").arg(id));
        const CliRun r =
            dayreports({QStringLiteral("--reprint"), QString::number(id), QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Each reprint reports its page count on stderr. A file starting with "%PDF-" shows a PDF
        // was written.
        EXPECT_EQ(r.err.trimmed(), "1 page");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5) == "%PDF-");
    }
    // Reprinting leaves no rows in FFReport.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from FFReport")).toInt(), 0);
}

TEST_P(DayReportsCliTest, ReprintsTheNewestReportOfATypeForAScheduledRun)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("latest.pdf"));
    // Exit code 3 means no stored report matched the filters, and then no PDF is written. Without
    // --type, "latest" takes day ends: "--to 2024-06-04" picks the older one, and "--from
    // 2024-06-06" finds none.
    const struct {
        QStringList args;
        int code;
        const char* says; // the error line, or the page count
    } cases[] = {
        {{}, 0, "1 page"}, // the newest day end
        {{"--type", "C"}, 0, "1 page"},
        {{"--to", "2024-06-04"}, 0, "1 page"},
        {{"--from", "2024-06-06"}, 3, "no stored report of type D to reprint"},
        {{"--type", "X", "--to", "2024-06-04"}, 3, "no stored report of type X to reprint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // The file is removed first, so its existence reflects only this run.
        QFile::remove(pdf);
        const CliRun r = dayreports(QStringList{"--reprint", "latest", "--pdf", pdf} + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.code == 0);
    }
    // Which report "latest" took: the same text as reprinting it by id.
    const QString byId = dir.filePath(QStringLiteral("by-id.pdf"));
    // Equal PDF text between "latest" and an explicit id shows which report "latest" chose. With
    // no filter it is the newer day end, with "--type C" the cashup, and with "--to 2024-06-04"
    // the older day end.
    for (const auto& [args, id] :
         {std::pair{QStringList{}, dayEnd}, std::pair{QStringList{"--type", "C"}, cashup},
          std::pair{QStringList{"--to", "2024-06-04"}, older}}) {
        ASSERT_EQ(dayreports(QStringList{"--reprint", "latest", "--pdf", pdf} + args).code, 0);
        ASSERT_EQ(dayreports({"--reprint", QString::number(id), "--pdf", byId}).code, 0);
        EXPECT_EQ(pdfText(pdf), pdfText(byId)) << args.join(u' ').toStdString();
    }
}

TEST_P(DayReportsCliTest, RefusesWhatItCannotDoWithOneLineAndItsCode)
{
    // Exit code 1 is for an id with no stored report. Exit code 2 is for a malformed, misplaced or
    // conflicting argument.
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"--show", "999"}, 1, "no stored day report has the id 999"},
        {{"--reprint", "999", "--pdf", "/tmp/x.pdf"}, 1, "no stored day report has the id 999"},
        {{"--show", "abc"}, 2, "--show needs the id of a stored report, not \"abc\""},
        {{"--show", "0"}, 2, "--show needs the id of a stored report"},
        {{"--reprint", "1"}, 2, "--reprint needs --pdf FILE"},
        {{"--pdf", "a.pdf"}, 2, "--pdf goes with --reprint"},
        {{"--show", "1", "--type", "D"}, 2, "one at a time"},
        {{"--show", "1", "--reprint", "1", "--pdf", "a.pdf"}, 2, "one at a time"},
        {{"--reprint", "1", "--type", "D", "--pdf", "a.pdf"}, 2, "but --reprint latest takes them"},
        {{"--reprint", "latest"}, 2, "--reprint needs --pdf FILE or --mail"},
        {{"--mail"}, 2, "--mail goes with --reprint"},
        {{"--mail-to", "a@example.com", "--reprint", "1"}, 2, "--mail-to needs --mail"},
        {{"--type", "Z"}, 2, "--type needs C, X or D, not \"Z\""},
        {{"--from", "2024-13-01"}, 2, "--from needs a date written yyyy-MM-dd, not \"2024-13-01\""},
        {{"--to", "05/06/2024"}, 2, "--to needs a date written yyyy-MM-dd"},
        {{"--from", "2024-06-05", "--to", "2024-06-04"}, 2, "--to is before --from"},
        {{"--till", "TILL1"}, 2, "--till is not an option of dayreports"},
        {{"extra"}, 2, "unexpected argument extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = dayreports(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.isEmpty());
        // One newline in stderr means exactly one error line, prefixed by the tool and command
        // names.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("brinvolt-cli: dayreports: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

TEST_P(DayReportsCliTest, HelpNamesEveryOption)
{
    // "help dayreports" must list every option together with the form of its value.
    const CliRun r = cli({QStringLiteral("help"), QStringLiteral("dayreports")});
    ASSERT_EQ(r.code, 0);
    for (const char* option : {"--type C|X|D", "--from yyyy-MM-dd", "--to yyyy-MM-dd", "--show ID",
                               "--reprint ID|latest", "--pdf FILE", "--mail", "--mail-to ADDRESS"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(option))) << option;
}

BRINVOLT_ENGINES(DayReportsCliTest);
} // namespace
