// brinvolt-cli label: the job written to a file or sent to the label
// printer, the refusals and the exit codes.
#include "CupsSandbox.h"
#include "inventory/BarcodeLabel.h"
#include "LabelFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test starts with department FOOD, the business name from LabelTest and item C3, whose
// description has accented letters and whose first price is 2345.5.
class LabelCliTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        // Returns early if the base set-up skipped the test or failed fatally, so no item is
        // added.
        if (IsSkipped() || HasFatalFailure())
            return;
        addPricedItem("C3", "CRÈME BRÛLÉE", 2345.5);
    }
    // Builds the expected job with BarcodeLabel itself from the same name, description, price and
    // code. The tests therefore compare the command's bytes with the library's instead of
    // restating the label format.
    QByteArray expectedJob(int copies)
    {
        return BarcodeLabel::jobBytes(BarcodeLabel::label(kBusiness, "CRÈME BRÛLÉE", 2345.5, "C3"), copies);
    }
};

TEST_P(LabelCliTest, OutWritesTheJobsBytes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("label.epl");
    const CliRun r = onDb({"label", "C3", "--copies", "3", "--out", out});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, expectedJob(3));
    // With the C locale set in LabelTest, 2345.5 is written with a thousands comma and two
    // decimals.
    EXPECT_TRUE(bytes.contains("\"R2,345.50 incl\"\r\n"));
    // The last line of the job carries the copy count, here 3.
    EXPECT_TRUE(bytes.endsWith("\r\nP3\r\n"));

    // a file that cannot be written is a failure, not a job done
    const CliRun bad = onDb({"label", "C3", "--copies", "1", "--out", dir.filePath("no/such/folder/x.epl")});
    EXPECT_EQ(bad.code, CliExit::Failure);
    // The error line starts with the command prefix and the words cannot write.
    EXPECT_TRUE(bad.err.startsWith("brinvolt-cli: label: cannot write ")) << bad.err.toStdString();
}

TEST_P(LabelCliTest, RefusalsAndBadUsageSayWhyInOneLine)
{
    // Each case holds the arguments after label, the expected exit code, and the one line expected
    // after the brinvolt-cli: label: prefix.
    struct Case {
        QStringList args;
        int code;
        QString line;
    };
    // An unknown code fails even with valid options. No --out and no label printer set up is a
    // refusal. --copies must be a whole number from 1 to 65535, so a missing value, 0, 2.5 and
    // 65536 are all usage errors.
    const Case cases[] = {
        {{"NOPE", "--copies", "1", "--out", "x.epl"}, CliExit::Failure, "no stock item has the code NOPE"},
        {{"C3", "--copies", "1"}, CliExit::Refused, "No BarCode printer has been setup"},
        {{"C3"}, CliExit::Usage, "--copies takes a number of labels from 1 to 65535"},
        {{"C3", "--copies", "0", "--out", "x.epl"},
         CliExit::Usage,
         "--copies takes a number of labels from 1 to 65535"},
        {{"C3", "--copies", "2.5", "--out", "x.epl"},
         CliExit::Usage,
         "--copies takes a number of labels from 1 to 65535"},
        {{"C3", "--copies", "65536", "--out", "x.epl"},
         CliExit::Usage,
         "--copies takes a number of labels from 1 to 65535"},
        {{"C3", "--copies", "1", "--out", "x.epl", "--printer", "P"},
         CliExit::Usage,
         "--printer and --out do not go together"},
        {{"--copies", "1"}, CliExit::Usage, "the item's CODE is needed"},
        {{"C3", "B2", "--copies", "1"}, CliExit::Usage, "unexpected argument B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = onDb(QStringList{"label"} + c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, "brinvolt-cli: label: " + c.line + "\n");
        // A refused or failed run writes nothing to out.
        EXPECT_TRUE(r.out.isEmpty());
    }
    // None of the cases that name --out x.epl leaves the file behind.
    EXPECT_FALSE(QFile::exists("x.epl"));
}

// Through a real spooler: to the label printer of the System row, or the one named.
TEST_P(LabelCliTest, TheJobReachesTheLabelPrinter)
{
    CupsSandbox cups;
    // The test is skipped, not failed, when no scheduler can be started for it.
    if (!cups.isRunning())
        GTEST_SKIP() << "no CUPS scheduler for the test: " << cups.why().toStdString();
    ASSERT_TRUE(cups.addQueue("LABELS")) << cups.why().toStdString();
    ASSERT_TRUE(cups.addQueue("OTHER")) << cups.why().toStdString();
    // BCPrinter in the System row names the queue used when --printer is not given.
    db().exec("update System set BCPrinter = 'LABELS'");

    CliRun r = onDb({"label", "C3", "--copies", "2"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_EQ(r.out, "2 labels of C3 sent to LABELS\n");
    // The spooler receives exactly the job bytes for 2 copies.
    EXPECT_EQ(cups.received("LABELS"), expectedJob(2));

    r = onDb({"label", "C3", "--copies", "1", "--printer", "OTHER"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    EXPECT_EQ(cups.received("OTHER"), expectedJob(1));

    // GONE was never added as a queue, so the labels are not printed, and the reason follows the
    // prefix.
    r = onDb({"label", "C3", "--copies", "1", "--printer", "GONE"});
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_TRUE(r.err.startsWith("brinvolt-cli: label: the labels were not printed: "))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

} // namespace

BRINVOLT_ENGINES(LabelCliTest);
