/*
 * Writes every row of one sheet entity to a CSV file or an .xlsx workbook over a read-only
 * connection, after checking the entity name and that exactly one format was chosen.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "cli/SheetEntities.h"
#include "data/TDM.h"

// export items|departments|suppliers|debtors --csv FILE | --xlsx FILE
int exportTableCommand(CliContext& ctx)
{
    CliOptions options(QStringLiteral("export"), sheetEntityNames(),
                       QStringLiteral("Writes every row, ordered by code or account, with the editor's "
                                      "captions as the header row."));
    options.add(QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("write a CSV file (UTF-8)"));
    options.add(QStringLiteral("xlsx"), QStringLiteral("FILE"), QStringLiteral("write a workbook"));
    options.note(QStringLiteral("brinvolt-cli import reads the file back, changed or not."));
    if (const auto code = ctx.parse(options, 1))
        return *code;
    if (options.positional().size() != 1)
        return ctx.fail(CliExit::Usage, QStringLiteral("say what to export: %1").arg(sheetEntityNames()));
    const SheetEntity* entity = sheetEntity(options.positional().first());
    if (!entity)
        return ctx.fail(
            CliExit::Usage,
            QStringLiteral("cannot export %1 (%2)").arg(options.positional().first(), sheetEntityNames()));
    const bool csv = options.isSet(QStringLiteral("csv"));
    // Comparing the two flags catches both "both given" and "neither given" in one test.
    if (csv == options.isSet(QStringLiteral("xlsx")))
        return ctx.fail(CliExit::Usage, QStringLiteral("one of --csv FILE or --xlsx FILE is needed"));
    QString file = options.value(csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    // An .xlsx name without that ending gets it added, so stock becomes stock.xlsx. A CSV name
    // ending in .xlsx is refused instead.
    if (!csv && !file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    else if (csv && file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return ctx.fail(CliExit::Usage, QStringLiteral("--csv FILE cannot end in .xlsx"));
    TDM dm(ctx.notifier);
    // The export only reads, so the connection is opened read-only.
    if (!ctx.connect(dm, CliContext::Access::ReadOnly))
        return CliExit::Usage;
    TableImport::exportTo(dm.DBConnect(), *entity, file);
    ctx.out << entity->name << " written to " << file << Qt::endl;
    return CliExit::Done;
}
