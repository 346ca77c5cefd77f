/*
 * Parses the trading-date command's one optional date, then either prints the date stored in the
 * System table or saves the given date through TradingDate. Every check on the date and on --yes
 * runs before the books are opened, so a usage mistake exits without touching the database.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/Values.h"
#include "dayend/TradingDate.h"

#include <QDate>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

int tradingDateCommand(CliContext& ctx)
{
    CliOptions options(QStringLiteral("trading-date"), QStringLiteral("[yyyy-MM-dd]"),
                       QStringLiteral("Prints the trading date the tills sell on, or sets it as \"Update "
                                      "Trading Date\" does."));
    options.flag(QStringLiteral("yes"),
                 QStringLiteral("set a date other than today (invalid or incorrect trading dates may cause "
                                "unpredictable statistics)"));
    addUserOption(options);
    // A returned code means parsing already ended the command, and that code becomes the exit
    // code.
    if (const auto code = ctx.parse(options, 1))
        return *code;
    const QStringList dates = options.positional();
    const bool yes = options.isSet(QStringLiteral("yes"));
    // With no argument, chosen stays a null date, and later tests of isValid() treat that as the
    // request to print. Day 31 of a 30-day month parses to an invalid date and is rejected below.
    const QDate chosen = dates.isEmpty() ? QDate() : QDate::fromString(dates.first(), kDateFormat);
    if (!dates.isEmpty() && !chosen.isValid())
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("the date is written yyyy-MM-dd, not \"%1\"").arg(dates.first()));
    if (dates.isEmpty() && yes)
        return ctx.fail(CliExit::Usage, QStringLiteral("--yes goes with the date to set"));
    // Only a date other than today's clock needs --yes; today's date is set without it.
    if (chosen.isValid() && chosen != QDate::currentDate() && !yes)
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("%1 is not today: an invalid or incorrect trading date "
                                       "may cause unpredictable statistics; set it with --yes")
                            .arg(dates.first()));
    const auto books = openBooks(ctx, options, yes);
    if (!books)
        return CliExit::Usage;
    // No date was given, so the stored trading date is printed instead of set.
    if (!chosen.isValid()) {
        const QDate stored = Values::toDate(
            books->dm.DBConnect().scalar(QStringLiteral("select TradeDate from System limit 1")));
        // A stored value that gives no valid date counts as a failure rather than printing an
        // empty line.
        if (!stored.isValid())
            return ctx.fail(CliExit::Failure, QStringLiteral("no trading date is set"));
        ctx.out << stored.toString(kDateFormat) << Qt::endl;
        return CliExit::Done;
    }
    TradingDate logic(books->dm, books->notifier, books->user);
    // A refused save exits with Refused, and nothing is printed here.
    if (!logic.save(chosen))
        return CliExit::Refused;
    ctx.out << "trading date set to " << chosen.toString(kDateFormat) << Qt::endl;
    return CliExit::Done;
}
