/*
 * Runs the label command: it checks the item code, the copy count and the output choice, opens the
 * database read-only, reads the item's label and then either writes the printer's job bytes to a
 * file or prints them. Every option check comes before the connection, so a usage error never
 * opens the database. --printer and --out cannot be given together. Without either, the printer is
 * the one BarcodeLabel::labelPrinter reads from the database, and an empty name refuses the
 * command.
 */
#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/TDM.h"
#include "inventory/BarcodeLabel.h"

#include <QSaveFile>

namespace {
// The number of labels: a whole number the printer accepts, or nullopt.
std::optional<int> copiesOf(const QString& text)
{
    // toInt fails on empty or non-numeric text, which gives nullopt. So do 0 and anything above
    // kMaxCopies. For example "3" gives 3, "0" gives nullopt.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= BarcodeLabel::kMaxCopies ? std::optional<int>(n) : std::nullopt;
}

int writeJob(CliContext& ctx, const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open, a
    // short write or a failed commit leaves any existing file at path as it was.
    QSaveFile file(path);
    // Comparing the written count with bytes.size() treats a partial write as a failure, not only
    // an error return.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ctx.fail(CliExit::Failure,
                        QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return CliExit::Done;
}
} // namespace

// label CODE --copies N [--printer NAME | --out FILE]
int labelCommand(CliContext& ctx)
{
    CliOptions options(
        QStringLiteral("label"), QStringLiteral("CODE"),
        QStringLiteral("Prints barcode labels of a stock item on the label printer, as the stock "
                       "list's \"Print Barcode Label\" does, or writes the printer's job to a "
                       "file."));
    options.add(QStringLiteral("copies"), QStringLiteral("N"),
                QStringLiteral("the number of labels, 1 to %1").arg(BarcodeLabel::kMaxCopies));
    options.add(
        QStringLiteral("printer"), QStringLiteral("NAME"),
        QStringLiteral("the printer's name in the spooler (the label printer set up on the Parameters "
                       "page)"));
    options.add(QStringLiteral("out"), QStringLiteral("FILE"),
                QStringLiteral("write the job's bytes (EPL2) to FILE instead of printing"));
    if (const auto code = ctx.parse(options, 1))
        return *code;
    // Exactly one positional argument, the item's code, is accepted; none or several is a usage
    // error.
    if (options.positional().size() != 1)
        return ctx.fail(CliExit::Usage, QStringLiteral("the item's CODE is needed"));
    const auto copies = copiesOf(options.value(QStringLiteral("copies")));
    if (!copies)
        return ctx.fail(
            CliExit::Usage,
            QStringLiteral("--copies takes a number of labels from 1 to %1").arg(BarcodeLabel::kMaxCopies));
    const bool toFile = options.isSet(QStringLiteral("out"));
    // The two outputs exclude each other; the check runs before connecting.
    if (toFile && options.isSet(QStringLiteral("printer")))
        return ctx.fail(CliExit::Usage, QStringLiteral("--printer and --out do not go together"));

    TDM dm(ctx.notifier);
    if (!ctx.connect(dm, CliContext::Access::ReadOnly))
        return CliExit::Usage;
    Database& db = dm.DBConnect();
    const QString code = options.positional().first();
    const auto label = BarcodeLabel::readLabel(db, code);
    if (!label)
        return ctx.fail(CliExit::Failure, QStringLiteral("no stock item has the code %1").arg(code));
    // The file output returns before any printer is looked up, so --out works even when no label
    // printer is set up.
    if (toFile)
        return writeJob(ctx, options.value(QStringLiteral("out")), BarcodeLabel::jobBytes(*label, *copies));

    const QString printer = options.isSet(QStringLiteral("printer"))
                                ? options.value(QStringLiteral("printer"))
                                : BarcodeLabel::labelPrinter(db);
    // An empty name, whether given with --printer or read from the database, refuses the command
    // rather than failing it.
    if (printer.isEmpty())
        return ctx.fail(CliExit::Refused, QStringLiteral("No BarCode printer has been setup"));
    QString error;
    if (!BarcodeLabel::print(printer, *label, *copies, &error))
        return ctx.fail(CliExit::Failure, QStringLiteral("the labels were not printed: %1").arg(error));
    // Picks singular or plural from the count, e.g. "1 label of X sent to P" or "4 labels of X
    // sent to P".
    ctx.out << *copies << (*copies == 1 ? " label" : " labels") << " of " << code << " sent to " << printer
            << Qt::endl;
    return CliExit::Done;
}
