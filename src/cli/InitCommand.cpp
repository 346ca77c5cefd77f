#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/ConnectionStore.h"
#include "data/TDM.h"

void openUpToDate(TDM& dm, const DbUrl& url)
{
    CreateDBOnly(url);
    dm.connectTo(url);
    dm.upgradeSchema();
}

void openExisting(TDM& dm, const DbUrl& url)
{
    dm.connectTo(url);
    dm.upgradeSchema();
}

int initCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("init"), {},
        QStringLiteral("Creates the database if needed, brings the schema up to date, inserts the "
                       "default rows and lists the tables with their row counts."));
    if (const auto code = ctx.parse(options))
        return *code;
    const auto url = ctx.requireUrl();
    if (!url)
        return CliExit::Usage;
    TDM dm(ctx.notifier);
    openUpToDate(dm, *url);
    Database& db = dm.DBConnect();
    for (const TableDef& t : Schema::tables()) {
        const QVariant n = db.scalar(QStringLiteral("select count(*) from ") + t.name);
        ctx.out << qSetFieldWidth(16) << Qt::left << t.name << qSetFieldWidth(0) << n.toLongLong() << "\n";
    }
    ctx.out << "database ready: " << url->toString() << "\n";
    ctx.out.flush();
    return CliExit::Done;
}
