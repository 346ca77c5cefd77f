#include "cli/Cli.h"

#include "cli/ConsoleNotifier.h"
#include "data/ConnectionStore.h"
#include "data/DbError.h"

#include <exception>

namespace {
const std::vector<CliCommand>& commands()
{
    static const std::vector<CliCommand> all = {
        {QStringLiteral("init"),
         QStringLiteral("create the database if needed, bring the schema up to date, "
                        "insert the defaults and list the tables"),
         initCommand},
        {QStringLiteral("report"),
         QStringLiteral("print a report to PDF, workbook or CSV (report --list lists them)"), reportCommand},
        {QStringLiteral("demo"),
         QStringLiteral("fill a database that holds no data with a demo shop and its trading history "
                        "([--seed N] [--days N] [--invoices-per-day N] [--items N] "
                        "[--end-date yyyy-MM-dd] [--force] [--logged-in N] [--open-tables N] "
                        "[--not-cashed-up N])"),
         demoCommand},
    };
    return all;
}

void usage(QTextStream& s)
{
    s << "usage: brinvolt-cli [--db URL] COMMAND [options]\n"
         "  URL: sqlite:PATH or postgresql://user[:password]@host:port/Dravik\n"
         "  without --db the connection stored by the program is used\n"
         "commands:\n";
    for (const auto& c : commands())
        s << "  " << c.name << "  " << c.summary << "\n";
    s.flush();
}
} // namespace

std::optional<DbUrl> CliContext::requireUrl()
{
    if (!url)
        err << "brinvolt-cli: no database given: use --db sqlite:PATH or --db "
               "postgresql://user@host:port/Dravik, or choose one in the program first"
            << Qt::endl;
    return url;
}

int runCli(const QStringList& argsIn, QTextStream& out, QTextStream& err, ConnectionStore* store)
{
    QStringList args = argsIn;
    std::optional<DbUrl> url;
    bool urlGiven = false;
    while (!args.isEmpty() && args.first().startsWith(u"--")) {
        const QString opt = args.takeFirst();
        if (opt == u"--help") {
            usage(out);
            return 0;
        }
        if (opt != u"--db" && !opt.startsWith(u"--db=")) {
            err << "brinvolt-cli: unknown option " << opt << Qt::endl;
            return 2;
        }
        QString text;
        if (opt.startsWith(u"--db="))
            text = opt.mid(5);
        else if (!args.isEmpty())
            text = args.takeFirst();
        QString why;
        url = DbUrl::parse(text, &why);
        if (!url) {
            err << "brinvolt-cli: " << why << Qt::endl;
            return 2;
        }
        urlGiven = true;
    }
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    const auto it = std::find_if(commands().begin(), commands().end(),
                                 [&](const CliCommand& c) { return c.name == name; });
    if (it == commands().end()) {
        err << "brinvolt-cli: unknown command " << name << Qt::endl;
        return 2;
    }
    if (!urlGiven) {
        ConnectionStore defaultStore;
        ConnectionStore& s = store ? *store : defaultStore;
        s.ReadConnectionString();
        if (!s.connectionString().isEmpty()) {
            QString why;
            url = DbUrl::parse(s.connectionString(), &why);
            if (!url) {
                err << "brinvolt-cli: the stored connection is not usable: " << why << Qt::endl;
                return 2;
            }
        }
    }
    ConsoleNotifier notifier(err);
    CliContext ctx{args, url, out, err, notifier};
    try {
        return it->run(ctx);
    } catch (const DbError& e) {
        err << "brinvolt-cli: " << e.message().simplified() << Qt::endl;
    } catch (const std::exception& e) {
        err << "brinvolt-cli: " << QString::fromUtf8(e.what()).simplified() << Qt::endl;
    }
    return 1;
}
