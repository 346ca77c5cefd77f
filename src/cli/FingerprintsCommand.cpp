/*
 * Runs check, info or pack on a fingerprint data file without a reader or a database.
 * fingerprintsCommand takes the subcommand's name off the arguments and looks it up in the
 * subcommands table. It then loads the file through loadStore and, only if the load succeeded,
 * runs the entry's afterLoad step. A successful info prints its listing; every other result prints
 * as a status line, and the exit code follows r.ok().
 */
#include "biometric/FpStore.h"
#include "cli/Cli.h"
#include "cli/CliOptions.h"

namespace {
const QString kSubcommands = QStringLiteral("check, info, pack");

// Reached when no subcommand name comes first. Unless parsing returns its own exit code, it ends
// with Usage.
int fingerprintsHelp(CliContext& ctx)
{
    CliOptions options(QStringLiteral("fingerprints"), QStringLiteral("check|info|pack FILE"),
                       QStringLiteral("Looks at and repairs the fingerprint data file the workstations share "
                                      "(FPRDAT.DAT in the fingerprint folder), without a reader or a "
                                      "database. fingerprints SUBCOMMAND --help tells more."));
    if (const auto code = ctx.parse(options, 2))
        return *code;
    return ctx.fail(CliExit::Usage, QStringLiteral("a subcommand is needed: ") + kSubcommands);
}

// "<code> <message>", the way the fingerprint component answers.
void printStatus(CliContext& ctx, const FpResult& r)
{
    ctx.out << r.status;
    if (!r.message.isEmpty())
        ctx.out << ' ' << r.message;
    ctx.out << '\n';
    ctx.out.flush();
}

// Loads the store on the file as the program does (creating, re-initialising
// or converting it); what the program would show in a box goes to stderr.
FpResult loadStore(CliContext& ctx, FpStore& store, const QString& file)
{
    // Status reports from the store are dropped, and error text goes to stderr on one line, with
    // newlines replaced by spaces and prefixed by the current command.
    store.hooks.onStatus = [](int, const QString&) {}; // the result is printed instead
    store.hooks.showError = [&ctx](const QString& text) {
        ctx.err << "brinvolt-cli: " << ctx.command << ": " << QString(text).replace(u'\n', u' ') << Qt::endl;
    };
    return store.load(file);
}

struct Subcommand {
    QString name;
    QString summary;
    // check has no afterLoad, so for it the load's result is the whole answer.
    std::function<FpResult(FpStore&)> afterLoad; // null: the load alone
};

const QList<Subcommand>& subcommands()
{
    // Built once on first use and shared by the lookup and the error message.
    static const QList<Subcommand> all = {
        {QStringLiteral("check"),
         QStringLiteral(
             "Loads the file as the program does: a missing file is created, one shorter than its "
             "header re-initialised and an older version converted (the old file kept as FILE.03.bck). "
             "Prints the status code and message; -1 is success."),
         nullptr},
        {QStringLiteral("info"),
         QStringLiteral(
             "Lists every record that is not free: its time of last change, A(ctive) or D(eleted), "
             "its user ids and the lengths of its templates."),
         [](FpStore& store) { return store.getInfo(); }},
        {QStringLiteral("pack"),
         QStringLiteral("Removes the free records (left by wiped users and moved records) from the file, "
                        "under the lock file; deleted records are kept."),
         [](FpStore& store) { return store.packDataFile(); }},
    };
    return all;
}
} // namespace

// fingerprints check|info|pack FILE
int fingerprintsCommand(CliContext& ctx)
{
    // No arguments, or an option such as --help in first place, goes to the general help.
    if (ctx.args.isEmpty() || ctx.args.first().startsWith(u'-'))
        return fingerprintsHelp(ctx);
    const QString name = ctx.args.takeFirst();
    const auto sub = std::find_if(subcommands().cbegin(), subcommands().cend(),
                                  [&](const Subcommand& s) { return s.name == name; });
    if (sub == subcommands().cend())
        return ctx.fail(CliExit::Usage, QStringLiteral("unknown subcommand %1 (%2)").arg(name, kSubcommands));
    // ctx.command is set before parsing, so the usage and the error hook name the subcommand.
    ctx.command = QStringLiteral("fingerprints ") + name;
    CliOptions options(ctx.command, QStringLiteral("FILE"), sub->summary);
    if (const auto code = ctx.parse(options, 1))
        return *code;
    if (options.positional().size() != 1)
        return ctx.fail(CliExit::Usage, QStringLiteral("one FILE is needed"));
    FpStore store;
    FpResult r = loadStore(ctx, store, options.positional().first());
    // A failed load skips afterLoad, and the load's own result is printed.
    if (r.ok() && sub->afterLoad)
        r = sub->afterLoad(store);
    // Only a successful info prints its message as a listing, with CRLF line ends turned into LF.
    if (r.ok() && name == u"info") {
        ctx.out << QString(r.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        ctx.out.flush();
    } else {
        printStatus(ctx, r);
    }
    return r.ok() ? CliExit::Done : CliExit::Failure;
}
