/*
 * Runs the command-line tool's report and dayreports commands with --mail against a loopback SMTP
 * server, then checks what that server recorded. The fixture hands XDG_CONFIG_HOME and a temporary
 * directory to EnvGuard, saves a mail password and fills System's mail settings and one debtor.
 * mail() builds the shared argument list with the server's port, STARTTLS and CA certificate, and
 * recipients() reads the RCPT list back from the server's message.json record. The tests cover
 * mailing the stored list, --mail-to replacing it, mailing the newest day end reprint, argument
 * refusals that must never reach the server, and refusals from the server itself.
 */
#include "data/MailPassword.h"
#include "data/TextUtil.h"
#include "SmtpServer.h"
#include "support/CliRun.h"
#include "support/EnvGuard.h"
#include "support/PdfText.h"
#include "support/TestDb.h"

#include <QJsonArray>

namespace {
// The password SetUp saves for this workstation. The first test expects the server's login record
// to carry it, and every test checks that standard error never shows it.
const QString kPassword = QStringLiteral("s3cret pass");

// report NAME --mail: a shop with its mail settings, a mail list and one
// debtor, and a loopback SMTP server with its own certificate.
class ReportMailCliTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure here ends SetUp, and the test body does not run; every step after this
        // one needs the server.
        ASSERT_TRUE(server.ready);
        // MailPW is set to an empty text just below, so the password the server receives can only
        // come from this saved store, as the login check in the first test expects.
        MailPassword::save(kPassword);
        // The company is stored as ComplementText gives it, and the first test expects the mail
        // subject to begin with the plain name "Corner Cafe".
        db().exec(QStringLiteral("update System set SMTP = '127.0.0.1', MailUser = 'shop@example.com', "
                                 "MailPW = '', Company = :c"),
                  {{"c", ComplementText(QStringLiteral("Corner Cafe"))}});
        // The one debtor whose name the mailed PDF must contain.
        db().exec(QStringLiteral("insert into Debtors (DbtAcc, DbtCompany) values ('D1', 'Harbour Lodge')"));
    }

    // Adds one mail list entry. An entry with an empty name is left out of the recipients, as the
    // first test and the "only recipients without a name" refusal case show.
    void addToList(const char* name, const char* address)
    {
        db().exec(QStringLiteral("insert into MailAddy (MailName, MailAddy) values (:n, :a)"),
                  {{"n", QString::fromUtf8(name)}, {"a", QString::fromUtf8(address)}});
    }

    // The extra arguments go at the end, so a case can add --mail-to entries or a second
    // --smtp-port after the server's own port.
    CliRun mail(const QStringList& extra = {})
    {
        return cli(QStringList{"--db", testDb->url().toString(), "report", "debtors", "--mail", "--smtp-port",
                               QString::number(server.port), "--smtp-tls", "starttls", "--smtp-ca",
                               server.cert()} +
                   extra);
    }

    // Gives the RCPT addresses in the order the server recorded them for the mailed message.
    QStringList recipients() const
    {
        QStringList out;
        for (const QVariant& v :
             server.recorded(QStringLiteral("message.json")).value("rcpt").toArray().toVariantList())
            out << v.toString();
        return out;
    }

    // Members are built in declaration order, so the directory exists before home reads its path.
    QTemporaryDir config;
    // Built before SetUp runs, so the password saved there goes to this configuration directory
    // and not to the real one.
    EnvGuard home{"XDG_CONFIG_HOME", config.path().toUtf8()};
    // Built last, with STARTTLS mode; SetUp asserts its ready flag before it does anything else.
    SmtpServer server{QStringLiteral("starttls")};
};

TEST_P(ReportMailCliTest, SendsThePdfToTheNamedRecipientsOfTheList)
{
    addToList("Anna", "anna@example.com");
    addToList("", "nameless@example.com"); // skipped, as in the preview
    addToList("Ben", "ben@example.com");
    // Only named entries are mailed, in the order they were inserted.
    const CliRun run = mail();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << "no CSV on standard output when mailing";
    // The recipient summary goes to standard error, because standard output must stay empty.
    EXPECT_TRUE(run.err.contains(QStringLiteral("mailed to anna@example.com, ben@example.com")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(kPassword));

    const QJsonObject m = server.recorded(QStringLiteral("message.json"));
    EXPECT_EQ(recipients(), QStringList({"anna@example.com", "ben@example.com"}));
    EXPECT_EQ(m.value("from").toString(), QStringLiteral("shop@example.com"));
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("Corner Cafe: Item Turnover"));
    // Each recipient line in the body is five spaces, then the name padded to 20 characters, a tab
    // and the address: "Anna" plus 16 spaces.
    EXPECT_TRUE(
        m.value("body").toString().contains(QStringLiteral("     Anna                \tanna@example.com")));
    EXPECT_EQ(server.recorded(QStringLiteral("login.json")).value("password").toString(), kPassword)
        << "the password this workstation saved";
    const QJsonArray att = m.value("attachments").toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att.at(0).toObject().value("name").toString(), QStringLiteral("Item_Turnover.pdf"));
    // The PDF is read back from the file the server saved in its output directory under the
    // attachment's name.
    const QString text = pdfText(QDir(server.outDir()).filePath(QStringLiteral("Item_Turnover.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("List of Debtors"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour Lodge"))) << text.toStdString();
}

TEST_P(ReportMailCliTest, MailToReplacesTheList)
{
    addToList("Anna", "anna@example.com");
    // Anna is on the stored list, but --mail-to replaces the list. The "Name <address>" form gives
    // the name to the body and only the address to RCPT.
    const CliRun run =
        mail({"--mail-to", "owner@example.com", "--mail-to", "Bookkeeper <books@example.com>"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(recipients(), QStringList({"owner@example.com", "books@example.com"}));
    const QString body = server.recorded(QStringLiteral("message.json")).value("body").toString();
    // A bare address has no name, so the address fills the name column: 17 characters plus 3
    // spaces make the 20.
    EXPECT_TRUE(body.contains(QStringLiteral("     owner@example.com   \towner@example.com")));
    EXPECT_TRUE(body.contains(QStringLiteral("     Bookkeeper          \tbooks@example.com")));
}

// dayreports --reprint latest --mail: last night's day end in the inbox, as a
// timer would run it.
TEST_P(ReportMailCliTest, MailsTheNewestDayEndReprint)
{
    // The trade date is set after both day ends, so the newest one (the 5th) is a day already
    // past.
    db().exec(QStringLiteral("update System set TradeDate = :d"), {{"d", QDate(2024, 6, 6)}});
    // Two day ends (D) on the 4th and 5th and one cash-up (C) on the 5th, all at 23:50. The
    // reprint must choose the D of the 5th and neither of the others.
    for (const auto& [type, day] : {std::pair{"D", 4}, std::pair{"D", 5}, std::pair{"C", 5}})
        db().exec(QStringLiteral("insert into DOPrint (PrType, PrDate, PrMemo, PrTill, PrSerial) "
                                 "values (:t, :d, '', 'All', 0)"),
                  {{"t", QString::fromLatin1(type)}, {"d", QDateTime(QDate(2024, 6, day), QTime(23, 50))}});
    const CliRun run = cli({"--db", testDb->url().toString(), "dayreports", "--reprint", "latest", "--mail",
                            "--mail-to", "owner@example.com", "--smtp-port", QString::number(server.port),
                            "--smtp-tls", "starttls", "--smtp-ca", server.cert()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(recipients(), QStringList({"owner@example.com"}));
    const QJsonArray att = server.recorded(QStringLiteral("message.json")).value("attachments").toArray();
    ASSERT_EQ(att.size(), 1);
    const QString name = att.at(0).toObject().value("name").toString();
    const QString text = pdfText(QDir(server.outDir()).filePath(name));
    // Either date form passes, dd/MM/yyyy or ISO.
    EXPECT_TRUE(text.contains(QStringLiteral("05/06/2024")) || text.contains(QStringLiteral("2024-06-05")))
        << "the newest day end, not the cash-up or the older day end: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("04/06/2024"))) << text.toStdString();
}

// Eleven --mail-to pairs, r0 to r10, which is one more than the limit of ten the tool reports.
QStringList elevenRecipients()
{
    QStringList out;
    for (int i = 0; i < 11; ++i)
        out << QStringLiteral("--mail-to") << QStringLiteral("r%1@example.com").arg(i);
    return out;
}

// Each refusal is one line with its exit code, and nothing reaches the server.
TEST_P(ReportMailCliTest, RefusesWithoutRecipientsHostOrUsableOptions)
{
    // Each case gives an optional setup statement, extra arguments, the expected exit code and a
    // text that standard error must contain. Missing data (recipients, host) exits 3, and bad
    // arguments exit 2.
    const struct {
        const char* name;
        const char* setup; // a statement run first, or null
        QStringList extra;
        int code;
        const char* says;
    } cases[] = {
        {"empty mail list", nullptr, {}, 3, "no recipients"},
        {"only recipients without a name",
         "insert into MailAddy (MailName, MailAddy) values ('', 'x@example.com')",
         {},
         3,
         "no recipients"},
        {"no SMTP host", "update System set SMTP = ''", {"--mail-to", "a@example.com"}, 3, "no SMTP host"},
        {"not an address", nullptr, {"--mail-to", "owner at example.com"}, 2, "is not an e-mail address"},
        {"more than ten", nullptr, elevenRecipients(), 2, "at most 10"},
        {"a port that is none", nullptr, {"--mail-to", "a@example.com", "--smtp-port", "0"}, 2, "not a port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup)
            db().exec(QString::fromUtf8(c.setup));
        const CliRun run = mail(c.extra);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        // Undoes whatever a case's setup changed, so the next case starts again from an empty list
        // and the loopback host.
        db().exec(QStringLiteral("delete from MailAddy"));
        db().exec(QStringLiteral("update System set SMTP = '127.0.0.1'"));
    }
    // --mail-to without --mail is a usage error, which the tool reports with exit 2.
    const CliRun without =
        cli({"--db", testDb->url().toString(), "report", "debtors", "--mail-to", "a@example.com"});
    EXPECT_EQ(without.code, 2) << "--mail-to needs --mail";
    // Gives any stray connection time to write a record before the checks that none was made.
    QThread::msleep(300);
    EXPECT_FALSE(server.has(QStringLiteral("message.json")));
    EXPECT_FALSE(server.has(QStringLiteral("login.json")));
}

// A server that refuses: exit 1 with its own reply on one line, never the password.
TEST_P(ReportMailCliTest, ServerRefusalFailsWithTheServersReason)
{
    const struct {
        const char* name;
        const char* password;
        const char* to;
        const char* reason;
    } cases[] = {
        {"wrong password", "not the password", "a@example.com", "535"},
        {"recipient refused", nullptr, "nobody@refused.example.com",
         "550 5.1.1 <nobody@refused.example.com>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null password keeps the correct one, so only the recipient is refused. The wrong
        // password makes the login fail with the server's 535 reply.
        MailPassword::save(c.password ? QString::fromUtf8(c.password) : kPassword);
        const CliRun run = mail({"--mail-to", QString::fromUtf8(c.to)});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("the mail was not sent: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        // The tool's prefix appears exactly once, so the server's reason is reported as one error
        // line.
        EXPECT_EQ(run.err.count(QStringLiteral("brinvolt-cli:")), 1) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(kPassword));
        // The wrong password must not appear on standard error either.
        if (c.password) {
            EXPECT_FALSE(run.err.contains(QString::fromUtf8(c.password)));
        }
    }
    // After both cases no message was delivered, whether the login or the recipient was refused.
    QThread::msleep(300);
    EXPECT_FALSE(server.has(QStringLiteral("message.json")));
}

BRINVOLT_ENGINES(ReportMailCliTest);
} // namespace
