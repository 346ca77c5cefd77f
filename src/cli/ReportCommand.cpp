#include "cli/Cli.h"
#include "data/TDM.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"

#include <QFile>
#include <QTemporaryFile>

namespace {
struct ReportOptions {
    QString name;
    QString pdf, xlsx, csv;
    ReportSelection sel;
};

bool parseDate(const QString& text, QDate* out)
{
    *out = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return out->isValid();
}

bool parseTime(const QString& text, QTime* out)
{
    *out = QTime::fromString(text, QStringLiteral("HH:mm"));
    return out->isValid();
}

// Fills the options from the arguments; returns an error text, empty when all is well.
QString parseOptions(QStringList args, ReportOptions& o)
{
    if (args.isEmpty())
        return QStringLiteral("report needs a name or --list");
    o.name = args.takeFirst();
    const QDate today = QDate::currentDate();
    o.sel.FilterFrom = o.sel.FilterTo = o.sel.RangeFrom = o.sel.RangeTo = today;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty())
            return opt + QStringLiteral(" needs a value");
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == u"--from") {
            ok = parseDate(v, &o.sel.FilterFrom);
            o.sel.RangeFrom = o.sel.FilterFrom;
        } else if (opt == u"--to") {
            ok = parseDate(v, &o.sel.FilterTo);
            o.sel.RangeTo = o.sel.FilterTo;
        } else if (opt == u"--time-from")
            ok = parseTime(v, &o.sel.FilterTimeFrom);
        else if (opt == u"--time-to")
            ok = parseTime(v, &o.sel.FilterTimeTo);
        else if (opt == u"--department")
            o.sel.FilterDepartment = v.left(ReportSelection::kFilterLength);
        else if (opt == u"--item")
            o.sel.FilterItem = v.left(ReportSelection::kFilterLength);
        else if (opt == u"--till")
            o.sel.FilterTill = v.left(ReportSelection::kFilterLength);
        else if (opt == u"--waiter")
            o.sel.FilterWaiter = v.left(ReportSelection::kFilterLength);
        else if (opt == u"--pdf")
            o.pdf = v;
        else if (opt == u"--xlsx")
            o.xlsx = v;
        else if (opt == u"--csv")
            o.csv = v;
        else
            return QStringLiteral("unknown option ") + opt;
        if (!ok)
            return QStringLiteral("%1: %2 is not a valid value (dates yyyy-MM-dd, times HH:mm)").arg(opt, v);
    }
    return {};
}

void writeCsvTo(QTextStream& out, const ReportResult& result)
{
    QTemporaryFile tmp;
    tmp.open();
    ReportExport::writeCsv(result, tmp.fileName());
    QFile f(tmp.fileName());
    f.open(QIODevice::ReadOnly);
    out << QString::fromUtf8(f.readAll());
    out.flush();
}
} // namespace

int reportCommand(CliContext& ctx)
{
    if (ctx.args.value(0) == u"--list") {
        for (const ReportEntry& e : ReportCatalog::all())
            ctx.out << e.cliName << "  " << e.form << "  " << e.title << "\n";
        ctx.out.flush();
        return 0;
    }
    ReportOptions o;
    const QString error = parseOptions(ctx.args, o);
    if (!error.isEmpty()) {
        ctx.err << "brinvolt-cli: " << error << Qt::endl;
        return 2;
    }
    const ReportEntry* entry = ReportCatalog::find(o.name);
    if (!entry) {
        ctx.err << "brinvolt-cli: unknown report " << o.name << " (see report --list)" << Qt::endl;
        return 2;
    }
    const auto url = ctx.requireUrl();
    if (!url)
        return 2;
    TDM dm(ctx.notifier);
    dm.connectTo(*url);
    Database& db = dm.DBConnect();
    ReportState state;
    const PreparedReport p = prepareReport(entry->build(o.sel, ReportCatalog::businessName(db)), state, db);
    if (!o.pdf.isEmpty())
        ReportExport::writePdf(p.rendered, o.pdf);
    if (!o.xlsx.isEmpty())
        ReportExport::writeXlsx(p.def, p.result,
                                ReportExport::withExtension(o.xlsx, QStringLiteral(".XLSX")));
    if (!o.csv.isEmpty())
        ReportExport::writeCsv(p.result, o.csv);
    if (o.pdf.isEmpty() && o.xlsx.isEmpty() && o.csv.isEmpty())
        writeCsvTo(ctx.out, p.result);
    ctx.err << p.rendered.pageCount() << (p.rendered.pageCount() == 1 ? " page, " : " pages, ")
            << p.result.detailCount() << " lines" << Qt::endl;
    return 0;
}
