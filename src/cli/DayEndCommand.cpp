/*
 * Runs the day end from the command line and prints the stored day-end report on stdout. The
 * command parses its options and insists on --yes. It then opens the books with the user option
 * and runs DayEnd. The printed lines are read back from the database through DayReportStore, by
 * what storedReport() returns, and not taken from the run itself.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "dayend/DayEnd.h"
#include "dayend/DayReportStore.h"

int dayEndCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("dayend"), {},
        QStringLiteral(
            "Runs the day end as the program's Day End does: the audit of stations, open tables "
            "and waiters, the reset and the roll-over of the trading date, and the day-end report, "
            "which it prints on stdout."));
    options.flag(QStringLiteral("yes"),
                 QStringLiteral("answer Yes to the day end's two questions (required)"));
    addUserOption(options);
    options.note(
        QStringLiteral("Messages go to stderr. Exit codes: 0 done, 1 failed (or the report was not "
                       "stored), 2 bad usage or no --yes, 3 refused by the audit (nothing changed)."));
    if (const auto code = ctx.parse(options))
        return *code;
    // Without --yes the command stops with the Usage exit before anything is opened, so nothing is
    // changed.
    if (!options.isSet(QStringLiteral("yes")))
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("the day end closes the trading day and cannot be undone: "
                                       "run it with --yes"));
    const auto books = openBooks(ctx, options, true);
    if (!books)
        return CliExit::Usage;
    DayEnd dayEnd(books->dm, books->notifier, books->user);
    // Any outcome other than Completed returns Refused without a message of its own here.
    if (dayEnd.run() != DayEnd::Outcome::Completed)
        return CliExit::Refused;
    if (!dayEnd.storedReport())
        return ctx.fail(CliExit::Failure,
                        QStringLiteral("the day end completed, but its report was not stored"));
    // The report is fetched again by what storedReport() returns, so the lines printed are the
    // ones held in the database.
    for (const QString& line : DayReportStore(books->dm.DBConnect()).lines(dayEnd.storedReport()))
        ctx.out << line << "\n";
    ctx.out.flush();
    return CliExit::Done;
}
