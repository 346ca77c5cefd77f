// The reports over five years of a busy shop (the demo shop, 300 sales a day,
// generated once and kept: see KeptShop), on both engines. Each case is named
// CASE/ENGINE/REPORT (e.g. DataPass/sqlite/invoice-summary), so that
// --benchmark_filter picks the reports and engines of a run:
//   FirstPage  rows read and page 1 laid out (what the preview waits for)
//   PageCount  rows read and the prepare pass ("Page 1 of …" becomes the count)
//   DataPass   rows read and every line made with its texts, against the bare
//              statement (the same select and values read to the end through
//              the Qt driver), the two timed in turn: ms, bare_ms, x_bare;
//              lines_ms: the lines made from the rows once read
//   Pdf        the whole export as the command line writes it, its pages a
//              second against the bare writer drawing the first pages' texts
//              (x_bare_writer), and the process's peak memory (peak_MB: run
//              one case per process, see run-fiveyear.sh)
// BRINVOLT_BENCH_DAYS (1826) and BRINVOLT_BENCH_INVOICES_PER_DAY (300) set the
// size; BRINVOLT_BENCH_REPORTS (report names, comma-separated) the reports.
#include "BenchSupport.h"
#include "data/TurnoverSummary.h"
#include "ReportBenchSupport.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/ReportPages.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {
// The reports measured unless BRINVOLT_BENCH_REPORTS names others: the two the
// engine was built around, then the longest of each family on this data.
const char* const kDefaultReports[] = {
    "invoice-summary",      "item-turnover",     "item-turnover-by-invoice",
    "sales-vat-by-invoice", "purchases",         "raw-material-usage-sales",
    "debtor-invoices",      "supplier-payments", "petty-cash",
    "consolidated-turnover"};
const char* const kEngines[] = {"sqlite", "postgres"};

DemoOptions shopOptions()
{
    DemoOptions o = busyShop("BRINVOLT_BENCH_DAYS", 1826);
    if (const int perDay = qEnvironmentVariableIntValue("BRINVOLT_BENCH_INVOICES_PER_DAY"); perDay > 0)
        o.invoicesPerDay = perDay;
    return o;
}

std::unique_ptr<KeptShop> shops[2];

void dropShops()
{
    shops[0].reset();
    shops[1].reset();
}

// The kept shop of the engine, opened (or made) on first use.
KeptShop* shopOrSkip(benchmark::State& state, int engine)
{
    if (!shops[engine]) {
        shops[engine] = keptShop(engine, shopOptions());
        if (!shops[engine]) {
            state.SkipWithError("no PostgreSQL server: set BRINVOLT_BENCH_PG or BRINVOLT_TEST_PG");
            return nullptr;
        }
        if (shops[engine]->generatedSeconds > 0)
            state.counters["generate_s"] = shops[engine]->generatedSeconds;
    }
    return shops[engine].get();
}

// The account with the most rows in `column` of `table` (names written here,
// not values): what a report of one account prints the most for.
QString busiest(Database& db, const char* table, const char* column)
{
    return db
        .scalar(
            QStringLiteral("select %2 from %1 where %2 is not null group by %2 order by count(*) desc, %2 "
                           "limit 1")
                .arg(QLatin1String(table), QLatin1String(column)))
        .toString();
}

// The report over the whole period of the shop, as its dialog would ask for
// it; `withDb` false builds it as a request without the database would (the
// item turnover list then reads every line, not the monthly sums).
ReportDef build(const QString& name, Database& db, bool withDb = true)
{
    const ReportEntry* entry = ReportCatalog::find(name);
    const DemoPeriod period = shopOptions().period();
    ReportRequest r;
    r.sel.FilterFrom = r.sel.RangeFrom = period.first;
    r.sel.FilterTo = r.sel.RangeTo = period.lastClosed;
    r.businessName = QStringLiteral("Bench Cafe");
    r.mode = entry->mode;
    r.db = withDb ? &db : nullptr;
    if (entry->required & ReportFilter::Account)
        r.account = busiest(db, "DbtHistory", "DbtHistAccNo");
    if (entry->required & ReportFilter::Supplier)
        r.account = busiest(db, "PayHistory", "PayHistSupplier");
    return entry->build(r);
}

double millisSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void firstPage(benchmark::State& state, int engine, const QString& report)
{
    KeptShop* s = shopOrSkip(state, engine);
    if (!s)
        return;
    for (auto _ : state)
        showFirstPage(build(report, s->dm->DBConnect()), s->dm->DBConnect());
}

void pageCount(benchmark::State& state, int engine, const QString& report)
{
    KeptShop* s = shopOrSkip(state, engine);
    if (!s)
        return;
    int pages = 0;
    for (auto _ : state) {
        ReportState rs;
        pages = streamReport(build(report, s->dm->DBConnect()), rs, s->dm->DBConnect()).pageCount();
    }
    state.counters["pages"] = pages;
}

// The thread's own processor time in ms: what this client spent, however
// busy the machine's other cores are (the server's share is not in it).
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The bare statement read to the end, every value of every row taken as the
// Qt driver gives it: the least a caller does with the rows (the SQLite
// driver makes the values on each step anyway; PostgreSQL's on request).
void readEveryValue(QSqlQuery& q, const Params& params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(u':' + it.key(), Database::toSql(it.value()));
    q.exec();
    const int columns = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            n += q.value(c).isNull();
    benchmark::DoNotOptimize(n);
}

// Wall and processor times of one piece of work, each run.
struct Timings {
    std::vector<double> wall, cpu;
    template <typename F> void time(F&& work)
    {
        QElapsedTimer t;
        t.start();
        const double c0 = threadCpuMs();
        work();
        cpu.push_back(threadCpuMs() - c0);
        wall.push_back(millisSince(t));
    }
};

// The data pass and the bare statement timed in turn, so that the machine's
// other work weighs on both alike; the medians are compared, in wall time
// (x_bare) and in this thread's processor time (x_bare_cpu). bare_next_ms:
// the statement read with next() alone, no value taken.
void dataPass(benchmark::State& state, int engine, const QString& report)
{
    KeptShop* s = shopOrSkip(state, engine);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    const ReportDef def = build(report, db);
    if (def.sql.isEmpty() || def.subDetail) {
        state.SkipWithError("the report has no statement of its own to compare with");
        return;
    }
    QSqlQuery bare(db.handle());
    bare.setForwardOnly(true);
    bare.prepare(def.sql);
    Timings pass, values, next;
    std::vector<double> lineMs;
    int lines = 0;
    for (auto _ : state) {
        next.time([&] { runToEnd(bare, def.params); });
        values.time([&] { readEveryValue(bare, def.params); });
        pass.time([&] {
            const ReportRowSource rows = ReportRowSource::read(def, db);
            QElapsedTimer t;
            t.start();
            lines = 0;
            ReportData::walk(def, rows, [&lines](const ReportLine&) { ++lines; });
            lineMs.push_back(millisSince(t));
        });
        state.SetIterationTime(pass.wall.back() / 1000);
    }
    state.counters["lines"] = lines;
    state.counters["ms"] = median(pass.wall);
    state.counters["bare_ms"] = median(values.wall);
    state.counters["bare_next_ms"] = median(next.wall);
    state.counters["lines_ms"] = median(lineMs);
    state.counters["x_bare"] = median(pass.wall) / median(values.wall);
    state.counters["x_bare_cpu"] = median(pass.cpu) / median(values.cpu);
    state.counters["x_bare_next"] = median(pass.wall) / median(next.wall);
}

// The bare writer's pages a second over the report's first pages (held in
// memory to draw them, so only a sample: the pages are alike).
double bareWriterRate(const StreamedReport& r)
{
    constexpr int kSample = 400;
    QList<RenderedPage> pages;
    std::atomic<bool> stop{false};
    try {
        r.render(
            [&](RenderedPage&& p) {
                pages << std::move(p);
                stop = pages.size() >= kSample;
            },
            &stop);
    } catch (const ReportCancelled&) {
    }
    QElapsedTimer t;
    t.start();
    drawBare(pages, r.def.orientation, tempDir().filePath(QStringLiteral("bare.pdf")));
    return pages.size() / (t.nsecsElapsed() / 1e9);
}

void pdf(benchmark::State& state, int engine, const QString& report)
{
    KeptShop* s = shopOrSkip(state, engine);
    if (!s)
        return;
    const QString file = tempDir().filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ReportState rs;
        const StreamedReport r = streamReport(build(report, s->dm->DBConnect()), rs, s->dm->DBConnect());
        ReportExport::writePdf(r, file);
        pages = r.pageCount();
        ms.push_back(millisSince(t));
    }
    state.counters["peak_MB"] = peakMegabytes(); // before the bare writer holds its sample
    const double rate = pages / (median(ms) / 1000);
    ReportState rs;
    const StreamedReport r = streamReport(build(report, s->dm->DBConnect()), rs, s->dm->DBConnect());
    const double bare = bareWriterRate(r);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = rate;
    state.counters["bare_pages_per_s"] = bare;
    state.counters["x_bare_writer"] = rate / bare;
}

// The monthly sums behind the item turnover list: every closed month summed
// from nothing (what the first start on years of sales does once: sum_ms),
// and the list's statement over the sums (sums_ms) against the statement over
// the lines (lines_ms), both read to the end through the Qt driver.
void monthlySums(benchmark::State& state, int engine)
{
    KeptShop* s = shopOrSkip(state, engine);
    if (!s)
        return;
    Database& db = s->dm->DBConnect();
    std::vector<double> sumMs, sumsMs, linesMs;
    int months = 0;
    for (auto _ : state) {
        db.exec(QStringLiteral("delete from TurnoverMonthDone"));
        QElapsedTimer t;
        t.start();
        months = TurnoverSummary(db).refresh();
        sumMs.push_back(millisSince(t));
        const ReportDef sums = build(QStringLiteral("item-turnover"), db);
        const ReportDef lines = build(QStringLiteral("item-turnover"), db, false);
        for (auto [def, out] : {std::pair{&sums, &sumsMs}, std::pair{&lines, &linesMs}}) {
            QSqlQuery q(db.handle());
            q.setForwardOnly(true);
            q.prepare(def->sql);
            t.restart();
            readEveryValue(q, def->params);
            out->push_back(millisSince(t));
        }
    }
    state.counters["months"] = months;
    state.counters["sum_ms"] = median(sumMs);
    state.counters["sums_ms"] = median(sumsMs);
    state.counters["lines_ms"] = median(linesMs);
    state.counters["x_lines"] = median(sumsMs) / median(linesMs);
}

QStringList reports()
{
    QStringList names;
    for (const QString& n : qEnvironmentVariable("BRINVOLT_BENCH_REPORTS").split(u',', Qt::SkipEmptyParts))
        names << n.trimmed();
    if (names.isEmpty())
        for (const char* n : kDefaultReports)
            names << QString::fromLatin1(n);
    return names;
}

void registerCases()
{
    using Case = void (*)(benchmark::State&, int, const QString&);
    const std::pair<const char*, Case> cases[] = {
        {"FirstPage", firstPage}, {"PageCount", pageCount}, {"DataPass", dataPass}, {"Pdf", pdf}};
    for (const auto& [caseName, run] : cases)
        for (int engine = 0; engine < 2; ++engine)
            for (const QString& report : reports()) {
                if (!ReportCatalog::find(report)) {
                    std::fprintf(stderr, "no report named %s\n", qPrintable(report));
                    continue;
                }
                const std::string name =
                    std::string(caseName) + '/' + kEngines[engine] + '/' + report.toStdString();
                auto* b = benchmark::RegisterBenchmark(
                    name.c_str(), [run, engine, report](benchmark::State& st) { run(st, engine, report); });
                b->Unit(benchmark::kMillisecond);
                if (run == dataPass)
                    b->UseManualTime();
            }
    for (int engine = 0; engine < 2; ++engine)
        benchmark::RegisterBenchmark((std::string("MonthlySums/") + kEngines[engine]).c_str(),
                                     [engine](benchmark::State& st) { monthlySums(st, engine); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}
} // namespace

int main(int argc, char** argv)
{
    registerCases();
    return runBenchmarks(argc, argv, dropShops);
}
