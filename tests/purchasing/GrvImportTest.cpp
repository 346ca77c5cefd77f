// brinvolt-cli grv import: a supplier's delivery note saved as a GRV, or refused whole.
#include "PurchasingFixture.h"
#include "support/CliRun.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// Each test gets the supplier S01 and a GRV OLD1 already on file, which the duplicate-number case
// reuses.
class GrvImportTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addFreshFarms();
        addGrv(QStringLiteral("OLD1"), QStringLiteral("S01"), 5, 0);
    }
    // Each call writes a new file, note1.csv, note2.csv and so on, in the temporary directory, so
    // the cases of one test do not overwrite each other's input; the text is written as UTF-8.
    QString file(const QString& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("note%1.csv").arg(++m_files));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }
    // Runs the command-line tool against the test database with grv import, the written file, and
    // the given options after them.
    CliRun import(const QString& csv, const QStringList& more)
    {
        return cli(QStringList{QStringLiteral("--db"), testDb->url().toString(true), QStringLiteral("grv"),
                               QStringLiteral("import"), file(csv)}
                   << more);
    }
    // What a refused file must leave as it was.
    QString state()
    {
        // Header count, detail count, total stock level and total cost are joined with '/', so one
        // string comparison checks that all four are unchanged.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(count("select count(*) from PurHead"))
            .arg(count("select count(*) from PurDets"))
            .arg(number("select sum(StkLevel) from Stock"))
            .arg(number("select sum(StkCost) from Stock"));
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_P(GrvImportTest, AGoodFileIsSavedAsTheCapturePageSavesIt)
{
    // setSystem(15, 1) gives the VAT rate 15 used below and cost-price mode 1, under which a
    // line's price becomes the item's cost.
    setSystem(15, 1);
    // CRLF line ends and a quoted code are read like any others; the SALT line's empty retail
    // field leaves its retail untouched.
    const CliRun r =
        import(QStringLiteral("code,qty,cost,retail\r\n600100,2,57.50,79.99\r\n\"SALT\",5,2.00,\r\n"),
               {QStringLiteral("--supplier"), QStringLiteral("S01"), QStringLiteral("--number"),
                QStringLiteral("G7"), QStringLiteral("--date"), QStringLiteral("2026-03-05"),
                QStringLiteral("--update-retail"), QStringLiteral("--auto-tender")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // MILK 2 × 57.50 = 115.00 and SALT 5 × 2.00 = 10.00 make 125.00, and the VAT 15.00 comes from
    // the MILK line alone.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("GRV G7: 2 lines, total 125.00, VAT 15.00"));
    EXPECT_DOUBLE_EQ(number("select PurTotal from PurHead where PurNo = 'G7' and PurSupplier = 'S01'"),
                     125.0);
    EXPECT_DOUBLE_EQ(number("select PurPaid from PurHead where PurNo = 'G7'"), 125.0);
    EXPECT_EQ(count("select count(*) from PurDets where PurDetInvNo = 'G7'"), 2);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("MILK")), 12.40);
    // In mode 1 MILK's cost becomes the line's cost, 57.50, and --update-retail sets its retail to
    // 79.99.
    EXPECT_DOUBLE_EQ(cost(QStringLiteral("MILK")), 57.50);
    EXPECT_DOUBLE_EQ(number("select StkPrice1 from Stock where StkCode = 'MILK'"), 79.99);
    EXPECT_EQ(db().scalar(QStringLiteral("select PurDate from PurHead where PurNo = 'G7'")).toDate(),
              QDate(2026, 3, 5));
}

TEST_P(GrvImportTest, EveryRefusalLeavesTheDatabaseUnchanged)
{
    const struct {
        const char* csv;
        const char* supplier;
        const char* number;
        const char* says;
    } cases[] = {
        {"code,qty,cost\nMILK,1,1.00\n", "NOBODY", "G8", "unknown supplier NOBODY"},
        {"code,qty,cost\nMILK,1,1.00\n", "S01", "OLD1", "This GRV is already on file"},
        {"code,qty,cost\nMILK,1,1.00\nNOPE,1,1.00\n", "S01", "G8", "line 3: unknown item code \"NOPE\""},
        {"code,qty,cost\nMILK,1,1.00\nSALT,two,1.00\n", "S01", "G8",
         "line 3: qty \"two\" is not a whole number"},
        {"code,qty,cost\nMILK,1.5,1.00\n", "S01", "G8", "line 2: qty \"1.5\" is not a whole number"},
        {"code,qty,cost\nMILK,1,1,00\nSALT,1,abc\n", "S01", "G8", "line 3: cost \"abc\" is not a number"},
        {"code,qty,cost\n\n", "S01", "G8", "the file holds no lines"},
        {"", "S01", "G8", "line 1: the heading must name the columns code, qty and cost"},
    };
    // before is taken once, so a case that wrote anything would also show up in the cases after
    // it.
    const QString before = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const CliRun r =
            import(QString::fromLatin1(c.csv), {QStringLiteral("--supplier"), QString::fromLatin1(c.supplier),
                                                QStringLiteral("--number"), QString::fromLatin1(c.number)});
        // Exit code 3 means a refused file; the error is a single line with the command prefix and
        // the reason.
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("brinvolt-cli: grv import: ")));
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
        EXPECT_EQ(state(), before);
    }
}

TEST_P(GrvImportTest, UsageErrors)
{
    // Leaving out --number is a usage error with exit code 2, and so is an unknown grv subcommand.
    EXPECT_EQ(import(QStringLiteral("code,qty,cost\nMILK,1,1\n"),
                     {QStringLiteral("--supplier"), QStringLiteral("S01")})
                  .code,
              2);
    EXPECT_EQ(cli({QStringLiteral("grv"), QStringLiteral("export")}).code, 2);
    // --help exits 0 and lists the options, --update-retail among them.
    const CliRun help = cli({QStringLiteral("grv"), QStringLiteral("import"), QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--update-retail")));
}

BRINVOLT_ENGINES(GrvImportTest);
} // namespace
