/*
 * Builds a demo shop and its trading history in a database. The options are checked into
 * DemoOptions, and the schema is created and upgraded through openUpToDate before DemoGenerator
 * runs. Afterwards a summary of the period, the rows and the time taken is printed, and with
 * --store-connection the URL is saved where the program keeps its connection. The kIntOptions
 * table drives both the declaring and the reading of the whole-number options through member
 * pointers.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/ConnectionStore.h"
#include "data/TDM.h"
#include "demo/DemoGenerator.h"

#include <QElapsedTimer>

namespace {
// One whole-number option: target points at the DemoOptions member it fills, and lo and hi are the
// inclusive range readDemoOptions enforces.
struct IntOption {
    const char* name;
    int DemoOptions::*target;
    qint64 lo, hi;
    const char* description;
};

// The ranges are checked before the values reach DemoOptions; the items range is taken from
// DemoOptions' own limits.
const IntOption kIntOptions[] = {
    {"days", &DemoOptions::days, 1, 3660, "trading days, the last one on the end date (90)"},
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
          QStringLiteral("the last closed trading day, from 2000-01-01 to a year from today (none: today, "
                         "open)"));
    o.flag(QStringLiteral("force"), QStringLiteral("replace the data of a database in use"));
    o.flag(QStringLiteral("store-connection"),
           QStringLiteral("when the program has no connection stored, store this database as its "
                          "connection (a stored one is kept)"));
    // Each line of the note is added separately, in this order.
    for (const char* line :
         {"Without --end-date the period ends today, the current trading date, not closed yet: it holds",
          "the day's sales up to the time of generation, its waiters cashed up, so that today's reports",
          "and the day end have something to show (early in the morning, when fewer than ten of the day's",
          "sales would be there, its first ten are stamped up to that time). The rows then depend on the",
          "date, and on the time only through which of today's sales are included. With --end-date every",
          "day is closed and the current trading date is the day after it."})
        o.note(QString::fromLatin1(line));
}

// The options' values; returns the problem as one line, or empty.
QString readDemoOptions(const CliOptions& o, DemoOptions& d)
{
    // ok is shared; every conversion below overwrites it before it is tested.
    bool ok = true;
    if (o.isSet(QStringLiteral("seed"))) {
        // Read as unsigned, so a negative seed fails the conversion.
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
        // Read as 64-bit and range-checked before narrowing to int, so text such as 99999999999 is
        // refused rather than wrapped.
        const qint64 v = text.toLongLong(&ok);
        if (!ok || v < i.lo || v > i.hi)
            return QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                .arg(name)
                .arg(i.lo)
                .arg(i.hi)
                .arg(text);
        // Stores through the member pointer, e.g. --days 30 sets demo.days to 30.
        d.*i.target = int(v);
    }
    if (o.isSet(QStringLiteral("end-date"))) {
        d.endDate = QDate::fromString(o.value(QStringLiteral("end-date")), u"yyyy-MM-dd");
        if (!d.endDate.isValid())
            return QStringLiteral("--end-date needs a date written yyyy-MM-dd, not \"%1\"")
                .arg(o.value(QStringLiteral("end-date")));
    }
    d.force = o.isSet(QStringLiteral("force"));
    // The per-field checks have passed here; DemoOptions::problem supplies the final result, empty
    // when there is no problem.
    return d.problem();
}

// Lets the program open the demo without asking for a server: stored as the
// program stores a chosen server, and only when it has none (a stored
// connection is the user's choice and stays).
void storeConnection(CliContext& ctx, const DbUrl& url)
{
    ConnectionStore userStore;
    // The context's store is used when it has one; otherwise a local ConnectionStore is used.
    ConnectionStore& store = ctx.store ? *ctx.store : userStore;
    store.ReadConnectionString();
    // A non-empty stored connection is never overwritten; it is parsed only to show it, and "(not
    // readable)" is shown when parsing fails.
    if (!store.connectionString().isEmpty()) {
        const auto stored = DbUrl::parse(store.connectionString());
        ctx.out << "the program's stored connection is kept: "
                << (stored ? stored->display() : QStringLiteral("(not readable)")) << Qt::endl;
        return;
    }
    // The text from toString(true) is what the store writes.
    store.setConnectionString(url.toString(true));
    store.WriteConnectionString();
    ctx.out << "connection stored: the program opens " << url.display() << Qt::endl;
}
} // namespace

int demoCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("demo"), {},
        QStringLiteral("Creates and upgrades the database like init, then writes a demo shop and "
                       "its trading history. With --end-date the same seed and options give the "
                       "same rows on every engine."));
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
    // The timer starts after the schema is opened, so the printed seconds cover generation only.
    QElapsedTimer timer;
    timer.start();
    DemoGenerator generator(dm.DBConnect(), demo);
    // Only DemoError is turned into the Refused exit; the message comes from the error's text.
    try {
        generator.run();
    } catch (const DemoError& e) {
        // A database in use is kept unless --force says otherwise.
        return ctx.fail(CliExit::Refused, e.text());
    }
    const DemoPeriod period = generator.period();
    // When salesUntil is valid the period ends on the open trading date; otherwise it ends on the
    // last closed day.
    const QDate last = period.salesUntil.isValid() ? period.trading : period.lastClosed;
    ctx.out << "demo shop written: " << demo.days << " trading days from "
            << period.first.toString(u"yyyy-MM-dd") << " to " << last.toString(u"yyyy-MM-dd");
    if (period.salesUntil.isValid())
        ctx.out << " (the current trading date, with its sales up to " << period.salesUntil.toString(u"HH:mm")
                << ")";
    ctx.out << ", " << generator.rowsWritten() << " rows in "
            << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    // The connection is stored only after the generation has succeeded.
    if (options.isSet(QStringLiteral("store-connection")))
        storeConnection(ctx, *url);
    return CliExit::Done;
}
