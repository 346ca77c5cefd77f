#include "inventory/BarcodeLabel.h"
#include "CupsSandbox.h"
#include "inventory/LabelPreview.h"
#include "inventory/StockPage.h"
#include "inventory/TfrmNumLabels.h"
#include "inventory/TRawPrint.h"
#include "LabelFixture.h"
#include "ui/kit/DataGrid.h"

#include <cups/cups.h>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using BarcodeLabelTest = LabelTest;

// The job for an item as the printer gets it: the lines with CR LF, the texts
// as EPL2 data fields in the printer's 8-bit character set.
TEST_P(BarcodeLabelTest, TheJobForAnItemIsTheseBytes)
{
    struct Case {
        const char* name;
        QString code, desc;
        double price;
        int copies;
        QByteArray descField, priceField;
    };
    const Case cases[] = {
        {"plain", "B2", "BURGER", 2, 1, R"("BURGER")", R"("R2.00 incl")"},
        {"over a thousand", "C3", "PLATTER", 2345.5, 1, R"("PLATTER")", R"("R2,345.50 incl")"},
        {"the largest price", "D4", "YACHT", 99999999.99, 1, R"("YACHT")", R"("R99,999,999.99 incl")"},
        {"three labels", "E5", "CHIPS", 0.5, 3, R"("CHIPS")", R"("R0.50 incl")"},
        {"quotes and a backslash", "F6", R"(12" PIZZA \ "HOT")", 95, 1, R"("12\" PIZZA \\ \"HOT\"")",
         R"("R95.00 incl")"},
        {"non-ASCII", "G7", "CRÈME BRÛLÉE €", 42, 1, "\"CR\xC8ME BR\xDBL\xC9\x45 ?\"", R"("R42.00 incl")"},
        {"the longest description", "H8", "ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 1, R"("ABCDEFGHIJKLMNOPQRSTUVWXY")",
         R"("R1.00 incl")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addPricedItem(c.code, c.desc, c.price);
        const auto label = BarcodeLabel::readLabel(db(), c.code);
        ASSERT_TRUE(label.has_value());
        const QByteArray expected = "OD\r\nN\r\nQ240,16\r\nq320\r\n"
                                    "A10,10,0,3,1,1,N,\"Joe's \\\"Best\\\" Deli\"\r\n"
                                    "A10,45,0,1,1,2,N," +
                                    c.descField + "\r\nA10,85,0,3,1,2,N," + c.priceField +
                                    "\r\nB10,140,0,3,2,6,50,B,\"" + c.code.toLatin1() + "\"\r\nP" +
                                    QByteArray::number(c.copies) + "\r\n";
        EXPECT_EQ(BarcodeLabel::jobBytes(*label, c.copies), expected);
    }
    EXPECT_FALSE(BarcodeLabel::readLabel(db(), "NOPE").has_value());
    EXPECT_FALSE(BarcodeLabel::readLabel(db(), "b2").has_value()); // codes are compared as they are
}

TEST_P(BarcodeLabelTest, TheLabelPrinterIsTheSystemRowsOrNone)
{
    for (const QString& none : {QString(), QStringLiteral("   ")}) {
        db().exec("update System set BCPrinter = :p", {{"p", none.isNull() ? QVariant() : QVariant(none)}});
        EXPECT_EQ(BarcodeLabel::labelPrinter(db()), "");
    }
    db().exec("update System set BCPrinter = 'ZEBRA-GK420'");
    EXPECT_EQ(BarcodeLabel::labelPrinter(db()), "ZEBRA-GK420");
}

BRINVOLT_ENGINES(BarcodeLabelTest);

// Code 39, element by element (bar first, 2 dots narrow, 6 wide): "*", the
// narrow gap, "A", the gap, "*".
TEST(LabelPreviewTest, TheBarcodeIsDrawnWithThePrintersBarWidths)
{
    const QList<int> star{2, 6, 2, 2, 6, 2, 6, 2, 2};
    const QList<int> a{6, 2, 2, 2, 2, 6, 2, 2, 6};
    const QList<int> expected = star + QList<int>{2} + a + QList<int>{2} + star;
    QString error, text;
    EXPECT_EQ(LabelPreview::barWidths("A", &error, &text), expected);
    EXPECT_EQ(text, "*A*");

    // The preview's pixels: along a row through the bars the same runs, starting at x = 10.
    const QImage image = LabelPreview::render(BarcodeLabel::label("SHOP", "BURGER", 2, "A"));
    ASSERT_EQ(image.size(), QSize(320, 240));
    const int y = LabelPreview::kBarcodeY + LabelPreview::kBarcodeHeight / 2;
    auto dark = [&](int x, int row) { return qGray(image.pixel(x, row)) < 128; };
    EXPECT_FALSE(dark(LabelPreview::kBarcodeX - 1, y));
    QList<int> runs;
    int x = LabelPreview::kBarcodeX;
    for (int i = 0; i < expected.size(); ++i) {
        int run = 0;
        while (x < image.width() && dark(x, y) == (i % 2 == 0)) {
            ++run;
            ++x;
        }
        runs << run;
    }
    EXPECT_EQ(runs, expected);
    EXPECT_FALSE(dark(x, y)); // nothing after the stop character
    // the bars are 50 dots high
    EXPECT_TRUE(dark(LabelPreview::kBarcodeX, LabelPreview::kBarcodeY));
    EXPECT_TRUE(dark(LabelPreview::kBarcodeX, LabelPreview::kBarcodeY + 49));
    EXPECT_FALSE(dark(LabelPreview::kBarcodeX, LabelPreview::kBarcodeY - 1));
    EXPECT_FALSE(dark(LabelPreview::kBarcodeX, LabelPreview::kBarcodeY + 50));
    // and the texts are there: something dark in each text band
    auto inked = [&](int top, int height) {
        for (int row = top; row < top + height; ++row)
            for (int col = 10; col < 200; ++col)
                if (dark(col, row))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(10, 20));
    EXPECT_TRUE(inked(45, 24));
    EXPECT_TRUE(inked(85, 40));

    // a code Code 39 cannot hold gives no bars and says why
    EXPECT_TRUE(LabelPreview::barWidths("A_B", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// The job through a real spooler: the bytes that reach the printer are the job's, unchanged.
TEST(RawPrintTest, TheLabelJobReachesThePrinterByteForByte)
{
    CupsSandbox cups;
    if (!cups.isRunning())
        GTEST_SKIP() << "no CUPS scheduler for the test: " << cups.why().toStdString();
    ASSERT_TRUE(cups.addQueue("LABELS")) << cups.why().toStdString();

    const LabelText label = BarcodeLabel::label("Joe's \"Best\" Deli", "CRÈME BRÛLÉE", 2345.5, "C3");
    QString error;
    ASSERT_TRUE(BarcodeLabel::print("LABELS", label, 3, &error)) << error.toStdString();
    const QByteArray arrived = cups.received("LABELS");
    EXPECT_EQ(arrived, BarcodeLabel::jobBytes(label, 3));
    EXPECT_TRUE(arrived.endsWith("\r\nP3\r\n"));

    // a printer the spooler does not know, or one that refuses jobs: not printed, and the spooler's reason is
    // given
    EXPECT_FALSE(BarcodeLabel::print("NO-SUCH-PRINTER", label, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LE(error.size(), 500);
    ASSERT_TRUE(cups.addQueue("CLOSED")) << cups.why().toStdString();
    ASSERT_TRUE(cups.rejectJobs("CLOSED")) << cups.why().toStdString();
    error.clear();
    EXPECT_FALSE(BarcodeLabel::print("CLOSED", label, 1, &error));
    EXPECT_TRUE(error.startsWith("Printer \"CLOSED\": ")) << error.toStdString();
    EXPECT_TRUE(cups.received("CLOSED", 500).isEmpty());
}

// Without a spooler to talk to nothing is sent, and the error event says why.
TEST(RawPrintTest, ASpoolerThatCannotBeReachedIsAFailure)
{
    QTemporaryDir dir;
    cupsSetServer(QFile::encodeName(dir.filePath("no-scheduler.sock")).constData());
    TRawPrint raw;
    raw.DeviceName = "LABELS";
    QStringList events;
    raw.onError = [&](const QString& text) { events << text; };
    EXPECT_FALSE(raw.beginDoc());
    EXPECT_FALSE(raw.isOpen());
    EXPECT_FALSE(raw.writeLine("N"));
    EXPECT_FALSE(raw.endDoc());
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events.first().startsWith("The print spooler (" + dir.filePath("no-scheduler.sock") +
                                          ") cannot be reached: "))
        << events.first().toStdString();
    EXPECT_EQ(events.at(1), "No document has been started");

    QString error;
    EXPECT_FALSE(BarcodeLabel::print("LABELS", BarcodeLabel::label("SHOP", "BURGER", 2, "B2"), 1, &error));
    EXPECT_EQ(error, events.first());
    cupsSetServer(nullptr);
}

// The stock list's "Print Barcode Label" and the label dialog.
class LabelDialogTest : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"B2", "BURGER"});
        addPricedItem("C3", "PLATTER", 2345.5);
        run.businessName = "JOE'S DELI";
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    void triggerPrintEntry(StockPage& page, const QString& text)
    {
        for (QAction* a : page.printButton()->menu()->actions())
            if (a->text() == text)
                a->trigger();
    }
    std::unique_ptr<PageContext> ctx;
};

TEST_P(LabelDialogTest, WithoutALabelPrinterOrAnItemThereIsNoDialog)
{
    StockPage page(*ctx);
    page.enter();
    EXPECT_EQ(page.barcodeLabelDialog(), nullptr);
    EXPECT_EQ(notifier.last(), "No BarCode printer has been setup");
    // the menu entry says the same and opens nothing (a dialog would wait here for a person)
    notifier.messages.clear();
    triggerPrintEntry(page, "Print Barcode Label");
    EXPECT_EQ(notifier.texts(), QStringList({"No BarCode printer has been setup"}));
    // nor without an item to label
    db().exec("update System set BCPrinter = 'ZEBRA'");
    db().exec("delete from Stock");
    page.runSearch();
    EXPECT_FALSE(page.printButton()->isEnabled());
    EXPECT_EQ(page.barcodeLabelDialog(), nullptr);
    page.leave();
}

TEST_P(LabelDialogTest, TheDialogShowsTheCurrentItemAndWantsANumberOfLabels)
{
    db().exec("update System set BCPrinter = 'ZEBRA'");
    StockPage page(*ctx);
    page.enter();
    ASSERT_TRUE(page.grid()->dataset()->locate("StkCode", "C3"));
    auto dialog = page.barcodeLabelDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Barcode Label for Stock Item");
    EXPECT_EQ(dialog->preview()->pixmap().size(), QSize(640, 480)); // the 320 x 240 dots, each 2 x 2
    EXPECT_EQ(dialog->copiesBox()->value(), 0);

    struct Sent {
        QString printer;
        LabelText label;
        int copies;
    };
    QList<Sent> sent;
    QString failure;
    dialog->send = [&](const QString& printer, const LabelText& label, int copies, QString* error) {
        sent.append({printer, label, copies});
        *error = failure;
        return failure.isEmpty();
    };
    dialog->show();

    // no number: refused, nothing sent, the dialog stays
    dialog->okButton()->click();
    EXPECT_EQ(notifier.last(), "Please specify the number of labels");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    // the spooler refuses: the user is told and the dialog stays for another try
    dialog->copiesBox()->setValue(3);
    failure = "The printer or class does not exist.";
    dialog->okButton()->click();
    EXPECT_EQ(notifier.last(), "The barcode labels were not printed: The printer or class does not exist.");
    EXPECT_TRUE(notifier.messages.last().stay);
    EXPECT_TRUE(dialog->isVisible());

    failure.clear();
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().printer, "ZEBRA");
    EXPECT_EQ(sent.last().copies, 3);
    EXPECT_EQ(sent.last().label.business, "JOE'S DELI");
    EXPECT_EQ(sent.last().label.description, "PLATTER");
    EXPECT_EQ(sent.last().label.price, "R2,345.50 incl");
    EXPECT_EQ(sent.last().label.code, "C3");
    page.leave();
}

BRINVOLT_ENGINES(LabelDialogTest);
} // namespace
