#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/Backup.h"
#include "data/DbError.h"

int backupCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("backup"), {},
        QStringLiteral("Backs the database up into a new file of the backup folder, checks it and "
                       "prints its name."));
    options.add(
        QStringLiteral("folder"), QStringLiteral("DIR"),
        QStringLiteral("the folder to write to (default: the backup path saved on the Parameters page)"));
    options.add(
        QStringLiteral("keep"), QStringLiteral("N"),
        QStringLiteral("afterwards remove all but the newest N backups of that folder (only files named "
                       "as this program names its backups)"));
    if (const auto code = ctx.parse(options))
        return *code;
    int keep = 0;
    if (options.isSet(QStringLiteral("keep"))) {
        bool ok = false;
        keep = options.value(QStringLiteral("keep")).toInt(&ok);
        if (!ok || keep < 1)
            return ctx.fail(CliExit::Usage, QStringLiteral("--keep takes a number of backups from 1 up"));
    }
    TDM dm(ctx.notifier);
    if (!ctx.connect(dm))
        return CliExit::Usage;
    try {
        QString folder = options.value(QStringLiteral("folder"));
        if (folder.isEmpty())
            folder = DatabaseBackup::configuredFolder(dm.DBConnect());
        if (folder.isEmpty())
            return ctx.fail(CliExit::Refused,
                            QStringLiteral("The backup path has not been set (give --folder)"));
        DatabaseBackup backup(dm.DBConnect(), ctx.notifier);
        ctx.out << backup.write(folder) << Qt::endl;
        if (keep > 0)
            for (const QString& removed : DatabaseBackup::removeOldBackups(folder, keep))
                ctx.out << "removed " << removed << Qt::endl;
    } catch (const DbError& e) {
        return ctx.fail(CliExit::Failure, QStringLiteral("Backup Failed: ") + e.message());
    }
    return CliExit::Done;
}
