#include "reports/ReportExport.h"
#include "support/ScriptedNotifier.h"

#include <atomic>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {
const QDateTime kNow(QDate(2019, 3, 7), QTime(14, 5));

ReportDef fixtureReport()
{
    ReportDef def;
    def.title = QStringLiteral("Item Turnover");
    def.businessName = QStringLiteral("Corner Cafe");
    def.titleLine = QStringLiteral("Item Turnover List from 01/03/2019 to 07/03/2019");
    def.headerLabels = {QStringLiteral("Dept: All"), QStringLiteral("Till: All")};
    def.columns = {ReportColumn::text(QStringLiteral("Desc"), QString(), 3),
                   ReportColumn::number(QStringLiteral("Qty"), QStringLiteral("Qty Sold"), 1),
                   ReportColumn::number(QStringLiteral("Amount"), QStringLiteral("Turnover"), 1,
                                        QStringLiteral("###,###,##0.00"))};
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    def.totals = {ReportTotal::sum(QStringLiteral("Qty"), QStringLiteral("###,###,##0")),
                  ReportTotal::sum(QStringLiteral("Amount"))};
    return def;
}

ReportResult fixtureRows(const ReportDef& def)
{
    return ReportData::build(
        def, {QStringLiteral("Desc"), QStringLiteral("Qty"), QStringLiteral("Amount")},
        {{QStringLiteral("Coffee, large"), 1200, 30000.5}, {QStringLiteral("Tea"), 3, 45.25}});
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportExport, FileNameWithoutADotGetsTheExtension)
{
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"report", "report.PDF"},
                 {"report.txt", "report.txt"},
                 {"/tmp/a.dir/report", "/tmp/a.dir/report.PDF"},
                 {"/tmp/x/r.pdf", "/tmp/x/r.pdf"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportExport::withExtension(QString::fromLatin1(c.name), QStringLiteral(".PDF")),
                  QString::fromLatin1(c.expected));
    EXPECT_EQ(ReportExport::excelFormat(QStringLiteral("###,###,##0.00")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(ReportExport::excelFormat(QStringLiteral("###0")), QStringLiteral("0"));
    EXPECT_EQ(ReportExport::excelFormat(QStringLiteral("###,##0.000")), QStringLiteral("#,##0.000"));
}

TEST(ReportExport, PdfHoldsHeadingsAndTotalsAsText)
{
    QTemporaryDir dir;
    ReportDef def = fixtureReport();
    ReportState state;
    const ReportResult result = fixtureRows(def);
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const RenderedReport rendered = engine.render(result, kNow);
    ScriptedNotifier notifier;
    const QString file = exportReport(ExportKind::Pdf, dir.filePath(QStringLiteral("report")), def, result,
                                      rendered, notifier);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("report.PDF")));
    ASSERT_EQ(notifier.reportNotices.size(), 1);
    EXPECT_EQ(notifier.reportNotices.first().text, QStringLiteral("Report exported to PDF"));
    EXPECT_EQ(notifier.reportNotices.first().kind, NotifyKind::Information);
    EXPECT_EQ(notifier.reportNotices.first().buttons, 0);
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* expected : {"Corner Cafe", "Item Turnover List from 01/03/2019 to 07/03/2019",
                                 "Dept: All", "Qty Sold", "Turnover", "Coffee, large", "30,045.75", "1,203",
                                 "TOTAL FOR PERIOD", "Powered by Brinvolt POS\u00AE", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // (pdftotext joins the stamp's two blanks into one)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Printed: 07/03/2019 +14:05"))));
}

// Where pdftotext finds each word of a PDF's first page: its box in points.
QMap<QString, QRectF> wordBoxes(const QString& file)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), file, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QMap<QString, QRectF> out;
    for (const auto& m : word.globalMatch(html))
        out.insert(m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                   QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    return out;
}

// Texts are aligned in their boxes and centred on their line, whether the
// writer draws them at their baseline (plain one-line texts) or lays them out
// ("&" asks for the layout).
TEST(ReportExport, PdfAlignsTextsInTheirColumns)
{
    QTemporaryDir dir;
    const ReportDef def = fixtureReport();
    const ReportResult result =
        ReportData::build(def, {QStringLiteral("Desc"), QStringLiteral("Qty"), QStringLiteral("Amount")},
                          {{QStringLiteral("Coffee, large"), 1200, 30000.5},
                           {QStringLiteral("Tea"), 3, 45.25},
                           {QStringLiteral("Fish & Chips"), 2, 17.5}});
    ReportState state;
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    ReportExport::writePdf(engine.render(result, kNow), file);
    const QMap<QString, QRectF> at = wordBoxes(file);
    struct Same {
        const char* what;
        QList<const char*> words;
        qreal (*edge)(const QRectF&);
    } cases[] = {
        {"left edges", {"Coffee,", "Tea", "Fish"}, [](const QRectF& r) { return r.left(); }},
        {"right edges of the amounts",
         {"30,000.50", "45.25", "17.50", "30,063.25"},
         [](const QRectF& r) { return r.right(); }},
        {"right edges of the quantities",
         {"1200", "3", "2", "1,205"},
         [](const QRectF& r) { return r.right(); }},
        {"tops on the laid-out line",
         {"Fish", "&", "Chips", "2", "17.50"},
         [](const QRectF& r) { return r.top(); }},
        {"tops on a plain line", {"Tea", "3", "45.25"}, [](const QRectF& r) { return r.top(); }},
    };
    for (const Same& c : cases) {
        for (const char* w : c.words)
            ASSERT_TRUE(at.contains(QString::fromUtf8(w))) << w;
        const qreal first = c.edge(at.value(QString::fromUtf8(c.words.first())));
        for (const char* w : c.words)
            EXPECT_NEAR(c.edge(at.value(QString::fromUtf8(w))), first, 0.05) << c.what << ": " << w;
    }
    // The centred footer text: the middle of the A4 page's width.
    const QRectF powered = at.value(QStringLiteral("Powered"));
    const QRectF pos = at.value(QStringLiteral("POS\u00AE"));
    EXPECT_NEAR((powered.left() + pos.right()) / 2, 595.28 / 2, 0.5);
}

// Descriptions wider than their column.
const QString kTooLong[] = {
    QStringLiteral(
        "Tagliatelle with wild mushrooms, truffle butter, parmesan shavings, rocket, pine nuts and a "
        "glass of the house white"),
    QStringLiteral(
        "Crème fraîche, smoked salmon, capers, dill, red onion, rye bread, a lemon wedge and a side of "
        "pickled cucumber")};

// A report's page with accents, currency signs, a character its font lacks
// (drawn in the font Qt falls back to), texts wider than their column
// (clipped), zebra fills, rules and a line of the text reports' monospaced font.
RenderedReport unicodeReport()
{
    const ReportDef def = fixtureReport();
    const ReportResult result =
        ReportData::build(def, {QStringLiteral("Desc"), QStringLiteral("Qty"), QStringLiteral("Amount")},
                          {{QStringLiteral("Crème brûlée"), 12, 54.5},
                           {QStringLiteral("Café au lait € 2,50"), 3, 7.5},
                           {QStringLiteral("Fish & Chips"), 2, 17.5},
                           {QStringLiteral("Checked \u2713 Ωmega"), 1, 1.25},
                           {QStringLiteral("Tea"), 30, 45.25},
                           {kTooLong[0], 1, 9.5},
                           {kTooLong[1], 1, 8.75}});
    ReportState state;
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    RenderedReport rendered = engine.render(result, kNow);
    RenderItem mono;
    mono.rect = QRectF(400, 6000, 4000, 120);
    mono.text = QStringLiteral("Z-REPORT   total  1,234.50");
    mono.font = RenderItem::Font::Mono;
    rendered.pages[0].items << mono;
    return rendered;
}

struct WrittenBoth {
    QTemporaryDir dir;
    QString painter = dir.filePath(QStringLiteral("painter.pdf"));
    QString cairo = dir.filePath(QStringLiteral("cairo.pdf"));
    explicit WrittenBoth(const RenderedReport& r)
    {
        ReportExport::writePdf(r, painter, ReportExport::PdfWriter::Painter);
        ReportExport::writePdf(r, cairo, ReportExport::PdfWriter::Cairo);
    }
};

// The PDF's words sit where the painter (the preview's drawing) puts them,
// within a tenth of a point (a laid-out text's centring rounds differently).
TEST(ReportExport, PdfWordsSitWhereThePreviewPutsThem)
{
    const WrittenBoth pdf(unicodeReport());
    ASSERT_TRUE(run(QStringLiteral("pdfinfo"), {pdf.cairo}).contains(QStringLiteral("cairo")))
        << "drawn by cairo, not by the fallback";
    const QMap<QString, QRectF> want = wordBoxes(pdf.painter);
    const QMap<QString, QRectF> got = wordBoxes(pdf.cairo);
    for (const char* w : {"Crème", "brûlée", "€", "2,50", "&", "\u2713", "Ωmega", "Z-REPORT", "1,234.50",
                          "POS\u00AE", "54.50", "TOTAL"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(w))) << w;
    // Of a text too long for its column cairo keeps the glyphs at the clip
    // (the painter's writer keeps them all, the rest invisible): the end of
    // such a text is missing or cut in the middle of a word.
    const auto tooLong = [](const QString& w) {
        return std::any_of(std::begin(kTooLong), std::end(kTooLong),
                           [&w](const QString& t) { return t.contains(w); });
    };
    const QSet<QString> missing =
        QSet<QString>(want.keyBegin(), want.keyEnd()) - QSet<QString>(got.keyBegin(), got.keyEnd());
    for (const QString& w : missing)
        EXPECT_TRUE(tooLong(w)) << w.toStdString();
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (!want.contains(it.key())) {
            EXPECT_TRUE(tooLong(it.key())) << it.key().toStdString();
            continue;
        }
        const QRectF w = want.value(it.key());
        EXPECT_NEAR(it->left(), w.left(), 0.15) << it.key().toStdString();
        EXPECT_NEAR(it->right(), w.right(), 0.15) << it.key().toStdString();
        EXPECT_NEAR(it->bottom(), w.bottom(), 0.5) << it.key().toStdString();
    }
    EXPECT_GT(got.size(), 60);
}

// Every font is embedded, a subset of the same font file as the painter's
// (the report's font and the one Qt falls back to for the tick).
TEST(ReportExport, PdfEmbedsTheFontsThePreviewDrawsWith)
{
    const WrittenBoth pdf(unicodeReport());
    const auto fonts = [](const QString& file) {
        QSet<QString> names;
        const QStringList lines =
            run(QStringLiteral("pdffonts"), {file}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        for (const QString& line : lines) {
            const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(cols.value(cols.size() - 5), QStringLiteral("yes")) << line.toStdString();
            names << cols.first().section(u'+', -1); // without the subset's tag
        }
        return names;
    };
    const QSet<QString> cairo = fonts(pdf.cairo);
    EXPECT_EQ(cairo, fonts(pdf.painter));
    for (const char* name : {"NimbusSans-Regular", "NimbusSans-Bold", "DejaVuSans", "DejaVuSansMono"})
        EXPECT_TRUE(cairo.contains(QString::fromLatin1(name))) << name;
}

// The page rendered from either PDF looks the same: fills, rules and texts.
TEST(ReportExport, PdfPageLooksLikeThePainters)
{
    const WrittenBoth pdf(unicodeReport());
    const auto pixels = [&pdf](const QString& file) {
        const QString out = pdf.dir.filePath(QFileInfo(file).baseName());
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("60"),
                                         QStringLiteral("-singlefile"), file, out});
        QImage image(out + QStringLiteral(".pgm"));
        return image;
    };
    const QImage want = pixels(pdf.painter);
    const QImage got = pixels(pdf.cairo);
    ASSERT_FALSE(want.isNull());
    ASSERT_EQ(got.size(), want.size());
    int differ = 0, inked = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const int a = qGray(want.pixel(x, y)), b = qGray(got.pixel(x, y));
            inked += a < 250;
            differ += qAbs(a - b) > 40;
        }
    EXPECT_GT(inked, 2000);
    EXPECT_LT(differ, inked / 50) << differ << " of " << inked;
}

// A page cairo cannot draw as the painter does (a text of two lines): the
// whole document is written by the painter's writer instead, nothing lost.
TEST(ReportExport, PdfFallsBackToThePainterForWhatCairoCannotDraw)
{
    QTemporaryDir dir;
    RenderedReport r = unicodeReport();
    r.pages << r.pages.first();
    RenderItem twoLines;
    twoLines.rect = QRectF(400, 7000, 4000, 300);
    twoLines.text = QStringLiteral("first line\nsecond line");
    r.pages[1].items << twoLines;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    ReportExport::writePdf(r, file);
    EXPECT_FALSE(run(QStringLiteral("pdfinfo"), {file}).contains(QStringLiteral("cairo")));
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (const char* w : {"first line", "second line", "Crème brûlée", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(w))) << w;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r.pdf")});
}

TEST(ReportExport, WorkbookHoldsHeadingsAndRealNumbers)
{
    QTemporaryDir dir;
    ReportDef def = fixtureReport();
    const ReportResult result = fixtureRows(def);
    ScriptedNotifier notifier;
    const QString file = exportReport(ExportKind::Spreadsheet, dir.filePath(QStringLiteral("turnover")), def,
                                      result, {}, notifier);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("turnover.XLSX")));
    EXPECT_EQ(notifier.reportNotices.value(0).text, QStringLiteral("Report exported to XL"));
    const QString sheet = run(QStringLiteral("unzip"),
                              {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    // Written row by row in constant memory: the texts stand in the sheet's cells themselves.
    for (const char* s :
         {"Corner Cafe", "Qty Sold", "Turnover", "Coffee, large", "TOTAL FOR PERIOD", "Dept: All"})
        EXPECT_TRUE(sheet.contains(QStringLiteral("t=\"inlineStr\"><is><t>") + QString::fromUtf8(s)))
            << s << "\n"
            << sheet.toStdString();
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
    // Numbers are number cells (no t="s"), the totals too.
    for (const char* v : {"<v>30000.5</v>", "<v>45.25</v>", "<v>1200</v>", "<v>30045.75</v>", "<v>1203</v>"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(v))) << v;
    EXPECT_FALSE(sheet.contains(QStringLiteral("t=\"s\"><v>30000")));
}

// A spreadsheet reads every column under a heading and every number as a number.
TEST(ReportExport, CsvHasAHeadingInEveryColumnAndPlainNumbers)
{
    QTemporaryDir dir;
    ReportDef def = fixtureReport();
    const QString file = dir.filePath(QStringLiteral("r.csv"));
    ReportExport::writeCsv(fixtureRows(def), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Desc,Qty Sold,Turnover\r\n"
                                                             "\"Coffee, large\",1200,30000.50\r\n"
                                                             "Tea,3,45.25\r\n"
                                                             "TOTAL FOR PERIOD,1203,30045.75\r\n"));
    // A column without a printed heading exports the name it is given, else its key.
    f.close();
    def.columns[0] = def.columns[0].named(QStringLiteral("Item"));
    ReportExport::writeCsv(fixtureRows(def), file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("Item,Qty Sold,Turnover"));
}

// A streamed export stopped part way leaves no file, whole or partial, and
// tells the person nothing; each writer stops within the page or rows it is at.
TEST(ReportExport, CancelledExportLeavesNoFile)
{
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
    StreamedReport r;
    r.def = fixtureReport();
    auto rows = std::make_shared<ReportRows>();
    rows->fields = {QStringLiteral("Desc"), QStringLiteral("Qty"), QStringLiteral("Amount")};
    for (int i = 0; i < 3000; ++i)
        rows->values.push_back({QStringLiteral("Item %1").arg(i), i, 2.5 * i});
    r.def.rows = rows;
    r.rows = ReportRowSource::held(rows);
    int lastPage = 0;
    // The person cancels while page 3 is being laid out.
    r.def.beforeBand = [&](BandPrint& b) {
        lastPage = b.page;
        if (b.page == 3 && b.totalPages > 0)
            cancel = true;
    };
    ReportState state;
    ReportEngine(r.def, state).prepare(r.rows, kNow);
    r.renderState = state;
    ASSERT_GT(r.pageCount(), 20);
    ScriptedNotifier notifier;
    EXPECT_TRUE(exportReport(
                    ExportKind::Pdf, dir.filePath(QStringLiteral("r")), notifier,
                    [&](const QString& f) { ReportExport::writePdf(r, f, &cancel); }, [](const QString&) {})
                    .isEmpty());
    EXPECT_LE(lastPage, 4) << "the layout stops at once";
    EXPECT_TRUE(notifier.reportNotices.isEmpty());
    // The rows' writers stop as promptly (cancelled before they start here).
    EXPECT_THROW(ReportExport::writeXlsx(r, dir.filePath(QStringLiteral("r.xlsx")), &cancel),
                 ReportCancelled);
    EXPECT_THROW(ReportExport::writeCsv(r, dir.filePath(QStringLiteral("r.csv")), &cancel), ReportCancelled);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Not cancelled, the same export completes with the exact count.
    cancel = false;
    r.def.beforeBand = {};
    ReportExport::writePdf(r, dir.filePath(QStringLiteral("r.pdf")), &cancel);
    const QString text =
        run(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("r.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(r.pageCount())));
}

TEST(ReportExport, FailureGivesTheErrorNotice)
{
    ReportDef def = fixtureReport();
    const ReportResult result = fixtureRows(def);
    ScriptedNotifier notifier;
    const QString missing = QStringLiteral("/nonexistent-folder/report");
    EXPECT_TRUE(exportReport(ExportKind::Pdf, missing, def, result, {}, notifier).isEmpty());
    EXPECT_TRUE(exportReport(ExportKind::Spreadsheet, missing, def, result, {}, notifier).isEmpty());
    ASSERT_EQ(notifier.reportNotices.size(), 2);
    EXPECT_EQ(notifier.reportNotices.at(0).text, QStringLiteral("Error exporting to PDF"));
    EXPECT_EQ(notifier.reportNotices.at(1).text, QStringLiteral("Error exporting to XL"));
    EXPECT_EQ(notifier.reportNotices.at(1).kind, NotifyKind::Error);
    EXPECT_EQ(notifier.reportNotices.at(1).buttons, 0);
}
} // namespace
