#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Notifier;
struct RenderedReport;

struct MailRecipient {
    QString name;
    QString address;
};

// The mail settings of the System row, and what an installation (or a test)
// may set beyond them.
struct MailSettings {
    QString host;         // System.SMTP
    QString user;         // System.MailUser: the account and the sender address
    QString password;     // System.MailPW; never logged or shown
    int port = 0;         // 0: by the host rule (465 for a "gmail" host, otherwise 25)
    int implicitTls = -1; // -1: by the host rule; 0: STARTTLS; 1: TLS from the first byte
    QString caFile;       // certificates to trust instead of the system's
};

// How the connection is made: a host whose name contains "gmail" (exactly,
// case-sensitive) gets port 465 with TLS from the first byte; any other port
// 25 with STARTTLS, which is required before the password is sent.
struct MailTransport {
    int port;
    bool implicitTls;
};
MailTransport mailTransport(const MailSettings& s);

class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList recipients; // addresses
    QString subject;
    QString body;
    QString attachmentPath;
    QString attachmentName;
};

// The report mail list from the run values ("Name <address>" or the address
// alone): the first ten entries, those without a name skipped.
QList<MailRecipient> parseMailList(const QStringList& entries);

// The message that mails a report: sender, recipients, subject, body lines.
MailMessage reportMail(const QString& title, const QString& businessName, const QString& sender,
                       const QList<MailRecipient>& recipients, const QString& attachmentPath);
// The message as sent (MIME, CR LF line ends, the attachment in base64).
QByteArray mimeMessage(const MailMessage& m);
// Sends through the SMTP server; throws MailError with the client's error text
// and, when the server refused, its last reply ("535 5.7.8 ...").
void sendMail(const MailSettings& settings, const MailMessage& message);

// Where a mailed report's PDF is written: <title with "_" for blanks>.pdf in
// `folder`; the recipients see that name.
QString reportMailPath(const QString& folder, const QString& title);

// The preview's e-mail button: writes the rendered report as
// <title with "_" for blanks>.pdf in `folder`, sends it to the mail list,
// deletes the file; on any failure shows the error notice and leaves the
// file. Returns true when the mail was sent.
bool mailReport(const RenderedReport& report, const QString& businessName, const MailSettings& settings,
                const QList<MailRecipient>& recipients, Notifier& notifier, const QString& folder);
// The same with the caller's PDF writer (a preview's pages).
bool mailReport(const QString& title, const std::function<void(const QString&)>& writePdf,
                const QString& businessName, const MailSettings& settings,
                const QList<MailRecipient>& recipients, Notifier& notifier, const QString& folder);
