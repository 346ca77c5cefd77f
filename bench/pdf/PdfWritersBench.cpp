// The PDF writers a Debian system offers, on the same pages: report-like
// lines of text (a description and five amounts, 60 lines a page) in one
// embedded TrueType font at 8 points, each text at its baseline. Counters:
// pages a second, the file's size, and whether pdftotext reads the text back
// and pdffonts finds the font embedded (1 yes, 0 no).
// BRINVOLT_BENCH_PDF_PAGES sets the pages per document (default 200);
// BRINVOLT_BENCH_PDF_DIR keeps the files there (to look at them) instead of
// in a temporary folder.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hpdf.h>
#include <podofo/podofo.h>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {
constexpr double kPageW = 595.28, kPageH = 841.89; // A4 in points
constexpr int kLines = 60;
constexpr double kColumnX[] = {40, 230, 300, 370, 440, 510};
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int pageCount()
{
    const int n = qEnvironmentVariableIntValue("BRINVOLT_BENCH_PDF_PAGES");
    return n > 0 ? n : 200;
}

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The texts of one page's cells, line by line (the same on every page but the first cell).
struct Cell {
    double x, y;
    std::string text;
};

std::vector<Cell> pageCells(int page)
{
    std::vector<Cell> cells;
    for (int l = 0; l < kLines; ++l) {
        const double y = 60 + l * 12.5;
        const int n = page * kLines + l;
        cells.push_back({kColumnX[0], y, "Item number " + std::to_string(n % 997) + " large"});
        for (int c = 1; c < 6; ++c) {
            const double v = double((n * 7919 + c * 104729) % 1000000) / 100.0;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", v);
            cells.push_back({kColumnX[c], y, buf});
        }
    }
    return cells;
}

void qtWriter(const QString& file, int pages)
{
    static const QString family = QFontDatabase::applicationFontFamilies(
                                      QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile)))
                                      .value(0);
    QPdfWriter writer(file);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    QFont font(family);
    font.setPixelSize(8);
    p.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        for (const Cell& c : pageCells(i))
            p.drawText(QPointF(c.x, c.y), QString::fromStdString(c.text));
    }
}

void cairoWriter(const QString& file, int pages)
{
    FT_Library ft = nullptr;
    FT_Init_FreeType(&ft);
    FT_Face face = nullptr;
    FT_New_Face(ft, kFontFile, 0, &face);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_surface_t* s = cairo_pdf_surface_create(file.toLocal8Bit().constData(), kPageW, kPageH);
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, cf);
    cairo_set_font_size(cr, 8);
    for (int i = 0; i < pages; ++i) {
        for (const Cell& c : pageCells(i)) {
            cairo_move_to(cr, c.x, c.y);
            cairo_show_text(cr, c.text.c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    cairo_font_face_destroy(cf);
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
}

void haruWriter(const QString& file, int pages)
{
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    const char* name = HPDF_LoadTTFontFromFile(pdf, kFontFile, HPDF_TRUE);
    HPDF_Font font = HPDF_GetFont(pdf, name, "WinAnsiEncoding");
    for (int i = 0; i < pages; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, HPDF_REAL(kPageW));
        HPDF_Page_SetHeight(page, HPDF_REAL(kPageH));
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, 8);
        for (const Cell& c : pageCells(i))
            HPDF_Page_TextOut(page, HPDF_REAL(c.x), HPDF_REAL(kPageH - c.y), c.text.c_str());
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToFile(pdf, file.toLocal8Bit().constData());
    HPDF_Free(pdf);
}

// PoDoFo: a document in memory (its subset font is embedded when it is
// written), the font in the Identity encoding so that any character prints.
void podofoWriter(const QString& file, int pages)
{
    using namespace PoDoFo;
    PdfMemDocument doc;
    PdfFont* font = doc.CreateFontSubset("DejaVu Sans", false, false, false,
                                         PdfEncodingFactory::GlobalIdentityEncodingInstance(), kFontFile);
    font->SetFontSize(8);
    PdfPainter painter;
    for (int i = 0; i < pages; ++i) {
        PdfPage* page = doc.CreatePage(PdfRect(0, 0, kPageW, kPageH));
        painter.SetPage(page);
        painter.SetFont(font);
        for (const Cell& c : pageCells(i))
            painter.DrawText(c.x, kPageH - c.y, PdfString(reinterpret_cast<const pdf_utf8*>(c.text.c_str())));
        painter.FinishPage();
    }
    doc.Write(file.toLocal8Bit().constData());
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether pdffonts lists fonts and every one is embedded (its "emb" column, fifth from the right).
bool fontsEmbedded(const QString& listing)
{
    const QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts).mid(2);
    for (const QString& line : lines) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        if (cols.size() < 5 || cols.at(cols.size() - 5) != u"yes")
            return false;
    }
    return !lines.isEmpty();
}

void BM_Writer(benchmark::State& state)
{
    using Write = void (*)(const QString&, int);
    const Write writers[] = {qtWriter, cairoWriter, haruWriter, podofoWriter};
    const int pages = pageCount();
    const QString keep = qEnvironmentVariable("BRINVOLT_BENCH_PDF_DIR");
    const QString file =
        (keep.isEmpty() ? tempDir().path() : keep) + QStringLiteral("/w%1.pdf").arg(state.range(0));
    for (auto _ : state)
        writers[state.range(0)](file, pages);
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["kB"] = double(QFileInfo(file).size()) / 1024.0;
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-l"), QStringLiteral("2"), file, QStringLiteral("-")});
    state.counters["text_ok"] = text.contains(QString::fromStdString(pageCells(1).front().text)) &&
                                text.contains(QString::fromStdString(pageCells(1).back().text));
    state.counters["embedded"] = fontsEmbedded(run(QStringLiteral("pdffonts"), {file}));
}
} // namespace

// Arg: 0 QPdfWriter, 1 cairo's PDF surface, 2 libharu, 3 PoDoFo.
BENCHMARK(BM_Writer)->DenseRange(0, 3)->ArgName("writer")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
