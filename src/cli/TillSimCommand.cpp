/*
 * Runs the till-sim command. It reads the numeric options into TillSimOptions, gets the database
 * URL and runs TillSimulator with them. It then prints the written, refused and retried sales and
 * the elapsed time. A DemoError gives the Refused exit, and any sale refused in the end gives
 * Failure after the summary is printed.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "demo/DemoGenerator.h"
#include "demo/TillSimulator.h"

#include <cmath>

namespace {
void declareOptions(CliOptions& o)
{
    o.add(QStringLiteral("stations"), QStringLiteral("N"),
          QStringLiteral("tills trading at once, each on its own connection, 1 to %1 (1)")
              .arg(TillSimOptions::kMaxStations));
    o.add(QStringLiteral("rate"), QStringLiteral("R"),
          QStringLiteral("sales a second of each till, more than 0, up to %1 (1)")
              .arg(TillSimOptions::kMaxRate));
    o.add(QStringLiteral("seconds"), QStringLiteral("S"), QStringLiteral("how long the tills trade (10)"));
    o.add(QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("the random seed of the sales (1)"));
    for (const char* line :
         {"The database must hold a demo shop (brinvolt-cli demo): the tills sell its items at the prices on",
          "file, on the current trading date, numbered from the tills' invoice counter. Each sale (invoice,",
          "lines and tenders) is one transaction; a sale the database refuses is tried again up to five",
          "times. Exit code 1 when any sale was refused in the end."})
        o.note(QString::fromLatin1(line));
}

// A number option's value, or the problem as one line.
QString readNumber(const CliOptions& o, const QString& name, double& target)
{
    // An option that is not given leaves target as it was, so TillSimOptions' own defaults stand.
    if (!o.isSet(name))
        return {};
    bool ok = false;
    const double v = o.value(name).toDouble(&ok);
    // Infinite and NaN results are refused along with text that is not a number.
    if (!ok || !std::isfinite(v))
        return QStringLiteral("--%1 needs a number, not \"%2\"").arg(name, o.value(name));
    target = v;
    return {};
}

QString readOptions(const CliOptions& o, TillSimOptions& sim)
{
    // The default run length is set here, so --seconds overrides 10.
    sim.seconds = 10;
    // Stations are read as a double so a fraction can be reported: "2.5" fails the whole-number
    // test, and "0" is below 1. Without --stations the default from TillSimOptions is checked.
    double stations = sim.stations;
    for (const auto& [name, target] :
         {std::pair{QStringLiteral("stations"), &stations}, std::pair{QStringLiteral("rate"), &sim.rate},
          std::pair{QStringLiteral("seconds"), &sim.seconds}})
        if (const QString why = readNumber(o, name, *target); !why.isEmpty())
            return why;
    if (stations != std::floor(stations) || stations < 1 || stations > TillSimOptions::kMaxStations)
        return QStringLiteral("--stations needs a whole number from 1 to %1, not \"%2\"")
            .arg(TillSimOptions::kMaxStations)
            .arg(o.value(QStringLiteral("stations")));
    sim.stations = int(stations);
    if (o.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // toULongLong refuses negative numbers and non-digits.
        sim.seed = o.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            return QStringLiteral("--seed needs a whole number of 0 or more, not \"%1\"")
                .arg(o.value(QStringLiteral("seed")));
    }
    // sim.problem() gives the last word on the combined values; an empty result lets the run
    // start.
    return sim.problem();
}
} // namespace

int tillSimCommand(CliContext& ctx)
{
    CliOptions options(QStringLiteral("till-sim"), {},
                       QStringLiteral("Simulates tills selling on the database while other work goes on, and "
                                      "says how many sales were written and refused."));
    declareOptions(options);
    if (const auto code = ctx.parse(options))
        return *code;
    TillSimOptions sim;
    if (const QString why = readOptions(options, sim); !why.isEmpty())
        return ctx.fail(CliExit::Usage, why);
    const auto url = ctx.requireUrl();
    // requireUrl gives nullopt when no database URL is available; the command then ends with
    // Usage.
    if (!url)
        return CliExit::Usage;
    TillSimResult result;
    try {
        result = TillSimulator(*url, sim).run();
    } catch (const DemoError& e) {
        return ctx.fail(CliExit::Refused, e.text());
    }
    // The elapsed time is shown with one decimal, e.g. 2.345 s as "2.3 s".
    ctx.out << "till-sim: " << result.written << " of " << result.attempted << " sales written, "
            << result.refused << " refused (" << result.retries << " retried), "
            << QString::number(result.elapsed, 'f', 1) << " s" << Qt::endl;
    // The summary is printed before this check, so the counts are shown even when the exit is
    // Failure.
    if (result.refused > 0)
        return ctx.fail(CliExit::Failure, QStringLiteral("%1 sales were refused; the last refusal: %2")
                                              .arg(result.refused)
                                              .arg(result.lastError.simplified()));
    return CliExit::Done;
}
