/*
 * Runs the report command. With no name, or with a leading option, it lists the catalogue or shows
 * the general help. Otherwise it finds the ReportEntry, declares only the filter options that
 * entry honours plus the output and mail options, and reads them into a ReportRequest. It then
 * opens the database read-only, fills missing dates with the stored trading date and applies the
 * selection dialog's rules. Finally it streams the report once and writes each requested output
 * from it. Option errors are reported before connecting; the mail options are read before the
 * database and prepared after the selection check; the mail is sent only after the other outputs
 * are written.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "cli/ReportMailing.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/TradeDate.h"
#include "data/Values.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"
#include "reports/SelectionLogic.h"

#include <optional>
#include <QFile>
#include <QTemporaryFile>

namespace {
// The options of the filters a report honours.
struct FilterOption {
    // The flag of ReportEntry::filters that decides whether this option exists for a report.
    ReportFilter filter;
    // The option's name without the leading dashes; it is also the key passed to given().
    const char* name;
    const char* valueName;
    const char* description;
};

// Several options can share one filter: Period gives --from and --to, and TimeWindow gives the two
// times. The table's order is the order options are declared in, and the order required options
// are checked in, so the first missing one in this order is the one reported.
const FilterOption kFilterOptions[] = {
    {ReportFilter::Period, "from", "yyyy-MM-dd", "the first day of the period (the current trading date)"},
    {ReportFilter::Period, "to", "yyyy-MM-dd", "the last day of the period (the current trading date)"},
    {ReportFilter::TimeWindow, "time-from", "HH:mm", "the start of the time of day (00:01)"},
    {ReportFilter::TimeWindow, "time-to", "HH:mm", "the end of the time of day (23:00)"},
    {ReportFilter::Department, "department", "NAME", "one department (all)"},
    {ReportFilter::Item, "item", "DESCRIPTION", "one item (all)"},
    {ReportFilter::Till, "till", "TILLn", "one till point (all)"},
    {ReportFilter::Waiter, "waiter", "NAME", "one waiter (all)"},
    {ReportFilter::Account, "account", "ACC", "the debtor's account number"},
    {ReportFilter::Supplier, "supplier", "ACC", "the supplier's account number"},
    {ReportFilter::Document, "grv", "NO", "a GRV number (repeat for several)"},
    {ReportFilter::StockCount, "count", "ID", "the stock count's number (StkTakeHead.StMID)"},
    {ReportFilter::Reason, "reason", "REASON", "one petty cash reason (all)"},
    {ReportFilter::Voucher, "track", "NO", "the petty cash voucher's tracking number"},
};

void declareOptions(CliOptions& o, const ReportEntry& entry)
{
    // Only options whose filter the entry honours are declared, so the parser rejects the others
    // for this report.
    for (const FilterOption& f : kFilterOptions)
        if (entry.filters.testFlag(f.filter))
            o.add(QString::fromLatin1(f.name), QString::fromLatin1(f.valueName),
                  QString::fromLatin1(f.description));
    o.add(QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("write the pages as PDF"));
    o.add(QStringLiteral("xlsx"), QStringLiteral("FILE"),
          QStringLiteral("write a workbook (.XLSX added when missing)"));
    o.add(QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("write the rows and totals as CSV"));
    ReportMailing::declareOptions(o);
    o.note(QStringLiteral("Without an output file or --mail the CSV goes to standard output."));
}

// The value of an option the report has and was given, or nullopt.
std::optional<QString> given(const CliOptions& o, const char* name)
{
    const QString n = QString::fromLatin1(name);
    // has() is checked first because the option may not be declared for this report; undeclared
    // and not given both give nullopt.
    if (!o.has(n) || !o.isSet(n))
        return std::nullopt;
    return o.value(n);
}

// The period and time window; returns the problem as one line, or empty.
QString readPeriod(const CliOptions& o, ReportSelection& s)
{
    // Each row fills exactly one target: a date for the period or a time for the window; the other
    // pointer is null.
    const struct {
        const char* name;
        QDate* date;
        QTime* time;
    } fields[] = {{"from", &s.FilterFrom, nullptr},
                  {"to", &s.FilterTo, nullptr},
                  {"time-from", nullptr, &s.FilterTimeFrom},
                  {"time-to", nullptr, &s.FilterTimeTo}};
    for (const auto& f : fields) {
        const auto v = given(o, f.name);
        if (!v)
            continue;
        // The parsed value is stored before its validity is tested. An option that is not given
        // leaves its field untouched; missing dates are filled from the trading date later in
        // reportCommand. A day that does not exist, or a time such as 25:00, gives the problem
        // line.
        const bool ok = f.date ? (*f.date = QDate::fromString(*v, u"yyyy-MM-dd")).isValid()
                               : (*f.time = QTime::fromString(*v, u"HH:mm")).isValid();
        if (!ok)
            return QStringLiteral("--%1: %2 is not a valid value (dates yyyy-MM-dd, times HH:mm)")
                .arg(QString::fromLatin1(f.name), *v);
    }
    return {};
}

// The values of the filter options; returns the problem as one line, or empty.
QString readFilters(const CliOptions& o, const ReportEntry& entry, ReportRequest& r)
{
    // Required options are checked before any value is parsed, so a missing one is reported even
    // if another value is malformed.
    for (const FilterOption& f : kFilterOptions)
        if (entry.required.testFlag(f.filter) && !given(o, f.name))
            return QStringLiteral("--%1 is required").arg(QString::fromLatin1(f.name));
    if (const QString problem = readPeriod(o, r.sel); !problem.isEmpty())
        return problem;
    // The filter texts are cut to the length the selection dialogs allow.
    auto cut = [](const QString& v) { return v.left(ReportSelection::kFilterLength); };
    ReportSelection& s = r.sel;
    if (const auto v = given(o, "department")) {
        // The department is kept whole in the request and cut only in the selection.
        r.department = *v;
        s.FilterDepartment = cut(*v);
    }
    if (const auto v = given(o, "item"))
        s.FilterItem = cut(*v);
    if (const auto v = given(o, "till"))
        s.FilterTill = cut(*v);
    if (const auto v = given(o, "waiter"))
        s.FilterWaiter = cut(*v);
    // values() gives every --grv given, so several GRV numbers can be selected.
    if (o.has(QStringLiteral("grv")))
        r.documents = o.values(QStringLiteral("grv"));
    // Both options write the same field; a report that declares both and gets both ends with the
    // supplier's value, because it is read second.
    for (const char* account : {"account", "supplier"})
        if (const auto v = given(o, account))
            r.account = *v;
    if (const auto v = given(o, "reason"))
        r.reason = *v;
    if (const auto v = given(o, "track"))
        r.voucher = *v;
    if (const auto v = given(o, "count")) {
        bool ok = false;
        // A non-numeric --count is refused; the value itself is stored before the check.
        r.stockCount = v->toInt(&ok);
        if (!ok)
            return QStringLiteral("--count: %1 is not a stock count's number").arg(*v);
    }
    return {};
}

// Keeps the last message instead of printing it.
class LastMessage : public Notifier {
public:
    // Each call overwrites text, so only the last message survives. Carriage returns become spaces
    // and runs of whitespace collapse, so a multi-line dialog message becomes one line.
    bool ShowNotify(const QString& message, NotifyKind, int, bool) override
    {
        text = QString(message).replace(u'\r', u' ').simplified();
        return false;
    }
    QString text;
};

// The selection dialog's rules over the command line's choices: the same
// checks, in the same order, with the same texts. Returns the refusal, or empty.
QString checkSelection(const ReportEntry& entry, const CliOptions& o, Database& db, ReportRequest& r)
{
    LastMessage notifier;
    const auto form = selectionRules(entry.selection, entry.dialogName, db, notifier, r.sel);
    // A report with no selection rules has nothing to refuse.
    if (!form)
        return {};
    // The command line's dates and times are copied into the form before accept(), so the rules
    // judge these values and not the form's own.
    form->from = r.sel.FilterFrom;
    form->to = r.sel.FilterTo;
    form->timeFrom = r.sel.FilterTimeFrom;
    form->timeTo = r.sel.FilterTimeTo;
    const std::pair<QString, const char*> choices[] = {{SelectionField::Departments, "department"},
                                                       {SelectionField::Items, "item"},
                                                       {SelectionField::Tills, "till"},
                                                       {SelectionField::Waiters, "waiter"}};
    // Only the choices the form has and the user gave are changed: "all" is switched off and the
    // given value is chosen; the others keep the form's state.
    for (const auto& [field, option] : choices)
        if (AllOrOne* choice = form->choice(field); choice && given(o, option)) {
            choice->setAll(false);
            choice->choose(*given(o, option));
        }
    // On refusal the reason is the last message the rules sent through LastMessage.
    return form->accept() ? QString() : notifier.text;
}

void writeCsvTo(QTextStream& out, const StreamedReport& report)
{
    // writeCsv takes a file name, so standard output is fed through a temporary file. The file is
    // read whole and removed when tmp goes out of scope.
    QTemporaryFile tmp;
    tmp.open();
    ReportExport::writeCsv(report, tmp.fileName());
    QFile f(tmp.fileName());
    f.open(QIODevice::ReadOnly);
    out << QString::fromUtf8(f.readAll());
    out.flush();
}

// Each output lays the report out again from its rows: a long report never
// has all its lines or pages in memory.
void writeOutputs(CliContext& ctx, const CliOptions& o, const StreamedReport& r, bool mailed)
{
    // Any mix of PDF, XLSX and CSV files can be written in one run, each laid out again from the
    // same streamed rows.
    if (o.isSet(QStringLiteral("pdf")))
        ReportExport::writePdf(r, o.value(QStringLiteral("pdf")));
    if (o.isSet(QStringLiteral("xlsx")))
        ReportExport::writeXlsx(
            r, ReportExport::withExtension(o.value(QStringLiteral("xlsx")), QStringLiteral(".XLSX")));
    if (o.isSet(QStringLiteral("csv")))
        ReportExport::writeCsv(r, o.value(QStringLiteral("csv")));
    // The CSV goes to standard output only when no file output is chosen and the report is not
    // mailed.
    if (!mailed && !o.isSet(QStringLiteral("pdf")) && !o.isSet(QStringLiteral("xlsx")) &&
        !o.isSet(QStringLiteral("csv")))
        writeCsvTo(ctx.out, r);
    int details = 0;
    // The bool adds 1 for each Detail band and 0 otherwise. The summary goes to the error stream,
    // so the CSV on standard output stays unmixed.
    r.walk([&details](const ReportLine& l) { details += l.kind == BandKind::Detail; });
    ctx.err << r.pageCount() << (r.pageCount() == 1 ? " page, " : " pages, ") << details << " lines"
            << Qt::endl;
}

// report --list | report --help
int reportListOrHelp(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("report"), QStringLiteral("NAME"),
        QStringLiteral(
            "Prints a report without a window: as CSV on standard output, to --pdf, --xlsx or --csv "
            "files, or mailed as a PDF with --mail (to the report mail list, or to each --mail-to "
            "ADDRESS). report NAME --help lists the options of that report."));
    // --list is the only option of its own.
    options.flag(QStringLiteral("list"), QStringLiteral("list the reports' names and titles"));
    if (const auto code = ctx.parse(options))
        return *code;
    if (!options.isSet(QStringLiteral("list")))
        return ctx.fail(CliExit::Usage, QStringLiteral("a report name or --list is needed"));
    // The first pass finds the longest name; each name is then padded to that width plus two
    // spaces. For example, with names of 5 and 9 characters every title starts at column 11.
    int width = 0;
    for (const ReportEntry& e : ReportCatalog::all())
        width = std::max(width, int(e.cliName.size()));
    for (const ReportEntry& e : ReportCatalog::all())
        ctx.out << e.cliName.leftJustified(width + 2) << e.title << "\n";
    ctx.out.flush();
    return CliExit::Done;
}
} // namespace

int reportCommand(CliContext& ctx)
{
    // No arguments, or an option first, means no report name was given: this is the list or help
    // path.
    if (ctx.args.isEmpty() || ctx.args.first().startsWith(u'-'))
        return reportListOrHelp(ctx);
    const QString name = ctx.args.takeFirst();
    const ReportEntry* entry = ReportCatalog::find(name);
    // find's result is used only when its cliName equals the given name exactly; anything else is
    // an unknown report.
    if (!entry || entry->cliName != name)
        return ctx.fail(CliExit::Usage, QStringLiteral("unknown report %1 (see report --list)").arg(name));
    ctx.command = QStringLiteral("report ") + name;
    CliOptions options(ctx.command, {}, QStringLiteral("Prints \"%1\" (%2).").arg(entry->title, entry->form));
    declareOptions(options, *entry);
    if (const auto code = ctx.parse(options))
        return *code;
    ReportRequest request;
    request.mode = entry->mode;
    if (const QString problem = readFilters(options, *entry, request); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    ReportMailing mail;
    if (const auto code = mail.readOptions(ctx, options))
        return *code;
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::ReadOnly))
        return CliExit::Usage;
    Database& db = dm.DBConnect();
    const QDate period = storedTradeDate(db); // without --from and --to
    ReportSelection& s = request.sel;
    // A date not given stays invalid and takes the trading date. For example, with only --from,
    // the period ends on the trading date.
    for (QDate* d : {&s.FilterFrom, &s.FilterTo})
        if (!d->isValid())
            *d = period;
    // The range copies the filter dates after defaulting, so the check below and the build see the
    // same period.
    s.RangeFrom = s.FilterFrom;
    s.RangeTo = s.FilterTo;
    if (const QString refused = checkSelection(*entry, options, db, request); !refused.isEmpty())
        return ctx.fail(CliExit::Usage, refused);
    // The petty cash dialog's own refusal of a period ending before it starts.
    if (entry->filters.testFlag(ReportFilter::Reason) && s.RangeTo < s.RangeFrom)
        return ctx.fail(CliExit::Usage, QStringLiteral("Incorrect Date Sequence"));
    // prepare runs only when mailing; a code from it ends the command before the report is built.
    if (const auto code = mail.wanted() ? mail.prepare(ctx, db) : std::nullopt)
        return *code;
    request.businessName = ReportCatalog::businessName(db);
    // The mode is read from System with limit 1, i.e. one row.
    request.retailPriceMode =
        Values::toInt(db.scalar(QStringLiteral("select RetailPriceMode from System limit 1")));
    request.db = &db;
    ReportState state;
    // The report is built and streamed once; every output and the mail reuse this one
    // StreamedReport.
    const StreamedReport report = streamReport(entry->build(request), state, db);
    writeOutputs(ctx, options, report, mail.wanted());
    // The exit code is the mail's result when mailing, else Done.
    return mail.wanted() ? mail.send(ctx, report, request.businessName) : CliExit::Done;
}
