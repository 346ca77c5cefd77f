#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/ConsoleNotifier.h"
#include "data/ConnectionStore.h"
#include "data/DbError.h"
#include "data/SchemaUpgrade.h"
#include "data/TDM.h"

#include <algorithm>
#include <exception>
#include <QFile>
#include <QtGlobal>

namespace {
int helpCommand(CliContext& ctx);

const std::vector<CliCommand>& commands()
{
    static const std::vector<CliCommand> all = {
        {QStringLiteral("init"),
         QStringLiteral("create the database if needed, bring the schema up to date, insert the defaults and "
                        "list the tables"),
         initCommand},
        {QStringLiteral("report"),
         QStringLiteral(
             "print a report to PDF, workbook or CSV, or mail it as a PDF (report --list lists them)"),
         reportCommand},
        {QStringLiteral("demo"),
         QStringLiteral("fill a database that holds no data with a demo shop and its trading history"),
         demoCommand},
        {QStringLiteral("dayreports"),
         QStringLiteral(
             "list the stored cash-ups, X-reports and day ends, show one's text or write its reprint"),
         dayReportsCommand},
        {QStringLiteral("dayend"),
         QStringLiteral("run the day end: audit, reset, roll-over and the day-end report (needs --yes)"),
         dayEndCommand},
        {QStringLiteral("trading-date"),
         QStringLiteral("print the trading date, or set it: trading-date yyyy-MM-dd"), tradingDateCommand},
        {QStringLiteral("grv"), QStringLiteral("import a supplier's delivery note (CSV) as a GRV"),
         grvCommand},
        {QStringLiteral("stock-count"),
         QStringLiteral("apply a stock count from a CSV file (stock-count import)"), stockCountCommand},
        {QStringLiteral("backup"), QStringLiteral("back the database up into a new, checked file"),
         backupCommand},
        {QStringLiteral("restore"), QStringLiteral("restore the database from a backup file (needs --yes)"),
         restoreCommand},
        {QStringLiteral("label"),
         QStringLiteral("print barcode labels of a stock item, or write their job to a file"), labelCommand},
        {QStringLiteral("till-sim"),
         QStringLiteral("simulate tills selling on a demo shop: till-sim --stations N --rate R --seconds S"),
         tillSimCommand},
        {QStringLiteral("fingerprints"), QStringLiteral("check, list or pack a fingerprint data file"),
         fingerprintsCommand},
        {QStringLiteral("export"),
         QStringLiteral("write items, departments, suppliers or debtors to a CSV file or a workbook"),
         exportTableCommand},
        {QStringLiteral("import"),
         QStringLiteral(
             "add and update items, departments, suppliers or debtors from a CSV file or a workbook"),
         importTableCommand},
        {QStringLiteral("help"), QStringLiteral("print this help, or a command's: help COMMAND [NAME]"),
         helpCommand},
    };
    return all;
}

const CliCommand* findCommand(const QString& name)
{
    for (const CliCommand& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void usage(QTextStream& s)
{
    s << "usage: brinvolt-cli [--db URL] COMMAND [options]\n"
         "       brinvolt-cli --version\n"
         "  URL: sqlite:PATH or postgresql://user[:password]@host:port/Dravik\n"
         "  without --db the connection stored by the program is used\n"
         "commands:\n";
    int width = 0;
    for (const auto& c : commands())
        width = std::max(width, int(c.name.size()));
    for (const auto& c : commands())
        s << "  " << c.name.leftJustified(width + 2) << c.summary << "\n";
    s << "brinvolt-cli COMMAND --help prints the options of a command.\n";
    s.flush();
}

// help [COMMAND [NAME]]: the general help, or a command's (a report's) own.
int helpCommand(CliContext& ctx)
{
    const CliCommand* c = ctx.args.isEmpty() ? nullptr : findCommand(ctx.args.first());
    if (ctx.args.isEmpty() || (c && c->name == u"help")) {
        usage(ctx.out);
        return CliExit::Done;
    }
    if (!c)
        return ctx.fail(CliExit::Usage, QStringLiteral("unknown command ") + ctx.args.first());
    CliContext sub{
        c->name,  ctx.args.mid(1) << QStringLiteral("--help"), ctx.url, ctx.out, ctx.err, ctx.notifier,
        ctx.store};
    return c->run(sub);
}

// The stored connection, when no --db was given.
std::optional<int> readStoredUrl(ConnectionStore* store, std::optional<DbUrl>& url, QTextStream& err)
{
    ConnectionStore defaultStore;
    ConnectionStore& s = store ? *store : defaultStore;
    s.ReadConnectionString();
    if (s.connectionString().isEmpty())
        return std::nullopt;
    QString why;
    url = DbUrl::parse(s.connectionString(), &why);
    if (url)
        return std::nullopt;
    err << "brinvolt-cli: the stored connection is not usable: " << why << Qt::endl;
    return CliExit::Usage;
}

// Qt's PostgreSQL driver warns on stderr about every prepared statement it
// cannot free once the server has gone, while the command's own line already
// says that the connection was lost. Other messages go where they went.
class DriverNoiseFilter {
public:
    DriverNoiseFilter() { s_previous = qInstallMessageHandler(&filter); }
    ~DriverNoiseFilter() { qInstallMessageHandler(s_previous); }
    DriverNoiseFilter(const DriverNoiseFilter&) = delete;
    DriverNoiseFilter& operator=(const DriverNoiseFilter&) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.startsWith(u"Unable to free statement"))
            return;
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

int runCommand(const CliCommand& command, CliContext& ctx)
{
    try {
        return command.run(ctx);
    } catch (const ForeignDatabase& e) {
        return ctx.fail(CliExit::Refused,
                        e.message() + QStringLiteral(" (init --force adds this program's tables to it)"));
    } catch (const DbError& e) {
        return ctx.fail(CliExit::Failure, e.message().simplified());
    } catch (const std::exception& e) {
        return ctx.fail(CliExit::Failure, QString::fromUtf8(e.what()).simplified());
    }
}
} // namespace

void addUserOption(CliOptions& options)
{
    options.add(QStringLiteral("user"), QStringLiteral("NAME"),
                QStringLiteral("the user the log entries name, up to 20 characters (the operating-system "
                               "user)"));
}

namespace {
// The --user name, or nullopt after saying why it cannot be used.
std::optional<QString> logUser(CliContext& ctx, const CliOptions& options)
{
    constexpr int kLogUserLength = 20; // SysLog.LogUser
    if (options.isSet(QStringLiteral("user"))) {
        const QString name = options.value(QStringLiteral("user")).trimmed();
        if (name.isEmpty() || name.size() > kLogUserLength) {
            ctx.fail(CliExit::Usage, QStringLiteral("--user needs a name of 1 to %1 characters, not \"%2\"")
                                         .arg(kLogUserLength)
                                         .arg(options.value(QStringLiteral("user"))));
            return std::nullopt;
        }
        return name;
    }
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"})
        if (const QString name = qEnvironmentVariable(variable).trimmed(); !name.isEmpty())
            return name.left(kLogUserLength);
    return QStringLiteral("brinvolt-cli");
}
} // namespace

std::unique_ptr<Books> openBooks(CliContext& ctx, const CliOptions& options, bool yes)
{
    const auto user = logUser(ctx, options);
    if (!user)
        return nullptr;
    const auto url = ctx.requireUrl();
    if (!url)
        return nullptr;
    auto books = std::make_unique<Books>(ctx.err, yes, *user);
    openExisting(books->dm, *url);
    return books;
}

std::optional<DbUrl> CliContext::requireUrl()
{
    if (!url)
        err << "brinvolt-cli: no database given: use --db sqlite:PATH or --db "
               "postgresql://user@host:port/Dravik, or choose one in the program first"
            << Qt::endl;
    return url;
}

ConnectOptions toolConnectOptions()
{
    ConnectOptions o;
    bool ok = false;
    const int secs = qEnvironmentVariableIntValue("BRINVOLT_STATEMENT_TIMEOUT", &ok);
    o.statementTimeoutSecs = ok && secs >= 0 ? secs : 600;
    o.keepaliveIdleSecs = 60;
    return o;
}

bool CliContext::connect(TDM& dm, Access access)
{
    auto database = requireUrl();
    if (!database)
        return false;
    // A command that only reads opens a copy on a read-only share or a backup as it is.
    database->options.readOnly = access == Access::ReadOnly;
    if (access == Access::Books)
        openExisting(dm, *database);
    else
        dm.connectTo(*database);
    // A command that only reads changes nothing, so a file or database
    // without this program's tables is told as such, not as a missing table.
    if (access == Access::ReadOnly && !dm.DBConnect().tableExists(QStringLiteral("System")))
        throw DbError(QStringLiteral("%1 holds no database of this program (brinvolt-cli init prepares one)")
                          .arg(database->display()));
    return true;
}

std::optional<int> CliContext::readFile(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CliExit::Failure, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    text = QString::fromUtf8(file.readAll());
    return std::nullopt;
}

int CliContext::fail(int code, const QString& text)
{
    err << "brinvolt-cli: " << command << ": " << DbUrl::redacted(text) << Qt::endl;
    return code;
}

std::optional<int> CliContext::parse(CliOptions& options, int maxPositional)
{
    if (!options.parse(args))
        return fail(CliExit::Usage, options.error());
    if (options.helpAsked()) {
        options.printHelp(out);
        return CliExit::Done;
    }
    if (options.positional().size() > maxPositional)
        return fail(CliExit::Usage,
                    QStringLiteral("unexpected argument ") + options.positional().value(maxPositional));
    return std::nullopt;
}

int runCli(const QStringList& args, QTextStream& out, QTextStream& err, ConnectionStore* store)
{
    CliOptions global(QString(), QStringLiteral("COMMAND"), QString());
    global.add(QStringLiteral("db"), QStringLiteral("URL"), QStringLiteral("the database"));
    global.flag(QStringLiteral("version"), QStringLiteral("print the version"));
    global.stopAtCommand();
    if (!global.parse(args)) {
        err << "brinvolt-cli: " << global.error() << Qt::endl;
        return CliExit::Usage;
    }
    if (global.helpAsked()) {
        usage(out);
        return CliExit::Done;
    }
    if (global.isSet(QStringLiteral("version"))) {
        out << "brinvolt-cli " << BRINVOLT_VERSION << Qt::endl;
        return CliExit::Done;
    }
    const QStringList rest = global.positional();
    if (rest.isEmpty()) {
        usage(err);
        return CliExit::Usage;
    }
    const CliCommand* command = findCommand(rest.first());
    if (!command) {
        err << "brinvolt-cli: unknown command " << rest.first() << " (see brinvolt-cli help)" << Qt::endl;
        return CliExit::Usage;
    }
    std::optional<DbUrl> url;
    if (global.isSet(QStringLiteral("db"))) {
        QString why;
        url = DbUrl::parse(global.value(QStringLiteral("db")), &why);
        if (!url) {
            err << "brinvolt-cli: " << why << Qt::endl;
            return CliExit::Usage;
        }
    } else if (command->name != u"help") {
        if (const auto code = readStoredUrl(store, url, err))
            return *code;
    }
    if (url)
        url->options = toolConnectOptions();
    ConsoleNotifier notifier(err);
    CliContext ctx{command->name, rest.mid(1), url, out, err, notifier, store};
    const DriverNoiseFilter quiet;
    return runCommand(*command, ctx);
}
