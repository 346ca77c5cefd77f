#include "cli/Cli.h"
#include "data/ConnectionStore.h"
#include "data/TDM.h"

void openUpToDate(TDM& dm, const DbUrl& url)
{
    CreateDBOnly(url);
    dm.connectTo(url);
    dm.upgradeSchema();
}

int initCommand(CliContext& ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "brinvolt-cli: init takes no options" << Qt::endl;
        return 2;
    }
    const auto url = ctx.requireUrl();
    if (!url)
        return 2;
    TDM dm(ctx.notifier);
    openUpToDate(dm, *url);
    Database& db = dm.DBConnect();
    for (const TableDef& t : Schema::tables()) {
        const QVariant n = db.scalar(QStringLiteral("select count(*) from ") + t.name);
        ctx.out << qSetFieldWidth(16) << Qt::left << t.name << qSetFieldWidth(0) << n.toLongLong() << "\n";
    }
    ctx.out.flush();
    return 0;
}
