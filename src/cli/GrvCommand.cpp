/*
 * Saves a supplier's delivery-note CSV as a GRV. grvCommand accepts only the import subcommand and
 * answers help requests itself. importCommand checks the options into GrvImport::Options and reads
 * the file before connecting with Books access. GrvImport::read then builds the document, and
 * GrvService saves it. A refusal from either the read or the save ends with the Refused exit and
 * its reason.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/TDM.h"
#include "purchasing/GrvImport.h"

namespace {
void declareImportOptions(CliOptions& o)
{
    o.add(QStringLiteral("supplier"), QStringLiteral("ACC"), QStringLiteral("the supplier's account number"));
    o.add(QStringLiteral("number"), QStringLiteral("GRVNO"),
          QStringLiteral("the GRV number, not yet on file"));
    o.add(QStringLiteral("date"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("the GRV's date (today)"));
    o.flag(QStringLiteral("update-retail"),
           QStringLiteral("set each item's retail price from the retail column"));
    o.flag(QStringLiteral("auto-tender"), QStringLiteral("record the GRV as paid in full"));
    for (const char* line :
         {"FILE.csv has a heading row naming the columns code (item code or barcode), qty (whole units),",
          "cost (each, VAT included) and optionally retail. Anything wrong in it refuses the whole file",
          "and nothing is written; the stock levels and cost prices are updated as the GRV page's Save "
          "does."})
        o.note(QString::fromLatin1(line));
}

// The options' values; returns the problem as one line, or empty.
QString readImportOptions(const CliOptions& o, GrvImport::Options& g)
{
    // Values that are blank or only whitespace count as missing.
    for (const char* required : {"supplier", "number"})
        if (o.value(QString::fromLatin1(required)).trimmed().isEmpty())
            return QStringLiteral("--%1 is required").arg(QString::fromLatin1(required));
    g.supplierAcc = o.value(QStringLiteral("supplier"));
    g.number = o.value(QStringLiteral("number"));
    // The limit applies to the value as given, untrimmed, since that is what is stored.
    if (g.number.size() > 20)
        return QStringLiteral("--number takes at most 20 characters");
    // Today is the default, replaced only when --date is given.
    g.date = QDate::currentDate();
    if (o.isSet(QStringLiteral("date"))) {
        g.date = QDate::fromString(o.value(QStringLiteral("date")), u"yyyy-MM-dd");
        if (!g.date.isValid())
            return QStringLiteral("--date needs a date written yyyy-MM-dd, not \"%1\"")
                .arg(o.value(QStringLiteral("date")));
    }
    g.updateRetail = o.isSet(QStringLiteral("update-retail"));
    g.autoTender = o.isSet(QStringLiteral("auto-tender"));
    return {};
}

// grv import FILE.csv: a supplier's delivery note saved as a GRV.
int importCommand(CliContext& ctx)
{
    ctx.command = QStringLiteral("grv import");
    CliOptions options(ctx.command, QStringLiteral("FILE.csv"),
                       QStringLiteral("Saves a supplier's electronic delivery note as a GRV."));
    declareImportOptions(options);
    if (const auto code = ctx.parse(options, 1))
        return *code;
    if (options.positional().isEmpty())
        return ctx.fail(CliExit::Usage, QStringLiteral("the delivery note FILE.csv is needed"));
    GrvImport::Options g;
    if (const QString problem = readImportOptions(options, g); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    const QString path = options.positional().first();
    QString csv;
    // Reading the file before connecting means an unreadable file ends the command without
    // touching the database.
    if (const auto code = ctx.readFile(path, csv))
        return *code;
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::Books))
        return CliExit::Usage;
    Database& db = dm.DBConnect();
    // read gives either a document or a refusal; without a document nothing has been saved.
    const GrvImport::Result read = GrvImport::read(db, csv, g);
    if (!read.doc)
        return ctx.fail(CliExit::Refused, read.refusal);
    const GrvSaved saved = GrvService(db).save(*read.doc);
    if (!saved.saved)
        return ctx.fail(CliExit::Refused, QStringLiteral("GRV %1: %2").arg(g.number, saved.refusal));
    // Totals are printed with two decimals.
    ctx.out << "GRV " << g.number << ": " << read.doc->lines.size() << " lines, total "
            << QString::number(saved.total, 'f', 2) << ", VAT " << QString::number(saved.vat, 'f', 2)
            << Qt::endl;
    return CliExit::Done;
}
} // namespace

int grvCommand(CliContext& ctx)
{
    // value(0) gives an empty string when there are no arguments, which the help branch below
    // treats as no subcommand.
    const QString sub = ctx.args.value(0);
    if (sub == QLatin1String("import")) {
        // The subcommand word is removed so the import's own parsing sees only the file and its
        // options.
        ctx.args.removeFirst();
        return importCommand(ctx);
    }
    // With no subcommand the usage goes to stderr and exits Usage; when asked for with --help or
    // -h it goes to stdout and exits Done.
    if (sub.isEmpty() || sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        (sub.isEmpty() ? ctx.err : ctx.out)
            << "usage: brinvolt-cli [--db URL] grv import FILE.csv --supplier ACC "
               "--number GRVNO [options]\n"
               "brinvolt-cli grv import --help prints its options.\n";
        (sub.isEmpty() ? ctx.err : ctx.out).flush();
        return sub.isEmpty() ? CliExit::Usage : CliExit::Done;
    }
    return ctx.fail(CliExit::Usage, QStringLiteral("unknown subcommand %1 (grv import)").arg(sub));
}
