#pragma once

#include "data/DbUrl.h"

#include <functional>
#include <optional>
#include <QStringList>
#include <QTextStream>

class ConnectionStore;
class Notifier;

// What a command gets: its own arguments (after the command name), the
// database the global options or the stored connection name, and the streams.
struct CliContext {
    QStringList args;
    std::optional<DbUrl> url;
    QTextStream& out;
    QTextStream& err;
    Notifier& notifier;

    // The database to work on; prints how to give one and returns nullopt when none is known.
    std::optional<DbUrl> requireUrl();
};

class TDM;
// Creates the database when missing, connects a data module to it and brings
// the schema up to date, as every start of the program does.
void openUpToDate(TDM& dm, const DbUrl& url);

struct CliCommand {
    QString name;
    QString summary;
    std::function<int(CliContext&)> run;
};

// brinvolt-cli [--db URL] COMMAND [options]. Returns the process exit code.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err, ConnectionStore* store = nullptr);

// The commands, one function each.
int initCommand(CliContext& ctx);
int reportCommand(CliContext& ctx);
int demoCommand(CliContext& ctx);
