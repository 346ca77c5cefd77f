/*
 * Opens a database for this program and reports on it. openUpToDate creates the database if needed
 * and upgrades the schema, while openExisting only connects and upgrades. initCommand uses
 * openUpToDate and then prints every schema table with its row count.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/ConnectionStore.h"
#include "data/SchemaUpgrade.h"
#include "data/TDM.h"

void openUpToDate(TDM& dm, const DbUrl& url, ForeignTables foreign)
{
    CreateDBOnly(url);
    // With Refuse, the check for another program's tables runs before the connection and the
    // upgrade are made.
    if (foreign == ForeignTables::Refuse)
        SchemaUpgrade::refuseForeignFile(url);
    dm.connectTo(url);
    dm.upgradeSchema(foreign);
}

void openExisting(TDM& dm, const DbUrl& url)
{
    // No creation step and no foreign check; upgradeSchema gets its default argument.
    dm.connectTo(url);
    dm.upgradeSchema();
}

int initCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("init"), {},
        QStringLiteral("Creates the database if needed, brings the schema up to date, inserts the "
                       "default rows and lists the tables with their row counts."));
    options.flag(
        QStringLiteral("force"),
        QStringLiteral("also add this program's tables to a database that holds only another "
                       "program's tables (without it such a database is refused and left as it is)"));
    if (const auto code = ctx.parse(options))
        return *code;
    const auto url = ctx.requireUrl();
    if (!url)
        return CliExit::Usage;
    TDM dm(ctx.notifier);
    openUpToDate(dm, *url,
                 options.isSet(QStringLiteral("force")) ? ForeignTables::Accept : ForeignTables::Refuse);
    Database& db = dm.DBConnect();
    for (const TableDef& t : Schema::tables()) {
        const QVariant n = db.scalar(QStringLiteral("select count(*) from ") + t.name);
        // Each table name is left-aligned in 16 characters, then the width is reset to 0 so the
        // count is not padded.
        ctx.out << qSetFieldWidth(16) << Qt::left << t.name << qSetFieldWidth(0) << n.toLongLong() << "\n";
    }
    ctx.out << "database ready: " << url->toString() << "\n";
    ctx.out.flush();
    return CliExit::Done;
}
