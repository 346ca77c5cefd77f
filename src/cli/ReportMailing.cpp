/*
 * Mails a report as a PDF for report --mail. First it declares the mail options. It then checks
 * them into recipients and transport settings before the database is opened. Next it takes the
 * SMTP host, user and password from the System table, and the recipients from the stored mail list
 * unless --mail-to gave some. Last, it writes the PDF into a temporary folder and sends it. The
 * calls must run in that order: m_settings gets the port, TLS mode and certificates in
 * readOptions, and the host, user and password in prepare.
 */
#include "cli/ReportMailing.h"

#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "data/Database.h"
#include "data/MailList.h"
#include "data/MailPassword.h"
#include "data/TextUtil.h"
#include "data/Values.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
const QString kMail = QStringLiteral("mail");
const QString kMailTo = QStringLiteral("mail-to");
const QString kPort = QStringLiteral("smtp-port");
const QString kTls = QStringLiteral("smtp-tls");
const QString kCa = QStringLiteral("smtp-ca");

// The body lists each recipient by name: an address given alone names itself.
std::optional<MailRecipient> recipient(const QString& given)
{
    static const QRegularExpression named(QStringLiteral("^(.*)<([^>]*)>\\s*$"));
    const auto m = named.match(given);
    MailRecipient r{m.hasMatch() ? m.captured(1).trimmed() : QString(),
                    (m.hasMatch() ? m.captured(2) : given).trimmed()};
    // A given text whose address fails InvalidEmail yields nullopt; the caller turns that into a
    // usage error.
    if (InvalidEmail(r.address))
        return std::nullopt;
    if (r.name.isEmpty())
        r.name = r.address;
    return r;
}

// The SMTP server's port, TLS mode and certificates beyond the host rule;
// the problem as one line, or empty.
QString readTransport(const CliOptions& o, MailSettings& s)
{
    if (o.isSet(kPort)) {
        bool ok = false;
        s.port = o.value(kPort).toInt(&ok);
        // The port must be a whole number from 1 to 65535; "0", "70000" or "abc" are refused. A
        // port that is not given keeps the settings' value.
        if (!ok || s.port < 1 || s.port > 65535)
            return QStringLiteral("--smtp-port: %1 is not a port").arg(o.value(kPort));
    }
    if (o.isSet(kTls)) {
        const QString mode = o.value(kTls);
        if (mode != u"starttls" && mode != u"implicit")
            return QStringLiteral("--smtp-tls: %1 is neither starttls nor implicit").arg(mode);
        // Only the two spellings are accepted; implicit gives 1 and starttls gives 0.
        s.implicitTls = mode == u"implicit" ? 1 : 0;
    }
    if (o.isSet(kCa))
        s.caFile = o.value(kCa);
    return {};
}
} // namespace

void ReportMailing::declareOptions(CliOptions& o)
{
    o.flag(kMail, QStringLiteral("mail the report as a PDF to the report mail list"));
    o.add(kMailTo, QStringLiteral("ADDRESS"),
          QStringLiteral("mail it to this address instead of the list (\"Name <address>\" too; repeat for "
                         "several, up to 10)"));
    o.add(kPort, QStringLiteral("PORT"),
          QStringLiteral("the SMTP server's port (465 for a gmail host, else 25)"));
    o.add(kTls, QStringLiteral("MODE"),
          QStringLiteral("starttls or implicit (TLS from the first byte; the default for a gmail host)"));
    o.add(kCa, QStringLiteral("FILE"),
          QStringLiteral("trust these certificates for the SMTP server (the system's)"));
    o.note(QStringLiteral(
        "--mail sends through the SMTP host, user and password of the program's mail settings (the password "
        "this user saved on the Parameters page), always over TLS with the server's certificate checked."));
}

std::optional<int> ReportMailing::readOptions(CliContext& ctx, const CliOptions& o)
{
    m_wanted = o.isSet(kMail);
    // Each of these options needs --mail; the first one found in this order is reported.
    for (const QString& name : {kMailTo, kPort, kTls, kCa})
        if (o.isSet(name) && !m_wanted)
            return ctx.fail(CliExit::Usage, QStringLiteral("--%1 needs --mail").arg(name));
    const QStringList to = o.values(kMailTo);
    // More than ten addresses are refused before any is checked.
    if (to.size() > 10)
        return ctx.fail(CliExit::Usage,
                        QStringLiteral("--mail-to: at most 10 recipients, not %1").arg(to.size()));
    // Every address is checked, and m_to keeps the given order; the first invalid one stops the
    // reading.
    for (const QString& given : to) {
        const auto r = recipient(given);
        if (!r)
            return ctx.fail(CliExit::Usage,
                            QStringLiteral("--mail-to: %1 is not an e-mail address").arg(given));
        m_to << *r;
    }
    if (const QString problem = readTransport(o, m_settings); !problem.isEmpty())
        return ctx.fail(CliExit::Usage, problem);
    return std::nullopt;
}

std::optional<int> ReportMailing::prepare(CliContext& ctx, Database& db)
{
    // Only the first row of System is read. With no row, the host, user and password are not set
    // here, and the host check below refuses.
    Database::Rows row = db.select(QStringLiteral("select SMTP, MailUser, MailPW from System"));
    if (row.next()) {
        m_settings.host = Values::toString(row.value(0));
        m_settings.user = Values::toString(row.value(1));
        m_settings.password = MailPassword::read(Values::toString(row.value(2)));
    }
    // --mail-to addresses replace the stored list entirely; they are not added to it.
    m_recipients = m_to.isEmpty() ? parseMailList(LoadMailArray(db)) : m_to;
    if (m_recipients.isEmpty())
        return ctx.fail(CliExit::Refused,
                        QStringLiteral("no recipients: the report mail list holds no recipient with a name "
                                       "(Parameters, E-Mail Send Setup); --mail-to names one"));
    // A host of only whitespace counts as not set.
    if (m_settings.host.trimmed().isEmpty())
        return ctx.fail(CliExit::Refused,
                        QStringLiteral("no SMTP host is set (Parameters, E-Mail Send Setup)"));
    return std::nullopt;
}

int ReportMailing::send(CliContext& ctx, const StreamedReport& report, const QString& businessName) const
{
    // The folder and the PDF in it are removed when folder goes out of scope, on every return
    // below.
    QTemporaryDir folder;
    if (!folder.isValid())
        return ctx.fail(CliExit::Failure,
                        QStringLiteral("no temporary folder for the PDF: ") + folder.errorString());
    const QString title = report.def.title;
    const QString path = reportMailPath(folder.path(), title);
    ReportExport::writePdf(report, path);
    const MailMessage message = reportMail(title, businessName, m_settings.user, m_recipients, path);
    try {
        // Only MailError becomes a Failure exit; other exceptions pass to the caller.
        sendMail(m_settings, message);
    } catch (const MailError& e) {
        return ctx.fail(CliExit::Failure,
                        QStringLiteral("the mail was not sent: ") + QString::fromUtf8(e.what()).simplified());
    }
    ctx.err << "mailed to " << message.recipients.join(QStringLiteral(", ")) << Qt::endl;
    return CliExit::Done;
}
