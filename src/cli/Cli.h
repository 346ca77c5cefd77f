#pragma once

#include "cli/ConsoleNotifier.h"
#include "data/DbUrl.h"
#include "data/SchemaUpgrade.h"
#include "data/TDM.h"

#include <functional>
#include <memory>
#include <optional>
#include <QStringList>
#include <QTextStream>

class CliOptions;
class ConnectionStore;
class Notifier;

// The tool's exit codes.
namespace CliExit {
constexpr int Done = 0;
constexpr int Failure = 1; // the work failed (database error, file not written)
constexpr int Usage = 2;   // the command line cannot be used
constexpr int Refused = 3; // a business rule refused the work
} // namespace CliExit

// What a command gets: its own arguments (after the command name), the
// database the global options or the stored connection name, and the streams.
struct CliContext {
    QString command;
    QStringList args;
    std::optional<DbUrl> url;
    QTextStream& out;
    QTextStream& err;
    Notifier& notifier;
    ConnectionStore* store = nullptr; // where the program keeps its connection; null: the user's settings

    // ReadWrite: the database as it is; ReadOnly: never writes; Books: a
    // command that writes the shop's books, on a schema brought up to date.
    enum class Access { ReadWrite, ReadOnly, Books };

    // The database to work on; says how to give one and returns nullopt when none is known.
    std::optional<DbUrl> requireUrl();
    // Connects the data module to that database (without changing its schema);
    // false when none is known. A read-only connection never writes.
    bool connect(TDM& dm, Access access = Access::ReadWrite);
    // Reads a whole text file (UTF-8) into text; nullopt when done, else the
    // exit code after saying why it cannot be read.
    std::optional<int> readFile(const QString& path, QString& text);
    // The one line of a failure on stderr ("brinvolt-cli: COMMAND: text"); returns the exit code.
    int fail(int code, const QString& text);
    // Parses the command's options. Returns nullopt when the command should go
    // on; otherwise its exit code (help printed: Done; bad arguments: Usage,
    // with one line saying why).
    std::optional<int> parse(CliOptions& options, int maxPositional = 0);
};

// How the tool connects: a PostgreSQL server that stops answering is noticed
// (TCP probes after a minute of silence) and a statement ends after 10
// minutes, or the seconds BRINVOLT_STATEMENT_TIMEOUT gives (0: no limit).
ConnectOptions toolConnectOptions();

// Creates the database when missing, connects a data module to it and brings
// the schema up to date, as every start of the program does. Another
// program's database is refused (ForeignDatabase) unless `foreign` accepts it.
void openUpToDate(TDM& dm, const DbUrl& url, ForeignTables foreign = ForeignTables::Refuse);
// Connects to a database that exists and brings its schema up to date (the
// commands that work on a shop's books).
void openExisting(TDM& dm, const DbUrl& url);

// --user NAME: whom the log entries of a command name (default: the operating-system user).
void addUserOption(CliOptions& options);

// A shop's books as a command that changes them opens them (the day end, the
// trading date): the user its log entries name, the notifier answering its
// questions as --yes says, and the data module on the existing database.
struct Books {
    Books(QTextStream& err, bool yes, QString userName)
        : user(std::move(userName)), notifier(err, yes), dm(notifier)
    {
    }
    QString user;
    ConfirmingNotifier notifier;
    TDM dm;
};
// Opens them; nullptr after saying why (a bad --user, no database given).
std::unique_ptr<Books> openBooks(CliContext& ctx, const CliOptions& options, bool yes);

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
int dayReportsCommand(CliContext& ctx);
int dayEndCommand(CliContext& ctx);
int tradingDateCommand(CliContext& ctx);
int grvCommand(CliContext& ctx);
int stockCountCommand(CliContext& ctx);
int backupCommand(CliContext& ctx);
int restoreCommand(CliContext& ctx);
int labelCommand(CliContext& ctx);
int tillSimCommand(CliContext& ctx);
int fingerprintsCommand(CliContext& ctx);
int exportTableCommand(CliContext& ctx);
int importTableCommand(CliContext& ctx);
