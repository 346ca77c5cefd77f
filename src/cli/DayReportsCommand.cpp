/*
 * Lists stored cash-ups, X-reports and day-end reports, prints one report's stored text, or writes
 * one report's reprint to a PDF, mails it, or both. dayReportsCommand parses the options and lets
 * ReportMailing read its own first. readRequest then turns the rest into a Request, through
 * readIds and then readFilter, and the database is opened read-only. A Request with show, reprint
 * or latest set goes to showOrReprint for one stored report; otherwise the filter drives
 * printList.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "cli/ReportMailing.h"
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
    o.add(QStringLiteral("reprint"), QStringLiteral("ID|latest"),
          QStringLiteral("write the reprint of the report (the cash-up as stored, an X-report or day end "
                         "recomputed from the day's sales) to the --pdf file, or mail it with --mail; "
                         "latest: the newest stored report of --type (D when not given) within --from "
                         "and --to"));
    o.add(QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("the PDF the reprint is written to"));
    ReportMailing::declareOptions(o);
    o.note(
        QStringLiteral("Without --show or --reprint the stored reports are listed, newest first: id, type, "
                       "date and time, till, serial and waiter."));
}

// What the command line asks for: the list, one stored text, or one reprint.
struct Request {
    StoredDayReports::Filter filter;
    // Stays 0 unless the option was given, because readIds stores only ids above 0; showOrReprint
    // and the dispatch test these fields for being nonzero.
    int show = 0;
    int reprint = 0;
    bool latest = false; // --reprint latest: the newest report the filter lists
    QString pdf;
};

// A stored report's id; 0 when the text is not one.
int idOf(const QString& text)
{
    // A blank or non-numeric text leaves ok false; zero and negatives are also mapped to 0. For
    // example "12" gives 12, while "-3" and "abc" both give 0.
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// --type, --from and --to; returns the problem as one line, or empty.
QString readFilter(const CliOptions& o, StoredDayReports::Filter& filter)
{
    if (o.isSet(QStringLiteral("type"))) {
        filter.type = o.value(QStringLiteral("type"));
        if (!StoredDayReports::types().contains(filter.type))
            return QStringLiteral("--type needs C, X or D, not \"%1\"").arg(filter.type);
    }
    // --from and --to share one loop through pointers into the filter. The parsed date is stored
    // even when it is invalid, and only then does the error return happen.
    for (const auto& [name, date] : {std::pair{"from", &filter.from}, std::pair{"to", &filter.to}}) {
        const QString n = QString::fromLatin1(name);
        if (o.isSet(n) && !(*date = QDate::fromString(o.value(n), u"yyyy-MM-dd")).isValid())
            return QStringLiteral("--%1 needs a date written yyyy-MM-dd, not \"%2\"").arg(n, o.value(n));
    }
    // Only compared when both dates were given and parsed.
    if (filter.from.isValid() && filter.to.isValid() && filter.to < filter.from)
        return QStringLiteral("--to is before --from");
    return {};
}

// --show ID and --reprint ID|latest; returns the problem as one line, or empty.
QString readIds(const CliOptions& o, Request& r)
{
    // latest is settled first so the loop below can skip the id check for it; with --reprint
    // latest, r.reprint stays 0.
    r.latest = o.value(QStringLiteral("reprint")) == u"latest";
    for (const auto& [name, target] : {std::pair{"show", &r.show}, std::pair{"reprint", &r.reprint}}) {
        const QString n = QString::fromLatin1(name);
        // The id is parsed only for options that are set, and for reprint only when it is not
        // latest. A result of 0 from idOf means the text was not a positive whole number.
        if (o.isSet(n) && !(n == u"reprint" && r.latest) && (*target = idOf(o.value(n))) == 0)
            return QStringLiteral("--%1 needs the id of a stored report, not \"%2\"").arg(n, o.value(n));
    }
    return {};
}

// The options' values; returns the problem as one line, or empty.
QString readRequest(const CliOptions& o, Request& r, bool mailed)
{
    // Any filter option counts as asking for the list.
    const bool listing =
        o.isSet(QStringLiteral("type")) || o.isSet(QStringLiteral("from")) || o.isSet(QStringLiteral("to"));
    const bool show = o.isSet(QStringLiteral("show")), reprint = o.isSet(QStringLiteral("reprint"));
    if (const QString problem = readIds(o, r); !problem.isEmpty())
        return problem;
    // Counts the modes asked for, where the filter options count as listing only without --reprint
    // latest. For example, --show 5 --type D gives 1+1 = 2 and is refused, while --reprint latest
    // --type C gives 0+0+1 = 1 and passes.
    if (int(listing && !r.latest) + int(show) + int(reprint) > 1)
        return QStringLiteral("--show, --reprint and the list's --type, --from and --to go one at a time "
                              "(but --reprint latest takes them)");
    // A reprint needs at least one destination; --pdf and --mail may both be given.
    if (reprint && !o.isSet(QStringLiteral("pdf")) && !mailed)
        return QStringLiteral("--reprint needs --pdf FILE or --mail");
    if (o.isSet(QStringLiteral("pdf")) && !reprint)
        return QStringLiteral("--pdf goes with --reprint");
    if (mailed && !reprint)
        return QStringLiteral("--mail goes with --reprint");
    r.pdf = o.value(QStringLiteral("pdf"));
    if (const QString problem = readFilter(o, r.filter); !problem.isEmpty())
        return problem;
    // With --reprint latest and no --type, the search is for day ends.
    if (r.latest && r.filter.type.isEmpty())
        r.filter.type = StoredDayReports::kDayEnd;
    return {};
}

// The stored reports in columns under a heading line.
void printList(QTextStream& out, const QList<StoredDayReport>& reports)
{
    // The heading is row 0 of the table, so the column widths also cover the captions.
    QList<QStringList> table{{QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Date/Time"),
                              QStringLiteral("Till"), QStringLiteral("Serial"), QStringLiteral("Waiter")}};
    for (const StoredDayReport& r : reports)
        table << QStringList{QString::number(r.id),
                             r.type,
                             r.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             r.till,
                             QString::number(r.serial),
                             r.waiter};
    // Sized from the heading's six columns; every data row has the same six.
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

// The stored report --show or --reprint names: by id, or the newest the filter lists.
std::optional<StoredDayReport> requested(CliContext& ctx, Database& db, const Request& r)
{
    if (r.latest) {
        // The first entry of the filtered list is taken as the newest, matching the newest-first
        // listing, and is then fetched in full by its id.
        const QList<StoredDayReport> newest = StoredDayReports::list(db, r.filter);
        if (newest.isEmpty()) {
            ctx.fail(CliExit::Refused,
                     QStringLiteral("no stored report of type %1 to reprint").arg(r.filter.type));
            return std::nullopt;
        }
        return StoredDayReports::find(db, newest.first().id);
    }
    // Only one of show and reprint is nonzero here, since readRequest refuses the two together.
    const int id = r.show ? r.show : r.reprint;
    auto stored = StoredDayReports::find(db, id);
    if (!stored)
        ctx.fail(CliExit::Failure, QStringLiteral("no stored day report has the id %1").arg(id));
    return stored;
}

int showOrReprint(CliContext& ctx, Database& db, const Request& r, const ReportMailing& mail)
{
    const auto stored = requested(ctx, db, r);
    // requested has already reported through ctx.fail; these codes match the ones it passes there:
    // Refused when latest finds nothing, Failure for an unknown id.
    if (!stored)
        return r.latest ? CliExit::Refused : CliExit::Failure;
    if (r.show) {
        for (const QString& line : StoredDayReports::memoLines(stored->memo))
            ctx.out << line << "\n";
        ctx.out.flush();
        return CliExit::Done;
    }
    const QString business = ReportCatalog::businessName(db);
    ReportState state;
    // The reprint is built from the stored row and the business name, then streamed once into a
    // report that both the PDF and the mail use.
    const StreamedReport report = streamReport(DayReprint::report(db, *stored, business), state, db);
    if (!r.pdf.isEmpty())
        ReportExport::writePdf(report, r.pdf);
    // The page count goes to stderr, leaving stdout with nothing but what --show prints.
    ctx.err << report.pageCount() << (report.pageCount() == 1 ? " page" : " pages") << Qt::endl;
    // When mail is wanted, the result of sending becomes the exit code.
    return mail.wanted() ? mail.send(ctx, report, business) : CliExit::Done;
}
} // namespace

int dayReportsCommand(CliContext& ctx)
{
    CliOptions options(QStringLiteral("dayreports"), {},
                       QStringLiteral("Lists the stored cash-ups, POS X-reports and day-end reports, prints "
                                      "one's stored text, or writes or mails its reprint."));
    declareOptions(options);
    if (const auto code = ctx.parse(options))
        return *code;
    ReportMailing mail;
    // Mailing reads its options before readRequest, which needs mail.wanted() to check --mail
    // against --reprint.
    if (const auto code = mail.readOptions(ctx, options))
        return *code;
    Request request;
    if (const QString problem = readRequest(options, request, mail.wanted()); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::ReadOnly))
        return CliExit::Usage;
    Database& db = dm.DBConnect();
    // Mail preparation needs the database, so it waits for the connection. It runs only when mail
    // is wanted, and any code it returns ends the command before anything is printed.
    if (const auto code = mail.wanted() ? mail.prepare(ctx, db) : std::nullopt)
        return *code;
    // A request for one report goes to showOrReprint; anything else lists the reports that match
    // the filter.
    if (request.show || request.reprint || request.latest)
        return showOrReprint(ctx, db, request, mail);
    printList(ctx.out, StoredDayReports::list(db, request.filter));
    return CliExit::Done;
}
