/*
 * Runs the stock-count import of the command-line tool from start to finish. Each test writes CSV
 * text to a new file and runs the tool in-process against the test database. It then reads item
 * levels, the count history tables and the tool's printed output. SetUp gives BREAD a working
 * count of 4, as if the page were being typed into, so the tests can show that an import leaves a
 * count in progress alone.
 */
#include "StockFixture.h"
#include "support/CliRun.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class CountImportTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // The base SetUp may skip this engine or fail, and adding items afterwards would then run
        // without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // APPLES and BREAD carry barcodes 6001 and 6002, so a file row can name an item by either
        // its code or its barcode.
        addItem({"A1", "APPLES", 12, "FOOD", "6001"});
        addItem({"B2", "BREAD", 5, "FOOD", "6002"});
        addItem({"C3", "CHEESE", 3, "FOOD", "7000"});
        addItem({"D4", "DRINKS", 8, "BAR", "7000"}); // a barcode two items share
        setWorking("B2", 4);                         // a count being typed on the page meanwhile
    }
    QString file(const QString& text)
    {
        // Each call writes a new numbered file (count1.csv, count2.csv, ...), so the cases of one
        // test never overwrite each other's input. The folder is removed with the fixture.
        const QString path = m_dir.filePath(QStringLiteral("count%1.csv").arg(++m_files));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }
    // Passed options replace the default list as a whole, so a case that gives only --counted-by
    // runs without --name.
    CliRun import(const QString& csv, QStringList options = {"--name", "SCANNER", "--counted-by", "ANN"})
    {
        return cli(QStringList{"--db", testDb->url().toString(true), "stock-count", "import", file(csv)} +
                   options);
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_P(CountImportTest, AGoodFileIsAppliedAsThePageWould)
{
    // The reader must accept the leading bytes, CRLF line ends, a blank row and a quoted
    // description holding a comma. BREAD is named by its barcode 6002, and D4 is counted 0.
    const CliRun r = import("\xEF\xBB\xBF"
                            "Code,Description,Count\r\n"
                            "A1,apples,10\r\n"
                            "6002,\"BREAD, WHITE\",-1.5\r\n"
                            "\r\n"
                            "D4,drinks,0\r\n",
                            {"--name", "SCANNER", "--counted-by", "ANN", "--user", "NIGHT SHIFT MANAGER"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // "2 items" means A1 and B2 only, because the 0 for D4 is not applied.
    EXPECT_TRUE(r.out.contains("\"SCANNER\" applied: 2 items counted")) << r.out.toStdString();
    EXPECT_DOUBLE_EQ(level("A1"), 10);
    EXPECT_DOUBLE_EQ(level("B2"), -1.5); // found by its barcode
    EXPECT_DOUBLE_EQ(level("C3"), 3);    // not in the file
    EXPECT_DOUBLE_EQ(level("D4"), 8);    // counted 0: not applied
    // --user is cut to 15 characters in StMCapBy, so "NIGHT SHIFT MANAGER" is stored as "NIGHT
    // SHIFT MAN". --name goes to StMDept.
    EXPECT_EQ(count("select count(*) from StkTakeHead where StMDept = 'SCANNER' and StMCountBy = 'ANN' and "
                    "StMCapBy = 'NIGHT SHIFT MAN'"),
              1);
    // Variance is the count minus the previous level: APPLES 10 - 12 = -2, and BREAD -1.5 - 5 =
    // -6.5.
    EXPECT_EQ(
        count(
            "select count(*) from StkTakeDet where (StDDesc = 'APPLES' and StDPrevLev = 12 and StDCount = 10 "
            "and StDVariance = -2) or (StDDesc = 'BREAD' and StDPrevLev = 5 and StDCount = -1.5 and "
            "StDVariance = -6.5)"),
        2);
    // The zero count of D4 and the items missing from the file get no detail rows.
    EXPECT_EQ(count("select count(*) from StkTakeDet"), 2);
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'B2' and StkCount = 4"),
              1); // the page's count stays
}

// Each refusal names its row, writes nothing and exits as a refusal.
TEST_P(CountImportTest, EveryRefusalLeavesTheDatabaseUnchanged)
{
    const QStringList named{"--name", "SCANNER", "--counted-by", "ANN"};
    // The heading is row 1, so the first data row is row 2. For example, ZZ9 on the third line is
    // reported as row 3, and 6001 on row 3 is A1's barcode, which row 2 already counted.
    const struct {
        const char* csv;
        QStringList options;
        const char* problem;
    } cases[] = {
        {"code,count\nA1,10\nZZ9,3\n", named, "row 3: no item has the code or barcode \"ZZ9\""},
        {"code,count\nA1,1,5\n", named, "row 2: 3 fields where the heading has 2"},
        {"code,count\nA1,\"1,5\"\n", named, "row 2: \"1,5\" is not a count"},
        {"code,count\nA1,ten\n", named, "row 2: \"ten\" is not a count"},
        {"code,count\nA1,99999999\n", named, "row 2: \"99999999\" is not a count"},
        {"code,count\nA1,2\n6001,3\n", named, "row 3: item A1 is already counted on row 2"},
        {"code,count\n7000,3\n", named, "row 2: the barcode \"7000\" belongs to 2 items (C3, D4)"},
        {"code,count\n,3\n", named, "row 2: the code is empty"},
        {"item,count\nA1,3\n", named, "row 1: the heading row has no column \"code\""},
        {"code,count\nA1,0\n", named, "No counts have been captured"},
        {"code,count\nA1,3\n", {"--counted-by", "ANN"}, "Please enter the name of the Stock Count"},
        {"code,count\nA1,3\n",
         {"--name", "SCANNER", "--counted-by", " "},
         "Please specify who did the count"},
    };
    // One snapshot serves every case, because a refusal must leave levels, working counts and
    // history tables exactly as they were.
    const QStringList before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const CliRun r = import(QString::fromUtf8(c.csv), c.options);
        // Refused is a different exit code from the Failure that an unreadable file gets in
        // UsageAndHelp.
        EXPECT_EQ(r.code, CliExit::Refused);
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: stock-count import: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.trimmed().endsWith(QString::fromUtf8(c.problem))) << r.err.toStdString();
        // Exactly one newline means the prefix and the problem arrive together on a single line.
        EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_EQ(snapshot(), before);
    }
}

// The count applied from a file prints as the history's "Print" prints it.
TEST_P(CountImportTest, TheAppliedCountPrintsByItsNumber)
{
    // B2 comes first in the file, yet the printout below lists APPLES before BREAD.
    ASSERT_EQ(import("code,count\nB2,7\nA1,10\n").code, 0);
    // The highest StMID is the count this import has just written.
    const QString id = QString::number(count("select max(StMID) from StkTakeHead"));
    const QString db = testDb->url().toString(true);
    const CliRun printed = cli({"--db", db, "report", "stock-count", "--count", id});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    // Each line holds the description, the previous level, the count and the variance, each with
    // two decimals: 12.00, 10.00, 10 - 12 = -2.00.
    EXPECT_TRUE(printed.out.contains("APPLES,12.00,10.00,-2.00")) << printed.out.toStdString();
    EXPECT_LT(printed.out.indexOf("APPLES"), printed.out.indexOf("BREAD"));
    const CliRun without = cli({"--db", db, "report", "stock-count"});
    // Without --count, or with a non-numeric one such as x1, the report stops as a usage error
    // instead of running.
    EXPECT_EQ(without.code, CliExit::Usage);
    EXPECT_TRUE(without.err.contains("--count is required"));
    EXPECT_EQ(cli({"--db", db, "report", "stock-count", "--count", "x1"}).code, CliExit::Usage);
}

TEST_P(CountImportTest, UsageAndHelp)
{
    // Help needs no --db and exits Done.
    EXPECT_EQ(cli({"stock-count", "import", "--help"}).code, CliExit::Done);
    EXPECT_TRUE(cli({"stock-count", "import", "--help"}).out.contains("--counted-by"));
    // A missing subcommand and an unknown one such as export are both usage errors.
    EXPECT_EQ(cli({"stock-count"}).code, CliExit::Usage);
    EXPECT_EQ(cli({"stock-count", "export"}).code, CliExit::Usage);
    const CliRun missing =
        cli({"--db", testDb->url().toString(true), "stock-count", "import", "/no/such/file.csv"});
    // An unreadable file is a Failure rather than a Refused, and the message names the path it
    // tried.
    EXPECT_EQ(missing.code, CliExit::Failure);
    EXPECT_TRUE(missing.err.startsWith("brinvolt-cli: stock-count import: cannot read /no/such/file.csv"));
}

BRINVOLT_ENGINES(CountImportTest);
} // namespace
