#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/ConnectionStore.h"
#include "data/TDM.h"
#include "demo/DemoGenerator.h"

#include <QElapsedTimer>

namespace {
struct IntOption {
    const char* name;
    int DemoOptions::*target;
    qint64 lo, hi;
    const char* description;
};

const IntOption kIntOptions[] = {
    {"days", &DemoOptions::days, 1, 3660, "trading days of history, ending on the end date (90)"},
    {"invoices-per-day", &DemoOptions::invoicesPerDay, 1, 5000, "sales invoices of an average day"},
    {"items", &DemoOptions::items, DemoOptions::kMinItems, DemoOptions::kMaxItems, "items on file"},
    {"logged-in", &DemoOptions::stationsLoggedIn, 0, 4,
     "stations left logged in on the current trading date"},
    {"open-tables", &DemoOptions::openTables, 0, 40, "tables left open on the current trading date"},
    {"not-cashed-up", &DemoOptions::waitersNotCashedUp, 0, 10, "waiters left with sales and no cash-up"},
};

void declareOptions(CliOptions& o)
{
    o.add(QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("the random seed, 0 or more (1)"));
    for (const IntOption& i : kIntOptions)
        o.add(QString::fromLatin1(i.name), QStringLiteral("N"), QString::fromLatin1(i.description));
    o.add(QStringLiteral("end-date"), QStringLiteral("yyyy-MM-dd"),
          QStringLiteral("the last trading day (yesterday)"));
    o.flag(QStringLiteral("force"), QStringLiteral("replace the data of a database in use"));
}

// The options' values; returns the problem as one line, or empty.
QString readDemoOptions(const CliOptions& o, DemoOptions& d)
{
    bool ok = true;
    if (o.isSet(QStringLiteral("seed"))) {
        d.seed = o.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            return QStringLiteral("--seed needs a whole number of 0 or more, not \"%1\"")
                .arg(o.value(QStringLiteral("seed")));
    }
    for (const IntOption& i : kIntOptions) {
        const QString name = QString::fromLatin1(i.name);
        if (!o.isSet(name))
            continue;
        const QString text = o.value(name);
        const qint64 v = text.toLongLong(&ok);
        if (!ok || v < i.lo || v > i.hi)
            return QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                .arg(name)
                .arg(i.lo)
                .arg(i.hi)
                .arg(text);
        d.*i.target = int(v);
    }
    if (o.isSet(QStringLiteral("end-date"))) {
        d.endDate = QDate::fromString(o.value(QStringLiteral("end-date")), u"yyyy-MM-dd");
        if (!d.endDate.isValid())
            return QStringLiteral("--end-date needs a date written yyyy-MM-dd, not \"%1\"")
                .arg(o.value(QStringLiteral("end-date")));
    }
    d.force = o.isSet(QStringLiteral("force"));
    return d.problem();
}
} // namespace

int demoCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("demo"), {},
        QStringLiteral("Creates and upgrades the database like init, then writes a demo shop and "
                       "its trading history. The same seed and options give the same rows on "
                       "every engine."));
    declareOptions(options);
    if (const auto code = ctx.parse(options))
        return *code;
    DemoOptions demo;
    if (const QString problem = readDemoOptions(options, demo); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    const auto url = ctx.requireUrl();
    if (!url)
        return CliExit::Usage;
    TDM dm(ctx.notifier);
    openUpToDate(dm, *url);
    QElapsedTimer timer;
    timer.start();
    DemoGenerator generator(dm.DBConnect(), demo);
    try {
        generator.run();
    } catch (const DemoError& e) {
        // A database in use is kept unless --force says otherwise.
        return ctx.fail(CliExit::Refused, e.text());
    }
    const QDate last = demo.lastTradingDay();
    ctx.out << "demo shop written: " << demo.days << " trading days from "
            << last.addDays(1 - demo.days).toString(u"yyyy-MM-dd") << " to " << last.toString(u"yyyy-MM-dd")
            << ", " << generator.rowsWritten() << " rows in "
            << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    return CliExit::Done;
}
