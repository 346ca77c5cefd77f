// The item turnover list and the invoice summary over a year of a busy shop,
// to PDF, each against the bare query on the same engine; and the layout
// alone in pages rendered per second. The preview's figures: time to the
// first page and to the page count; the streamed PDF with its peak memory
// (peak_MB, meaningful when one benchmark runs per process), against the
// bare writers (QPdfWriter, cairo) drawing the same pages' texts.
// BRINVOLT_BENCH_INVOICES_PER_DAY sets the size (default 100 invoices a day,
// three lines each, 365 days).
#include "BenchSupport.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "ReportBenchSupport.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/ReportPages.h"
#include "reports/SalesReports.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <memory>
#include <optional>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {
const QDate kFirst(2019, 1, 1);
const QDate kLast(2019, 12, 31);

// One database per engine with a year of trading, made once and dropped at exit.
struct Shop {
    DbUrl url;
    QuietNotifier quiet;
    std::unique_ptr<TDM> dm;
    ~Shop()
    {
        dm.reset();
        dropBenchDatabase(url);
    }
};

void fill(Database& db)
{
    const int perDay = qEnvironmentVariableIntValue("BRINVOLT_BENCH_INVOICES_PER_DAY") > 0
                           ? qEnvironmentVariableIntValue("BRINVOLT_BENCH_INVOICES_PER_DAY")
                           : 100;
    QRandomGenerator rnd(42);
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("begin"));
    QSqlQuery item(db.handle());
    item.prepare(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (?, ?, ?)"));
    for (int i = 0; i < 200; ++i) {
        item.addBindValue(QString::number(1000 + i));
        item.addBindValue(QStringLiteral("Item number %1").arg(i));
        item.addBindValue(QStringLiteral("DEPT%1").arg(i % 10));
        item.exec();
    }
    QSqlQuery head(db.handle()), line(db.handle());
    head.prepare(
        QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvCashier, InvNumItems, "
                       "InvVatPerc, InvTotal, InvVATAmt) values (?, ?, ?, ?, ?, 3, 15, ?, ?)"));
    line.prepare(
        QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, InvDetPrice, "
                       "InvDetTotal, InvDetCost) values (?, ?, ?, ?, ?, ?, ?)"));
    int no = 0;
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
        for (int k = 0; k < perDay; ++k) {
            ++no;
            double total = 0;
            for (int l = 0; l < 3; ++l) {
                const int i = int(rnd.bounded(200));
                const int qty = 1 + int(rnd.bounded(3));
                const double price = 5 + i % 40;
                line.addBindValue(no);
                line.addBindValue(QString::number(1000 + i));
                line.addBindValue(QStringLiteral("Item number %1").arg(i));
                line.addBindValue(qty);
                line.addBindValue(price);
                line.addBindValue(price * qty);
                line.addBindValue(price * 0.4);
                line.exec();
                total += price * qty;
            }
            head.addBindValue(no);
            head.addBindValue(QDateTime(d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            head.addBindValue(
                QTime(8, 0).addSecs(60 * int(rnd.bounded(14 * 60))).toString(QStringLiteral("HH:mm")));
            head.addBindValue(QStringLiteral("TILL%1").arg(1 + no % 3));
            head.addBindValue(QStringLiteral("Waiter %1").arg(no % 7));
            head.addBindValue(total);
            head.addBindValue(total * 15 / 115);
            head.exec();
        }
    }
    q.exec(QStringLiteral("commit"));
    q.exec(QStringLiteral("analyze"));
}

std::unique_ptr<Shop> shops[2];

Shop* shop(int engine)
{
    if (shops[engine])
        return shops[engine].get();
    const auto url = benchDatabaseUrl(engine, tempDir(), QStringLiteral("reports"));
    if (!url)
        return nullptr;
    auto s = std::make_unique<Shop>();
    s->url = *url;
    s->dm = createBenchDatabase(s->url, s->quiet);
    fill(s->dm->DBConnect());
    shops[engine] = std::move(s);
    return shops[engine].get();
}

// The shop of the engine in the benchmark's first argument; skips without one.
Shop* shopOrSkip(benchmark::State& state)
{
    Shop* s = shop(int(state.range(0)));
    if (!s)
        state.SkipWithError("BRINVOLT_TEST_PG not set");
    return s;
}

void dropShops()
{
    shops[0].reset();
    shops[1].reset();
}

ReportSelection yearSelection()
{
    ReportSelection s;
    s.FilterFrom = s.RangeFrom = kFirst;
    s.FilterTo = s.RangeTo = kLast;
    return s;
}

// 0 item turnover, 1 invoice summary, 2 item turnover by invoice (the longest sales report:
// every sales line, grouped per invoice).
ReportDef build(int report)
{
    const ReportRequest request{yearSelection(), QStringLiteral("Bench Cafe")};
    switch (report) {
    case 0:
        return SalesReports::itemTurnoverList(request);
    case 1:
        return SalesReports::invoiceSummary(request);
    default:
        return SalesReports::itemTurnoverByInvoice(request);
    }
}

// The whole report: data pass, prepare, render and the PDF.
void BM_Report(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    const QString pdf = tempDir().filePath(QStringLiteral("bench.pdf"));
    int pages = 0;
    for (auto _ : state) {
        ReportState rs;
        const PreparedReport p = prepareReport(build(int(state.range(1))), rs, s->dm->DBConnect());
        ReportExport::writePdf(p.rendered, pdf);
        pages = p.rendered.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}

// The same statement with the same values, read to the end and nothing else.
void BM_BareQuery(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    const ReportDef def = build(int(state.range(1)));
    QSqlQuery q(s->dm->DBConnect().handle());
    q.setForwardOnly(true);
    q.prepare(def.sql);
    for (auto _ : state)
        runToEnd(q, def.params);
}

// The layout alone: prepare and render passes over rows already read.
void BM_RenderOnly(benchmark::State& state)
{
    Shop* s = shop(0);
    const ReportDef def = build(1);
    const ReportResult result = ReportData::fetch(def, s->dm->DBConnect());
    int pages = 0;
    for (auto _ : state) {
        ReportState rs;
        ReportEngine engine(def, rs);
        engine.prepare(result);
        pages = engine.render(result).pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

// The data pass alone: the statement read into lines with their texts and totals.
void BM_DataOnly(benchmark::State& state)
{
    Shop* s = shop(0);
    const ReportDef def = build(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportData::fetch(def, s->dm->DBConnect()).lines.size());
}

// What the preview waits for before it shows anything: the rows read and page 1 laid out.
void BM_FirstPage(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    for (auto _ : state)
        showFirstPage(build(int(state.range(1))), s->dm->DBConnect());
}

// The rows read and the prepare pass: when "Page 1 of …" becomes the count.
void BM_PageCount(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    int pages = 0;
    for (auto _ : state) {
        ReportState rs;
        pages = streamReport(build(int(state.range(1))), rs, s->dm->DBConnect()).pageCount();
    }
    state.counters["pages"] = pages;
}

// The data pass as the layout drives it: the rows read and every line made, against BM_BareQuery.
void BM_DataPass(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    const ReportDef def = build(int(state.range(1)));
    for (auto _ : state) {
        const ReportRowSource rows = ReportRowSource::read(def, s->dm->DBConnect());
        int lines = 0;
        ReportData::walk(def, rows, [&lines](const ReportLine&) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}

// The whole report to PDF as the command line and the preview now write it:
// rows read once, each page laid out and written, then dropped.
void BM_StreamedPdf(benchmark::State& state)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return;
    const QString pdf = tempDir().filePath(QStringLiteral("bench3.pdf"));
    int pages = 0;
    const auto writer = state.range(2) ? ReportExport::PdfWriter::Painter : ReportExport::PdfWriter::Cairo;
    for (auto _ : state) {
        ReportState rs;
        const StreamedReport r = streamReport(build(int(state.range(1))), rs, s->dm->DBConnect());
        ReportExport::writePdf(r, pdf, nullptr, writer);
        pages = r.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}

// Writing the PDF of pages already laid out, with cairo (0) or QPdfWriter
// (1); the second arg keeps only the first page (a document's own cost: an
// e-mailed statement, a day report).
void BM_PdfOnly(benchmark::State& state)
{
    Shop* s = shop(0);
    const ReportDef def = build(1);
    const ReportResult result = ReportData::fetch(def, s->dm->DBConnect());
    ReportState rs;
    ReportEngine engine(def, rs);
    engine.prepare(result);
    RenderedReport r = engine.render(result);
    if (state.range(1))
        r.pages = r.pages.mid(0, 1);
    const QString pdf = tempDir().filePath(QStringLiteral("bench2.pdf"));
    const auto writer = state.range(0) ? ReportExport::PdfWriter::Painter : ReportExport::PdfWriter::Cairo;
    for (auto _ : state)
        ReportExport::writePdf(r, pdf, writer);
    state.counters["pages_per_s"] =
        benchmark::Counter(r.pageCount(), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["kB"] = double(QFileInfo(pdf).size()) / 1024.0;
}
// The pages of the report of the benchmark's args laid out once, for the
// bare writers; none when the benchmark is skipped.
std::optional<QList<RenderedPage>> laidOut(benchmark::State& state, QPageLayout::Orientation& orientation)
{
    Shop* s = shopOrSkip(state);
    if (!s)
        return std::nullopt;
    ReportState rs;
    const StreamedReport r = streamReport(build(int(state.range(1))), rs, s->dm->DBConnect());
    QList<RenderedPage> pages;
    r.render([&pages](RenderedPage&& p) { pages << std::move(p); });
    orientation = r.def.orientation;
    return pages;
}

void countPages(benchmark::State& state, qsizetype pages)
{
    state.counters["pages"] = double(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

// The bare writer: the same pages' texts, fills and rules drawn with plain
// QPdfWriter calls (each text at its box's corner, no alignment), the
// rate the streamed PDF is measured against.
void BM_BareWriter(benchmark::State& state)
{
    QPageLayout::Orientation orientation{};
    const auto laid = laidOut(state, orientation);
    if (!laid)
        return;
    const QList<RenderedPage>& pages = *laid;
    const QString pdf = tempDir().filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state)
        drawBare(pages, orientation, pdf);
    countPages(state, pages.size());
}

// The same with plain cairo calls on its PDF surface (the font by name through fontconfig).
void BM_BareCairo(benchmark::State& state)
{
    QPageLayout::Orientation orientation{};
    const auto laid = laidOut(state, orientation);
    if (!laid)
        return;
    const QList<RenderedPage>& pages = *laid;
    const QByteArray pdf = tempDir().filePath(QStringLiteral("bare-cairo.pdf")).toLocal8Bit();
    const QSizeF size = ReportEngine::pageSize(orientation) / 10;
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.constData(), size.width(), size.height());
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 0.1, 0.1);
        cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 80);
        for (const RenderedPage& page : pages) {
            for (const RenderItem& it : page.items) {
                const QColor c = it.color;
                cairo_set_source_rgb(cr, c.redF(), c.greenF(), c.blueF());
                if (it.type == RenderItem::Type::Text) {
                    cairo_move_to(cr, it.rect.left(), it.rect.bottom());
                    cairo_show_text(cr, it.text.toUtf8().constData());
                } else if (it.type == RenderItem::Type::Fill) {
                    cairo_rectangle(cr, it.rect.x(), it.rect.y(), it.rect.width(), it.rect.height());
                    cairo_fill(cr);
                } else {
                    cairo_move_to(cr, it.rect.left(), it.rect.top());
                    cairo_line_to(cr, it.rect.right(), it.rect.bottom());
                    cairo_stroke(cr);
                }
            }
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    countPages(state, pages.size());
}
} // namespace

BENCHMARK(BM_DataOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfOnly)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"painter", "onepage"})
    ->Unit(benchmark::kMillisecond);
// Args: engine (0 SQLite, 1 PostgreSQL), report (0 item turnover, 1 invoice summary, 2 by invoice).
BENCHMARK(BM_Report)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQuery)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCount)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataPass)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWriter)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCairo)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"postgres", "report"})
    ->Unit(benchmark::kMillisecond);
// Third arg: the PDF drawn with cairo (0) or QPdfWriter (1).
BENCHMARK(BM_StreamedPdf)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"postgres", "report", "painter"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv, dropShops);
}
