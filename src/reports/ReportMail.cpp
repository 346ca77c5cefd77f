/*
 * Builds and sends the mail that carries a report as a PDF. parseMailList turns the run's mail
 * list into named recipients, reportMail fills a MailMessage from them, mimeMessage turns it into
 * one MIME byte block, and sendMail uploads that block through libcurl's SMTP client. mailReport
 * ties the steps together: it writes the PDF, shows the sending notice, sends, deletes the file on
 * success and shows the error notice on any failure. Nothing here keeps state between calls.
 */
#include "reports/ReportMail.h"

#include "data/Notifier.h"
#include "reports/Format.h"
#include "reports/ReportExport.h"

#include <curl/curl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

// The host rule sets the defaults, and explicit settings then override each part on its own. For
// example, host "smtp.gmail.com" with port 0 and implicitTls -1 gives 465 with implicit TLS, while
// port 587 with implicitTls 0 gives 587 with STARTTLS.
MailTransport mailTransport(const MailSettings& s)
{
    const bool gmail = s.host.contains(QStringLiteral("gmail"), Qt::CaseSensitive);
    MailTransport t{gmail ? 465 : 25, gmail};
    if (s.port > 0)
        t.port = s.port;
    if (s.implicitTls >= 0)
        t.implicitTls = s.implicitTls == 1;
    return t;
}

QList<MailRecipient> parseMailList(const QStringList& entries)
{
    // The greedy first group takes everything up to the last '<', so the name is the text before
    // the final bracketed part, and trailing blanks after '>' are allowed.
    static const QRegularExpression named(QStringLiteral("^(.*)<([^>]*)>\\s*$"));
    QList<MailRecipient> out;
    // Ten entries are taken before any is skipped, so a list whose first ten include unnamed
    // entries yields fewer than ten recipients.
    for (const QString& e : entries.mid(0, 10)) {
        const auto m = named.match(e);
        if (!m.hasMatch())
            continue; // the address alone: an entry without a name
        const QString name = m.captured(1).trimmed();
        // An entry such as " <addr>" matches the pattern but trims to an empty name, and is
        // dropped like an address alone.
        if (!name.isEmpty())
            out << MailRecipient{name, m.captured(2).trimmed()};
    }
    return out;
}

MailMessage reportMail(const QString& title, const QString& businessName, const QString& sender,
                       const QList<MailRecipient>& recipients, const QString& attachmentPath)
{
    MailMessage m;
    m.fromAddress = sender;
    m.fromName = QStringLiteral("Brinvolt POS System");
    QString recipientText;
    // The same ten-entry cap and the same skip of unnamed recipients apply here, so a list not
    // made by parseMailList is filtered the same way. Each kept recipient becomes one body line:
    // five blanks, the padded name, a tab, the address and CR LF.
    for (const MailRecipient& r : recipients.mid(0, 10)) {
        if (r.name.isEmpty())
            continue;
        m.recipients << r.address;
        recipientText += QStringLiteral("     ") + PadText(r.name, 20, QStringLiteral("R")) + u'\t' +
                         r.address + QStringLiteral("\r\n");
    }
    m.subject = businessName + QStringLiteral(": ") + title;
    const QStringList lines = {
        QStringLiteral("Dear User\r\n"),
        QStringLiteral("This is the email of a report from Brinvolt POS System. The report is as per the "
                       "attachment.\r\n"),
        QStringLiteral("The report has been sent to the following recipient(s): "),
        recipientText + QStringLiteral("\r\n"),
        QStringLiteral("Regards,\r\nBrinvolt POS"),
    };
    // Joining with CR LF adds a line break after every element, so the elements that already end
    // in CR LF are followed by a blank line.
    m.body = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    m.attachmentPath = attachmentPath;
    // Only the file name is sent, and it is the name the recipients see for the attachment.
    m.attachmentName = QFileInfo(attachmentPath).fileName();
    return m;
}

namespace {
// Printable ASCII, including an empty string, goes out as it is. Anything else becomes a MIME
// encoded word of base64 UTF-8, so non-ASCII names and subjects survive the header.
QByteArray encodedWord(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[\\x20-\\x7E]*$"));
    if (plain.match(text).hasMatch())
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Splits the base64 text into lines of at most 76 characters, each ending in CR LF. Empty input
// gives an empty result.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// Header values come from settings and the mail list: no line breaks may reach the header.
QByteArray headerSafe(const QByteArray& v)
{
    QByteArray out = v;
    out.replace('\r', ' ').replace('\n', ' ');
    return out;
}
} // namespace

QByteArray mimeMessage(const MailMessage& m)
{
    // The boundary contains '_', a character base64 never produces, so no encoded body or
    // attachment line can match it. The UUID makes it differ on every message.
    const QByteArray boundary = "=_brinvolt_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    out += "From: " + headerSafe(encodedWord(m.fromName) + " <" + m.fromAddress.toUtf8() + ">") + "\r\n";
    // The recipient addresses go into the header unencoded; only line breaks are removed.
    out += "To: " + headerSafe(m.recipients.join(QStringLiteral(", ")).toUtf8()) + "\r\n";
    out += "Subject: " + headerSafe(encodedWord(m.subject)) + "\r\n";
    // The C locale keeps the day and month names in English whatever the system locale is.
    out += "Date: " +
           QLocale::c()
               .toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"))
               .toLatin1() +
           "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.body.toUtf8());
    // The attachment part is added only when a path is given. An unreadable file throws before
    // anything is sent. The part is always labelled as a PDF.
    if (!m.attachmentPath.isEmpty()) {
        QFile f(m.attachmentPath);
        if (!f.open(QIODevice::ReadOnly))
            throw MailError("cannot read the attachment " + m.attachmentPath.toStdString());
        const QByteArray name = headerSafe(m.attachmentName.toUtf8());
        out += "--" + boundary + "\r\n";
        out += "Content-Type: application/pdf; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(f.readAll());
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

namespace {
// A read cursor over the finished message, which libcurl's read callback advances.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// Copies as much of the rest as fits in libcurl's buffer of size * count bytes. Returning 0 once
// pos reaches the end tells libcurl the upload is complete.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t n = qMin<size_t>(size * count, size_t(u->data.size() - u->pos));
    memcpy(buffer, u->data.constData() + u->pos, n);
    u->pos += qsizetype(n);
    return n;
}

// The server's last refusal (a 4xx or 5xx reply), kept from the client's
// trace. Only the server's replies are looked at: the commands sent carry
// the credentials.
int keepRefusal(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Only lines that came from the server and start with '4' or '5' are kept. Each one overwrites
    // the last, so the final refusal wins. Returning 0 lets the transfer go on.
    if (type != CURLINFO_HEADER_IN || size == 0 || (data[0] != '4' && data[0] != '5'))
        return 0;
    *static_cast<QByteArray*>(user) = QByteArray(data, qsizetype(size)).trimmed();
    return 0;
}

// Owns the easy handle and the recipient list.
struct CurlHandle {
    // curl_easy_init may return null; sendMail checks for that before any use. The destructor
    // frees the list and the handle on every exit, including when an exception is thrown.
    CURL* curl = curl_easy_init();
    curl_slist* rcpt = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(rcpt);
        if (curl)
            curl_easy_cleanup(curl);
    }
};
} // namespace

void sendMail(const MailSettings& s, const MailMessage& m)
{
    // Checked before the handle is made, so an empty list never opens a connection.
    if (m.recipients.isEmpty())
        throw MailError("no recipients: the report mail list is empty");
    const MailTransport t = mailTransport(s);
    CurlHandle h;
    if (!h.curl)
        throw MailError("the mail client cannot start");
    // The message is built before connecting, so a missing attachment fails without any network
    // traffic.
    Upload upload{mimeMessage(m)};
    // Zeroed, so error[0] shows whether libcurl wrote a message into it.
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray url = (t.implicitTls ? QByteArray("smtps://") : QByteArray("smtp://")) +
                           s.host.toUtf8() + ':' + QByteArray::number(t.port);
    // Addresses come from the settings and the mail list: nothing in them may end an SMTP command.
    const auto address = [](const QString& a) {
        QByteArray b = a.trimmed().toUtf8();
        b.replace('\r', "").replace('\n', "").replace('<', "").replace('>', "");
        return '<' + b + '>';
    };
    // The envelope sender is the login account, not the message's From name.
    const QByteArray from = address(s.user);
    for (const QString& r : m.recipients)
        h.rcpt = curl_slist_append(h.rcpt, address(r).constData());
    curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, error);
    // Credentials only over a checked TLS connection: STARTTLS is required on a plain port.
    curl_easy_setopt(h.curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(h.curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h.curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = s.caFile.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(h.curl, CURLOPT_CAINFO, ca.constData());
    const QByteArray user = s.user.toUtf8(), password = s.password.toUtf8();
    // With no user name set, no credentials are given and the server is used without logging in.
    if (!user.isEmpty()) {
        curl_easy_setopt(h.curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h.curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h.curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h.curl, CURLOPT_MAIL_RCPT, h.rcpt);
    curl_easy_setopt(h.curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h.curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h.curl, CURLOPT_UPLOAD, 1L);
    // At most 30 seconds to connect and 180 seconds for the whole send, attachment included.
    curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h.curl, CURLOPT_TIMEOUT, 180L);
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    QByteArray refusal;
    curl_easy_setopt(h.curl, CURLOPT_DEBUGFUNCTION, keepRefusal);
    curl_easy_setopt(h.curl, CURLOPT_DEBUGDATA, &refusal);
    curl_easy_setopt(h.curl, CURLOPT_VERBOSE, 1L); // feeds keepRefusal; prints nothing
    // Blocks the calling thread until the send has finished or failed.
    const CURLcode rc = curl_easy_perform(h.curl);
    if (rc == CURLE_OK)
        return;
    // libcurl's own message is preferred over the generic text for the code. The server's last
    // refusal, if one was seen, is appended on a single line.
    std::string text = error[0] ? error : curl_easy_strerror(rc);
    if (!refusal.isEmpty())
        text += " (the server said: " + refusal.replace('\r', ' ').replace('\n', ' ').toStdString() + ')';
    throw MailError(text);
}

QString reportMailPath(const QString& folder, const QString& title)
{
    // Only blanks are replaced: "Item Turnover" in folder F becomes F/Item_Turnover.pdf. Any other
    // character in the title stays in the file name.
    return QDir(folder).filePath(QString(title).replace(u' ', u'_') + QStringLiteral(".pdf"));
}

bool mailReport(const QString& reportTitle, const std::function<void(const QString&)>& writePdf,
                const QString& businessName, const MailSettings& settings,
                const QList<MailRecipient>& recipients, Notifier& notifier, const QString& folder)
{
    const QString path = reportMailPath(folder, reportTitle);
    // Records whether the sending notice is up, so that a failure closes it before showing the
    // error notice.
    bool noticeOpen = false;
    try {
        // The PDF is written first. If that fails, the error notice appears without the sending
        // notice ever having been shown.
        writePdf(path);
        const MailMessage m = reportMail(reportTitle, businessName, settings.user, recipients, path);
        notifier.ShowReportNotice(QStringLiteral("Sending mail ..."), NotifyKind::Information, -1);
        noticeOpen = true;
        sendMail(settings, m);
        // The file is deleted only after a successful send. Every failure path leaves it in the
        // folder.
        QFile::remove(path);
        notifier.CloseReportNotice();
        return true;
    } catch (const std::exception& e) {
        if (noticeOpen)
            notifier.CloseReportNotice();
        notifier.ShowReportNotice(
            QStringLiteral("Error sending mail\rPlease make sure you have internet connectivity\r\r") +
                QString::fromUtf8(e.what()),
            NotifyKind::Error, 0);
        return false;
    }
}

bool mailReport(const RenderedReport& report, const QString& businessName, const MailSettings& settings,
                const QList<MailRecipient>& recipients, Notifier& notifier, const QString& folder)
{
    // The lambda holds the report by reference; that is enough because the other overload calls it
    // only before it returns.
    return mailReport(
        report.title, [&report](const QString& path) { ReportExport::writePdf(report, path); }, businessName,
        settings, recipients, notifier, folder);
}
