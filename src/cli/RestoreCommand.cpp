/*
 * Runs the restore command. It requires exactly one backup file and the --yes flag before
 * connecting, and only then restores the database. A RestoreRefused exception gives the Refused
 * exit and a DbError gives Failure; on success it prints where the replaced data was kept.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/Restore.h"

int restoreCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("restore"), QStringLiteral("FILE"),
        QStringLiteral("Restores the database from a backup file this program wrote. The backup "
                       "is first restored beside the live data and checked; then it replaces "
                       "it, and the replaced data is kept (\"... before restore ...\")."));
    options.flag(QStringLiteral("yes"), QStringLiteral("confirm that the live data is to be replaced"));
    options.note(QStringLiteral("On PostgreSQL the restore is refused (exit 3) while other sessions (tills, "
                                "other workstations) are connected to the database."));
    if (const auto code = ctx.parse(options, 1))
        return *code;
    if (options.positional().size() != 1)
        return ctx.fail(CliExit::Usage, QStringLiteral("one backup FILE is needed"));
    // Without --yes nothing is opened; the flag is the only confirmation, since there is no
    // prompt.
    if (!options.isSet(QStringLiteral("yes")))
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("this replaces the live data with the backup: add --yes to go ahead"));
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm))
        return CliExit::Usage;
    try {
        DatabaseRestore restore(dm.DBConnect(), ctx.notifier);
        // restore() returns the name under which the replaced data is kept; that name ends the
        // printed line.
        ctx.out << "restored from " << options.positional().first() << "; the replaced data is kept as "
                << restore.restore(options.positional().first()) << Qt::endl;
    } catch (const RestoreRefused& e) {
        return ctx.fail(CliExit::Refused, e.message());
    } catch (const DbError& e) {
        return ctx.fail(CliExit::Failure, QStringLiteral("Restore Failed: ") + e.message());
    }
    return CliExit::Done;
}
