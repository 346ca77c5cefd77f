#include "cli/Cli.h"
#include "data/ConnectionStore.h"
#include "data/TDM.h"
#include "demo/DemoGenerator.h"

#include <QElapsedTimer>

namespace {
// A whole number between lo and hi, or nullopt.
std::optional<qint64> wholeNumber(const QString& text, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Fills the options from the arguments; returns the problem as one line, or empty.
QString parseDemoArgs(const QStringList& args, DemoOptions& o)
{
    struct IntOption {
        const char* name;
        int* target;
        qint64 lo, hi;
    };
    const IntOption ints[] = {{"--days", &o.days, 1, 3660},
                              {"--invoices-per-day", &o.invoicesPerDay, 1, 5000},
                              {"--items", &o.items, DemoOptions::kMinItems, DemoOptions::kMaxItems},
                              {"--logged-in", &o.stationsLoggedIn, 0, 4},
                              {"--open-tables", &o.openTables, 0, 40},
                              {"--not-cashed-up", &o.waitersNotCashedUp, 0, 10}};
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i], value;
        const int eq = int(name.indexOf(u'='));
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        if (name == u"--force" && eq < 0) {
            o.force = true;
            continue;
        }
        if (eq < 0) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(name);
            value = args[++i];
        }
        if (name == u"--seed") {
            bool ok = false;
            o.seed = value.toULongLong(&ok);
            if (!ok)
                return QStringLiteral("--seed needs a whole number of 0 or more, not \"%1\"").arg(value);
            continue;
        }
        if (name == u"--end-date") {
            o.endDate = QDate::fromString(value, u"yyyy-MM-dd");
            if (!o.endDate.isValid())
                return QStringLiteral("--end-date needs a date written yyyy-MM-dd, not \"%1\"").arg(value);
            continue;
        }
        const auto opt = std::find_if(std::begin(ints), std::end(ints),
                                      [&](const IntOption& x) { return name == QLatin1String(x.name); });
        if (opt == std::end(ints))
            return QStringLiteral("unknown option %1").arg(name);
        const auto v = wholeNumber(value, opt->lo, opt->hi);
        if (!v)
            return QStringLiteral("%1 needs a whole number from %2 to %3, not \"%4\"")
                .arg(name)
                .arg(opt->lo)
                .arg(opt->hi)
                .arg(value);
        *opt->target = int(*v);
    }
    return o.problem();
}
} // namespace

int demoCommand(CliContext& ctx)
{
    DemoOptions options;
    const QString problem = parseDemoArgs(ctx.args, options);
    if (!problem.isEmpty()) {
        ctx.err << "brinvolt-cli: demo: " << problem << Qt::endl;
        return 2;
    }
    const auto url = ctx.requireUrl();
    if (!url)
        return 2;
    TDM dm(ctx.notifier);
    openUpToDate(dm, *url);
    QElapsedTimer timer;
    timer.start();
    DemoGenerator generator(dm.DBConnect(), options);
    try {
        generator.run();
    } catch (const DemoError& e) {
        ctx.err << "brinvolt-cli: demo: " << e.text() << Qt::endl;
        return 1;
    }
    const QDate last = options.lastTradingDay();
    ctx.out << "demo shop written: " << options.days << " trading days from "
            << last.addDays(1 - options.days).toString(u"yyyy-MM-dd") << " to "
            << last.toString(u"yyyy-MM-dd") << ", " << generator.rowsWritten() << " rows in "
            << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    return 0;
}
