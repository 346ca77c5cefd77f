#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/TDM.h"
#include "dayend/DayReprint.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportExport.h"

#include <algorithm>

namespace {
void declareOptions(CliOptions& o)
{
    o.add(QStringLiteral("type"), QStringLiteral("C|X|D"),
          QStringLiteral("only cash-ups (C), POS X-reports (X) or day ends (D)"));
    o.add(QStringLiteral("from"), QStringLiteral("yyyy-MM-dd"),
          QStringLiteral("only reports of this day or later"));
    o.add(QStringLiteral("to"), QStringLiteral("yyyy-MM-dd"),
          QStringLiteral("only reports of this day or earlier"));
    o.add(QStringLiteral("show"), QStringLiteral("ID"),
          QStringLiteral("print the text stored for the report"));
    o.add(QStringLiteral("reprint"), QStringLiteral("ID"),
          QStringLiteral("write the reprint of the report (the cash-up as stored, an X-report or day end "
                         "recomputed from the day's sales) to the --pdf file"));
    o.add(QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("the PDF the reprint is written to"));
    o.note(
        QStringLiteral("Without --show or --reprint the stored reports are listed, newest first: id, type, "
                       "date and time, till, serial and waiter."));
}

// What the command line asks for: the list, one stored text, or one reprint.
struct Request {
    StoredDayReports::Filter filter;
    int show = 0;
    int reprint = 0;
    QString pdf;
};

// A stored report's id; 0 when the text is not one.
int idOf(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The options' values; returns the problem as one line, or empty.
QString readRequest(const CliOptions& o, Request& r)
{
    const bool listing =
        o.isSet(QStringLiteral("type")) || o.isSet(QStringLiteral("from")) || o.isSet(QStringLiteral("to"));
    const bool show = o.isSet(QStringLiteral("show")), reprint = o.isSet(QStringLiteral("reprint"));
    if (int(listing) + int(show) + int(reprint) > 1)
        return QStringLiteral("--show, --reprint and the list's --type, --from and --to go one at a time");
    if (o.isSet(QStringLiteral("pdf")) != reprint)
        return reprint ? QStringLiteral("--reprint needs --pdf FILE")
                       : QStringLiteral("--pdf goes with --reprint");
    for (const auto& [name, target] : {std::pair{"show", &r.show}, std::pair{"reprint", &r.reprint}}) {
        const QString n = QString::fromLatin1(name);
        if (o.isSet(n) && (*target = idOf(o.value(n))) == 0)
            return QStringLiteral("--%1 needs the id of a stored report, not \"%2\"").arg(n, o.value(n));
    }
    r.pdf = o.value(QStringLiteral("pdf"));
    if (o.isSet(QStringLiteral("type"))) {
        r.filter.type = o.value(QStringLiteral("type"));
        if (!StoredDayReports::types().contains(r.filter.type))
            return QStringLiteral("--type needs C, X or D, not \"%1\"").arg(r.filter.type);
    }
    for (const auto& [name, date] : {std::pair{"from", &r.filter.from}, std::pair{"to", &r.filter.to}}) {
        const QString n = QString::fromLatin1(name);
        if (o.isSet(n) && !(*date = QDate::fromString(o.value(n), u"yyyy-MM-dd")).isValid())
            return QStringLiteral("--%1 needs a date written yyyy-MM-dd, not \"%2\"").arg(n, o.value(n));
    }
    if (r.filter.from.isValid() && r.filter.to.isValid() && r.filter.to < r.filter.from)
        return QStringLiteral("--to is before --from");
    return {};
}

// The stored reports in columns under a heading line.
void printList(QTextStream& out, const QList<StoredDayReport>& reports)
{
    QList<QStringList> table{{QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Date/Time"),
                              QStringLiteral("Till"), QStringLiteral("Serial"), QStringLiteral("Waiter")}};
    for (const StoredDayReport& r : reports)
        table << QStringList{QString::number(r.id),
                             r.type,
                             r.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             r.till,
                             QString::number(r.serial),
                             r.waiter};
    QList<int> widths(table.first().size(), 0);
    for (const QStringList& row : table)
        for (int c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(row.at(c).size()));
    for (const QStringList& row : table) {
        QString line;
        for (int c = 0; c < row.size(); ++c)
            line += row.at(c).leftJustified(widths.at(c) + 2);
        out << line.trimmed() << "\n";
    }
    out.flush();
}

int showOrReprint(CliContext& ctx, Database& db, const Request& r)
{
    const int id = r.show ? r.show : r.reprint;
    const auto stored = StoredDayReports::find(db, id);
    if (!stored)
        return ctx.fail(CliExit::Failure, QStringLiteral("no stored day report has the id %1").arg(id));
    if (r.show) {
        for (const QString& line : StoredDayReports::memoLines(stored->memo))
            ctx.out << line << "\n";
        ctx.out.flush();
        return CliExit::Done;
    }
    ReportDef def = DayReprint::report(db, *stored, ReportCatalog::businessName(db));
    ReportState state;
    const PreparedReport p = prepareReport(std::move(def), state, db);
    ReportExport::writePdf(p.rendered, r.pdf);
    ctx.err << p.rendered.pageCount() << (p.rendered.pageCount() == 1 ? " page" : " pages") << Qt::endl;
    return CliExit::Done;
}
} // namespace

int dayReportsCommand(CliContext& ctx)
{
    CliOptions options(QStringLiteral("dayreports"), {},
                       QStringLiteral("Lists the stored cash-ups, POS X-reports and day-end reports, prints "
                                      "one's stored text or writes its reprint."));
    declareOptions(options);
    if (const auto code = ctx.parse(options))
        return *code;
    Request request;
    if (const QString problem = readRequest(options, request); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::ReadOnly))
        return CliExit::Usage;
    Database& db = dm.DBConnect();
    if (request.show || request.reprint)
        return showOrReprint(ctx, db, request);
    printList(ctx.out, StoredDayReports::list(db, request.filter));
    return CliExit::Done;
}
