/*
 * Checks how a report is mailed: the host rule that picks the port and TLS mode, how a recipient
 * list is parsed, what text the message carries, and full sends of a small rendered report to a
 * local SMTP test server. The server records the login and the message it received as JSON that
 * the tests read back. ScriptedNotifier keeps every notice shown to the user, in order. Each send
 * is judged by that notice sequence, by whether the PDF written into a temporary folder is
 * removed, and by what reached the server.
 */
#include "reports/ReportEngine.h"
#include "reports/ReportMail.h"
#include "SmtpServer.h"
#include "support/ScriptedNotifier.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

namespace {
TEST(ReportMail, PortAndTlsFollowTheHostRule)
{
    // The cases show a case-sensitive match: a host holding lower-case "gmail" gets port 465 with
    // implicit TLS, while "smtp.Gmail.com", "GMAIL.COM" and other hosts get port 25 without it.
    struct Case {
        const char* host;
        int port;
        bool implicit;
    } cases[] = {{"smtp.gmail.com", 465, true},
                 {"smtp.Gmail.com", 25, false},
                 {"mail.example.com", 25, false},
                 {"gmail", 465, true},
                 {"GMAIL.COM", 25, false}};
    for (const auto& c : cases) {
        MailSettings s;
        s.host = QString::fromLatin1(c.host);
        const MailTransport t = mailTransport(s);
        EXPECT_EQ(t.port, c.port) << c.host;
        EXPECT_EQ(t.implicitTls, c.implicit) << c.host;
    }
}

TEST(ReportMail, MessageListsNamedRecipientsOfTheFirstTen)
{
    QStringList list = {QStringLiteral("Anna <anna@example.com>"), QStringLiteral("bare@example.com"),
                        QStringLiteral(" <noname@example.com>"),
                        QStringLiteral("A very long manager name <boss@example.com>")};
    for (int i = 0; i < 10; ++i)
        list << QStringLiteral("N%1 <n%1@example.com>").arg(i);
    const QList<MailRecipient> r = parseMailList(list);
    // The first ten entries are Anna, the bare address, the blank-named one, the manager and N0 to
    // N5. The bare address and the blank name are dropped, which leaves 8, and N6 to N9 are never
    // read.
    ASSERT_EQ(r.size(), 8); // ten entries looked at, two without a name
    // Only the first two parsed recipients, Anna and the manager, go into the message. The
    // recipients field holds bare addresses, while the body also lists names.
    const MailMessage m =
        reportMail(QStringLiteral("Item Turnover"), QStringLiteral("Corner Cafe"),
                   QStringLiteral("shop@example.com"), r.mid(0, 2), QStringLiteral("/tmp/Item_Turnover.pdf"));
    EXPECT_EQ(m.recipients, QStringList({"anna@example.com", "boss@example.com"}));
    EXPECT_EQ(m.subject, QStringLiteral("Corner Cafe: Item Turnover"));
    EXPECT_EQ(m.fromName, QStringLiteral("Brinvolt POS System"));
    // Each recipient line is five spaces, then the name left-aligned and padded to 20 characters
    // ("Anna" plus 16 spaces), then a tab and the address. The 24-character manager name is kept
    // whole rather than cut, and every line ends in CRLF.
    EXPECT_EQ(m.body, QStringLiteral(
                          "Dear User\r\n\r\n"
                          "This is the email of a report from Brinvolt POS System. The report is as per the "
                          "attachment.\r\n\r\n"
                          "The report has been sent to the following recipient(s): \r\n"
                          "     Anna                \tanna@example.com\r\n"
                          "     A very long manager name\tboss@example.com\r\n\r\n\r\n"
                          "Regards,\r\nBrinvolt POS\r\n"));
}

// Builds and renders a one-column report with a single "Tea" line. prepare must run on the result
// before render, and each call uses a fresh ReportState.
RenderedReport smallReport()
{
    ReportDef def;
    def.title = QStringLiteral("Item Turnover");
    def.businessName = QStringLiteral("Corner Cafe");
    def.columns = {ReportColumn::text(QStringLiteral("Desc"), QStringLiteral("Description"), 1)};
    ReportState state;
    const ReportResult result = ReportData::build(def, {QStringLiteral("Desc")}, {{QStringLiteral("Tea")}});
    ReportEngine engine(def, state);
    engine.prepare(result);
    return engine.render(result);
}

// Points the client at the loopback server's port, with the server's certificate as CA file so the
// TLS handshake can succeed. The int is the same 0/1 parameter that picks the server mode.
MailSettings settingsFor(const SmtpServer& server, int implicitTls)
{
    MailSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.user = QStringLiteral("shop@example.com");
    s.password = QStringLiteral("s3cret pass");
    s.port = server.port;
    s.implicitTls = implicitTls;
    s.caFile = server.cert();
    return s;
}

const QList<MailRecipient> kRecipients = {{QStringLiteral("Anna"), QStringLiteral("anna@example.com")},
                                          {QStringLiteral("Ben"), QStringLiteral("ben@example.com")}};

class ReportMailServer : public ::testing::TestWithParam<int> {};

TEST_P(ReportMailServer, SendsTheReportOverTls)
{
    // Parameter 1 runs both server and client with implicit TLS; 0 uses STARTTLS on both sides.
    SmtpServer server(GetParam() == 1 ? QStringLiteral("implicit") : QStringLiteral("starttls"));
    ASSERT_TRUE(server.ready);
    QTemporaryDir folder;
    ScriptedNotifier notifier;
    EXPECT_TRUE(mailReport(smallReport(), QStringLiteral("Corner Cafe"), settingsFor(server, GetParam()),
                           kRecipients, notifier, folder.path()));
    // A successful send shows a progress notice ("Sending mail ...", with -1 as buttons) and then
    // closes it, so exactly two notices are recorded.
    ASSERT_EQ(notifier.reportNotices.size(), 2);
    EXPECT_EQ(notifier.reportNotices.at(0).text, QStringLiteral("Sending mail ..."));
    EXPECT_EQ(notifier.reportNotices.at(0).buttons, -1);
    EXPECT_EQ(notifier.reportNotices.at(1).text, QStringLiteral("<closed>"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Item_Turnover.pdf"))))
        << "the attachment is deleted";

    const QJsonObject m = server.recorded(QStringLiteral("message.json"));
    // The envelope sender is the login user, while the header From pairs the fixed sender name
    // with that address.
    EXPECT_EQ(m.value("from").toString(), QStringLiteral("shop@example.com"));
    EXPECT_EQ(m.value("rcpt").toArray().toVariantList(),
              QVariantList({"anna@example.com", "ben@example.com"}));
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("Corner Cafe: Item Turnover"));
    EXPECT_EQ(m.value("header_from").toString(), QStringLiteral("Brinvolt POS System <shop@example.com>"));
    const QString body = m.value("body").toString();
    EXPECT_TRUE(body.startsWith(
        QStringLiteral("Dear User\r\n\r\nThis is the email of a report from Brinvolt POS System.")));
    EXPECT_TRUE(body.contains(QStringLiteral("     Anna                \tanna@example.com\r\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("     Ben                 \tben@example.com\r\n")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("Regards,\r\nBrinvolt POS\r\n")));
    const QJsonArray att = m.value("attachments").toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att.at(0).toObject().value("name").toString(), QStringLiteral("Item_Turnover.pdf"));
    // The attachment's first bytes are the PDF signature, so a rendered PDF was attached, not an
    // empty file.
    EXPECT_EQ(att.at(0).toObject().value("head").toString(), QStringLiteral("%PDF-"));
    // The password arrives intact, spaces included, over the encrypted session; the plain-server
    // test below shows it is never sent otherwise.
    EXPECT_EQ(server.recorded(QStringLiteral("login.json")).value("password").toString(),
              QStringLiteral("s3cret pass"));
}

INSTANTIATE_TEST_SUITE_P(Tls, ReportMailServer, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "Implicit" : "StartTls"; });

TEST(ReportMail, ServerWithoutTlsNeverGetsThePassword)
{
    SmtpServer server(QStringLiteral("plain"));
    ASSERT_TRUE(server.ready);
    QTemporaryDir folder;
    ScriptedNotifier notifier;
    EXPECT_FALSE(mailReport(smallReport(), QStringLiteral("Corner Cafe"), settingsFor(server, 0), kRecipients,
                            notifier, folder.path()));
    // A failed send adds an error notice after the progress notice is closed, three in all, and
    // that text must not carry the password.
    ASSERT_EQ(notifier.reportNotices.size(), 3);
    EXPECT_EQ(notifier.reportNotices.at(1).text, QStringLiteral("<closed>"));
    const auto& error = notifier.reportNotices.at(2);
    EXPECT_TRUE(error.text.startsWith(QStringLiteral("Error sending mail\rPlease make sure you have internet "
                                                     "connectivity\r\r")))
        << error.text.toStdString();
    EXPECT_GT(error.text.size(), 66) << "the client's own error text follows";
    EXPECT_FALSE(error.text.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(error.kind, NotifyKind::Error);
    EXPECT_EQ(error.buttons, 0);
    // On failure the rendered PDF stays in the folder.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Item_Turnover.pdf")))) << "the file is left";
    // Waits so that any late write by the server would land before the check that it recorded
    // neither a login nor a message.
    QThread::msleep(300);
    EXPECT_FALSE(server.has(QStringLiteral("login.json")));
    EXPECT_FALSE(server.has(QStringLiteral("message.json")));
}

TEST(ReportMail, UntrustedCertificateAndEmptyListFail)
{
    SmtpServer server(QStringLiteral("starttls"));
    ASSERT_TRUE(server.ready);
    QTemporaryDir folder;
    ScriptedNotifier notifier;
    MailSettings s = settingsFor(server, 0);
    s.caFile.clear(); // the system's certificates do not know the test's own
    // The first call fails on the certificate check and the second on the empty recipient list.
    // Each failure adds one error notice, hence two below.
    EXPECT_FALSE(
        mailReport(smallReport(), QStringLiteral("Corner Cafe"), s, kRecipients, notifier, folder.path()));
    EXPECT_FALSE(mailReport(smallReport(), QStringLiteral("Corner Cafe"), settingsFor(server, 0), {},
                            notifier, folder.path()));
    int errors = 0;
    for (const auto& n : notifier.reportNotices)
        errors += n.text.startsWith(QStringLiteral("Error sending mail\r")) ? 1 : 0;
    EXPECT_EQ(errors, 2);
    QThread::msleep(300);
    // The unknown certificate ends the session before any login is sent.
    EXPECT_FALSE(server.has(QStringLiteral("login.json")));
}
} // namespace
