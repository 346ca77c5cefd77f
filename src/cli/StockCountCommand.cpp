/*
 * Runs the stock-count command, whose only subcommand is import. It reads the CSV file before
 * connecting, then connects with Books access. It builds the count's head from the name, the
 * counter and the capturing user, and hands the file to CountImport. That gives the new count's
 * id, or nullopt together with a problem that refuses the command.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/TDM.h"
#include "stock/CountImport.h"

namespace {
// stock-count --help, or no subcommand.
int stockCountHelp(CliContext& ctx)
{
    CliOptions options(QStringLiteral("stock-count"), QStringLiteral("import FILE.csv"),
                       QStringLiteral("Applies a stock count. stock-count import --help lists its options."));
    if (const auto code = ctx.parse(options, 2))
        return *code;
    // Reached when parse did not end the command itself: the missing subcommand is a usage error.
    return ctx.fail(CliExit::Usage, QStringLiteral("a subcommand is needed: import"));
}
} // namespace

// stock-count import FILE.csv --name NAME --counted-by WHO [--user NAME]
int stockCountCommand(CliContext& ctx)
{
    // No arguments, or an option first, means no subcommand: this is the help path.
    if (ctx.args.isEmpty() || ctx.args.first().startsWith(u'-'))
        return stockCountHelp(ctx);
    const QString sub = ctx.args.takeFirst();
    if (sub != u"import")
        return ctx.fail(CliExit::Usage, QStringLiteral("unknown subcommand %1 (import)").arg(sub));
    // Naming the command with its subcommand keeps help and errors specific to import.
    ctx.command = QStringLiteral("stock-count import");
    CliOptions options(
        ctx.command, QStringLiteral("FILE.csv"),
        QStringLiteral("Applies a count from a scanner or spreadsheet as the stock count page's Save "
                       "does: each item's level becomes its count and the count is kept in the "
                       "history. The whole file is applied, or nothing."));
    options.add(QStringLiteral("name"), QStringLiteral("NAME"),
                QStringLiteral("the name of the stock count"));
    options.add(QStringLiteral("counted-by"), QStringLiteral("WHO"), QStringLiteral("who did the count"));
    options.add(QStringLiteral("user"), QStringLiteral("NAME"),
                QStringLiteral("who captured it (brinvolt-cli)"));
    options.note(
        QStringLiteral("FILE.csv: a heading row, then one row per item with the columns \"code\" (item "
                       "code or barcode) and \"count\". Items not in the file are not counted; a count "
                       "of 0 is not applied."));
    if (const auto code = ctx.parse(options, 1))
        return *code;
    if (options.positional().size() != 1)
        return ctx.fail(CliExit::Usage, QStringLiteral("one FILE.csv is needed"));
    const QString path = options.positional().first();
    QString csv;
    // The file is read before connecting, so a missing or unreadable file fails without opening
    // the database.
    if (const auto code = ctx.readFile(path, csv))
        return *code;
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::Books))
        return CliExit::Usage;
    // Without --user the capturing user is a fixed default name.
    const QString user = options.isSet(QStringLiteral("user")) ? options.value(QStringLiteral("user"))
                                                               : QStringLiteral("brinvolt-cli");
    const StockCountService::Head head{options.value(QStringLiteral("name")),
                                       options.value(QStringLiteral("counted-by")), user};
    CountImport import(dm.DBConnect());
    const auto id = import.apply(csv, head);
    // The refusal is prefixed with the file's path, e.g. "count.csv: " followed by the problem.
    if (!id)
        return ctx.fail(CliExit::Refused, path + QStringLiteral(": ") + import.problem());
    // The name is shown cut to kNameWidth characters; the count of items uses singular or plural.
    ctx.out << "stock count " << *id << " \"" << head.name.left(StockCountService::kNameWidth)
            << "\" applied: " << import.appliedLines() << (import.appliedLines() == 1 ? " item" : " items")
            << " counted\n";
    ctx.out.flush();
    return CliExit::Done;
}
