/*
 * Imports rows from a CSV file or workbook into one sheet entity in two steps.
 * TableImport::prepare checks every row and gives the lines to print. TableImport::apply writes
 * only when no row was refused and the run is not a dry run.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "cli/SheetEntities.h"
#include "data/TDM.h"

namespace {
void printLines(CliContext& ctx, const ImportResult& result)
{
    for (const QString& line : result.lines())
        ctx.out << line << "\n";
    ctx.out.flush();
}
} // namespace

// import items|departments|suppliers|debtors FILE [--dry-run] [--user NAME]
int importTableCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("import"), sheetEntityNames() + QStringLiteral(" FILE"),
        QStringLiteral("Adds and updates rows by code or account from a CSV file or a workbook "
                       "(.xlsx), through the editors' save checks. Every row is written, or "
                       "none: one refused row writes nothing."));
    options.flag(QStringLiteral("dry-run"), QStringLiteral("print what would be added, changed and refused; "
                                                           "write nothing"));
    addUserOption(options);
    options.note(QStringLiteral("The header row names the columns by the editor's captions (export writes "
                                "them); a column left out leaves that field as it is. Decimals are written "
                                "with a point."));
    // Takes up to two positional arguments: the entity and the file.
    if (const auto code = ctx.parse(options, 2))
        return *code;
    if (options.positional().size() != 2)
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("say what to import (%1) and the FILE").arg(sheetEntityNames()));
    const SheetEntity* entity = sheetEntity(options.positional().first());
    if (!entity)
        return ctx.fail(
            CliExit::Usage,
            QStringLiteral("cannot import %1 (%2)").arg(options.positional().first(), sheetEntityNames()));
    const auto books = openBooks(ctx, options, false);
    if (!books)
        return CliExit::Usage;
    TDM& dm = books->dm;
    const ImportResult result = TableImport::prepare(dm.DBConnect(), *entity, options.positional().at(1));
    // The prepared lines are printed before the outcome is judged, so the refused rows are shown
    // along with the refusal.
    printLines(ctx, result);
    // One refused row stops the whole import. For example, 3 refused rows ends with "3 rows
    // refused, nothing written".
    if (!result.ok())
        return ctx.fail(CliExit::Refused, QStringLiteral("%1 %2 refused, nothing written")
                                              .arg(result.refused.size())
                                              .arg(result.refused.size() == 1 ? QStringLiteral("row")
                                                                              : QStringLiteral("rows")));
    // The dry run comes after the refusal check, so a dry run with refused rows still exits
    // Refused.
    if (options.isSet(QStringLiteral("dry-run"))) {
        ctx.out << "dry run: " << result.summary() << "; nothing written" << Qt::endl;
        return CliExit::Done;
    }
    // apply is given the result prepare built, together with the user that openBooks resolved.
    TableImport::apply(dm, *entity, result, books->user);
    ctx.out << entity->name << " imported: " << result.summary() << Qt::endl;
    return CliExit::Done;
}
