/*
 * Tests the start-up sequence: it reads a stored connection or offers server setup, connects, logs
 * in, then loads run values from the System row into RunValues and drives the main window.
 * RecordingView appends one text per window call, so the whole order of calls can be compared. The
 * fixture gives each test its own settings file in a temporary folder, hooks that log splash
 * closing, login and server setup into events, and a database without schema. Each test checks the
 * Ready, Cancelled or Failed outcome together with the notifier's messages and whether the data
 * manager is still connected. Two further suites check how the mail list and the fingerprint
 * folder are built.
 */
#include "app/Startup.h"
#include "app/BrandPictures.h"
#include "app/RunValuesLoader.h"
#include "data/ConnectionStore.h"
#include "data/TextUtil.h"
#include "support/ForeignWriter.h"
#include "support/TestDb.h"
#include "ui/RunValues.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Records what the start-up asks of the main window.
class RecordingView : public StartupView {
public:
    void EnDisButtons(bool enabled) override
    {
        // Each override appends a fixed text, and setDebtorsEnabled writes its flag through
        // arg(bool) as 0 or 1. That lets tests compare exact sequences such as "debtors(0)".
        calls << (enabled ? "EnDisButtons(true)" : "EnDisButtons(false)");
    }
    void enableTopBar() override { calls << "enableTopBar"; }
    void setDebtorsEnabled(bool enabled) override { calls << QStringLiteral("debtors(%1)").arg(enabled); }
    void showHomePage() override { calls << "showHomePage"; }
    void openFirstGroup() override { calls << "openFirstGroup"; }
    void setStatusPanels(const QString& today, const QString& computer) override
    {
        calls << "status";
        panels = {today, computer};
    }
    void showLogo(const QImage& logo) override
    {
        calls << "logo";
        this->logo = logo;
    }
    QStringList calls;
    QStringList panels;
    QImage logo;
};

// A start-up against a fresh database of each engine, with its own settings
// file, a scripted server choice and a scripted login.
class StartupTest : public EngineTest {
public:
    // Without a schema, the start-up itself has to create the tables on a first run.
    bool withSchema() const override { return false; }
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or a failed base set-up leaves no database, so the store and hooks are
        // not built.
        if (IsSkipped() || HasFatalFailure())
            return;
        store = std::make_unique<ConnectionStore>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        hooks.closeSplash = [this] { events << "splash closed"; };
        // The login sets a user name as a real login would and returns loginResult. Tests set that
        // to false to abandon the login.
        hooks.login = [this] {
            events << "login";
            run.userName = QStringLiteral("Super");
            return loginResult;
        };
        // The default server setup is cancelled, so a start without a stored connection ends as
        // Cancelled.
        hooks.setupServer = [this] {
            events << "setupServer";
            return false;
        };
    }
    void storeConnection(const QString& text)
    {
        store->setConnectionString(text);
        // Writing through to the settings file means the start-up reads the text the same way it
        // would at a real launch.
        store->WriteConnectionString();
    }
    Startup::Outcome start()
    {
        // Each call builds a new Startup over the same store, run values and view. A second start
        // in one test therefore sees the database the first one left behind.
        Startup startup(*dm, notifier, *store, run, hooks);
        return startup.run(view);
    }
    void expectOnlyMessage(const QString& text)
    {
        ASSERT_EQ(notifier.messages.size(), 1);
        const auto& m = notifier.messages.first();
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.kind, NotifyKind::Error);
        EXPECT_FALSE(m.stay); // an error that closes by itself
    }

    QTemporaryDir dir;
    std::unique_ptr<ConnectionStore> store;
    StartupHooks hooks;
    RunValues run;
    RecordingView view;
    QStringList events;
    bool loginResult = true;
};

TEST_P(StartupTest, FirstStartWithoutStoredConnectionOffersTheServersAndCancelEnds)
{
    // With nothing stored, server setup is offered first, and its cancel ends the start before the
    // splash closes or any window call is made.
    EXPECT_EQ(start(), Startup::Outcome::Cancelled);
    EXPECT_EQ(events, QStringList{"setupServer"});
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_FALSE(dm->isConnected());
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST_P(StartupTest, ConnectionFailuresEndWithTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(StartupTest&)> arrange;
        QString message;
    };
    // Every case ends as Failed with one self-closing error. Failures while choosing a server or
    // reading the stored text come wrapped under "Database Create/Initialise Error" with two \r
    // separators. A server that does not answer, or a file that is not a database, gives only
    // "Cannot connect to Server".
    const Case cases[] = {
        {"server selection fails",
         [](StartupTest& t) { t.hooks.setupServer = []() -> bool { throw DbError("permission denied"); }; },
         "Database Create/Initialise Error\r\rpermission denied"},
        {"stored connection unreadable", [](StartupTest& t) { t.storeConnection("Provider=SQLOLEDB.1"); },
         "Database Create/Initialise Error\r\runknown kind of database URL (use sqlite:PATH or "
         "postgresql://user@host:port/Dravik)"},
        {"server does not answer",
         [](StartupTest& t) { t.storeConnection("postgresql://127.0.0.1:1/Dravik"); },
         "Cannot connect to Server"},
        {"file is not a database",
         [](StartupTest& t) {
             QFile f(t.dir.filePath("junk.sqlite"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 4096 bytes of 'x' with nothing else, so the file exists but cannot be opened as a
             // database.
             f.write(QByteArray(4096, 'x'));
             f.close();
             t.storeConnection("sqlite:" + f.fileName());
         },
         "Cannot connect to Server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        events.clear();
        // Clearing the stored text and restoring a cancelling server setup stops one case's
        // arrangement from leaking into the next.
        storeConnection(QString());
        hooks.setupServer = [this] { return false; };
        c.arrange(*this);
        EXPECT_EQ(start(), Startup::Outcome::Failed);
        expectOnlyMessage(c.message);
        EXPECT_TRUE(events.contains("splash closed"));
        EXPECT_FALSE(events.contains("login"));
        EXPECT_FALSE(dm->isConnected());
    }
}

TEST_P(StartupTest, AbandonedLoginEndsWithTheNavigationNeverEnabled)
{
    storeConnection(testDb->url().toString(true));
    loginResult = false;
    EXPECT_EQ(start(), Startup::Outcome::Cancelled);
    EXPECT_EQ(events, QStringList({"splash closed", "login"}));
    // An abandoned login leaves only the first EnDisButtons(false), so the navigation stays
    // disabled.
    EXPECT_EQ(view.calls, QStringList{"EnDisButtons(false)"});
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(StartupTest, SuccessfulStartLoadsTheRunValuesInOrder)
{
    storeConnection(testDb->url().toString(true));
    EXPECT_EQ(start(), Startup::Outcome::Ready);
    // The buttons are disabled first and enabled only at the very end. In between come the top
    // bar, debtors from UseDebtors, the home page, the first group, the status panels and the
    // logo.
    EXPECT_EQ(view.calls, QStringList({"EnDisButtons(false)", "enableTopBar", "debtors(0)", "showHomePage",
                                       "openFirstGroup", "status", "logo", "EnDisButtons(true)"}));
    EXPECT_EQ(events, QStringList({"splash closed", "login"}));
    // These are the values a freshly created System row gives.
    EXPECT_EQ(run.businessName, "* DEMO *");
    EXPECT_TRUE(run.allowPin);
    EXPECT_FALSE(run.useDebtors);
    EXPECT_TRUE(run.reportMailList.isEmpty());
    EXPECT_TRUE(view.panels.value(0).startsWith("Date today is "));
    // "Date today is " is 14 characters long, so mid(14) leaves just the dd/MM/yyyy date.
    EXPECT_EQ(view.panels.value(0).mid(14), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(view.panels.value(1).isEmpty());
    // The first start seeds the logo column with the built-in picture, and shows it.
    EXPECT_EQ(db().scalar("select CompLogo from System").toByteArray(), BrandPictures::homePicturePng());
    EXPECT_FALSE(view.logo.isNull());
}

TEST_P(StartupTest, RunValuesComeFromTheSystemRow)
{
    storeConnection(testDb->url().toString(true));
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    // The first start creates the row; this update then changes it, and a second start must read
    // the new values.
    VERIFY_SQL(
        db().exec("update System set Company = :c, UseDebtors = 1, AllowPin = 0, TradeDate = :d, FPDir = :f, "
                  "DocFooter = 'Thank you', SMTP = 'smtp.example.com', MailUser = 'bo@example.com', "
                  "MailPW = 'secret', RetailPriceMode = 2, DpPgNm1 = 'Drinks', DpPgNm2 = '123456789012345'",
                  {{"c", ComplementText("Café Ünter")},
                   {"d", QDateTime(QDate(2026, 3, 14), QTime(17, 45))},
                   {"f", "/srv/fp"}}));
    VERIFY_SQL(db().exec("insert into MailAddy (MailName, MailAddy) values ('Owner', 'owner@example.com')"));
    // Both are reset so the second start's values and calls are not mixed with those of the first.
    run = RunValues();
    view = RecordingView();
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    EXPECT_EQ(run.businessName, "Café Ünter");
    EXPECT_TRUE(run.useDebtors);
    EXPECT_FALSE(run.allowPin);
    EXPECT_TRUE(view.calls.contains("debtors(1)"));
    EXPECT_EQ(run.tradingDate, QDate(2026, 3, 14));
    EXPECT_EQ(dm->tradingDate(), QDate(2026, 3, 14)); // what the log entries carry
    // The folder gains one trailing separator: "/srv/fp" becomes "/srv/fp/".
    EXPECT_EQ(run.fingerprintFolder, "/srv/fp/");
    EXPECT_EQ(run.docFooter, "Thank you");
    EXPECT_EQ(run.smtpHost, "smtp.example.com");
    EXPECT_EQ(run.mailUser, "bo@example.com");
    EXPECT_EQ(run.mailPassword, "secret");
    EXPECT_EQ(run.retailPriceMode, 2);
    EXPECT_EQ(run.departmentPageNames[0], "Drinks");
    // A 15-character page name is kept whole, and an unset third name reads as an empty string.
    EXPECT_EQ(run.departmentPageNames[1], "123456789012345");
    EXPECT_EQ(run.departmentPageNames[2], "");
    // Each mail row becomes "Name <address>".
    EXPECT_EQ(run.reportMailList, QStringList{"Owner <owner@example.com>"});
}

TEST_P(StartupTest, ErrorAfterConnectingReachesTheCallerAndClosesTheSplash)
{
    storeConnection(testDb->url().toString(true));
    hooks.login = []() -> bool { throw DbError("relation \"users\" does not exist"); };
    // An exception after connecting is not turned into a message: it reaches the caller of run.
    // The splash is already closed by then, and the buttons are never enabled.
    EXPECT_THROW(start(), DbError);
    EXPECT_EQ(events, QStringList{"splash closed"});
    EXPECT_FALSE(view.calls.contains("EnDisButtons(true)"));
}

// A file of another application chosen by mistake is not filled with our tables.
TEST_P(StartupTest, AnotherProgramsFileEndsTheStartAndStaysAsItWas)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "a file of its own";
    const QString path = dir.filePath("accounts.db");
    {
        // ForeignWriter creates a file holding only an unrelated table. Its bytes are read before
        // the start so they can be compared after it.
        ForeignWriter app(path);
        ASSERT_EQ(app.exec("create table Accounts (AccNo int, Holder text)"), "");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    storeConnection("sqlite:" + path);
    EXPECT_EQ(start(), Startup::Outcome::Failed);
    // The message names the path and states that the file was not touched.
    expectOnlyMessage(path +
                      " holds another program's tables and none of this program's; it was left unchanged");
    EXPECT_TRUE(events.contains("splash closed"));
    EXPECT_FALSE(events.contains("login"));
    EXPECT_FALSE(dm->isConnected());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_P(StartupTest, AStoredLogoIsShownAndKept)
{
    storeConnection(testDb->url().toString(true));
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // A stored 40x20 PNG must be shown at that size, and the start must not replace it with the
    // built-in picture.
    VERIFY_SQL(db().exec("update System set CompLogo = :l", {{"l", png}}));
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    EXPECT_EQ(view.logo.size(), QSize(40, 20));
    EXPECT_EQ(db().scalar("select CompLogo from System").toByteArray(), png);
}

// The login loads the fingerprint templates from the same folder as the users page enrols into.
TEST_P(StartupTest, TheLoginKnowsTheFingerprintFolder)
{
    storeConnection(testDb->url().toString(true));
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    VERIFY_SQL(db().exec("update System set FPDir = '/srv/fp'"));
    QString atLogin = QStringLiteral("unset");
    hooks.login = [&] {
        // This records the folder at the moment the login runs, which shows the run values are
        // loaded before the login. The "unset" value would reveal a login that never ran.
        atLogin = run.fingerprintFolder;
        return true;
    };
    run = RunValues();
    ASSERT_EQ(start(), Startup::Outcome::Ready);
    EXPECT_EQ(atLogin, "/srv/fp/");
}

BRINVOLT_ENGINES(StartupTest);

class MailArrayTest : public EngineTest {};

TEST_P(MailArrayTest, TakesTheFirstTenRowsAndKeepsWholeAddresses)
{
    // A table with no rows gives an empty list.
    EXPECT_TRUE(RunValuesLoader::LoadMailArray(*dm).isEmpty());
    const QString longName = QString(50, u'N');
    // This address is 82 characters long, and it must come back whole.
    const QString longAddress = QString(70, u'a') + "@example.com"; // longer than 50
    VERIFY_SQL(db().exec("insert into MailAddy (MailName, MailAddy) values (:n, :a)",
                         {{"n", longName}, {"a", longAddress}}));
    VERIFY_SQL(db().exec("insert into MailAddy (MailName, MailAddy) values ('', 'plain@example.com')"));
    VERIFY_SQL(db().exec("insert into MailAddy (MailName, MailAddy) values ('No address', '')"));
    for (int i = 0; i < 10; ++i)
        VERIFY_SQL(db().exec("insert into MailAddy (MailName, MailAddy) values (:n, :a)",
                             {{"n", QString("R%1").arg(i)}, {"a", QString("r%1@example.com").arg(i)}}));
    const QStringList list = RunValuesLoader::LoadMailArray(*dm);
    // Thirteen rows are inserted and only the first ten are read: the long one, the plain one, the
    // one without an address, then R0 to R6. Dropping the empty address leaves 9 entries, ending
    // at R6.
    ASSERT_EQ(list.size(), 9); // ten rows read, the one without an address left out
    EXPECT_EQ(list[0], QString(50, u'N') + " <" + longAddress + ">");
    // An empty name gives the bare address, with no angle brackets.
    EXPECT_EQ(list[1], "plain@example.com");
    EXPECT_EQ(list[2], "R0 <r0@example.com>");
    EXPECT_EQ(list[8], "R6 <r6@example.com>");
}

BRINVOLT_ENGINES(MailArrayTest);

TEST(RunValuesLoader, FingerprintFolderGetsOneSeparator)
{
    // An empty folder stays empty rather than becoming a lone separator.
    EXPECT_EQ(RunValuesLoader::fingerprintFolder(""), "");
    EXPECT_EQ(RunValuesLoader::fingerprintFolder("/srv/fp"), "/srv/fp/");
    EXPECT_EQ(RunValuesLoader::fingerprintFolder("/srv/fp/"), "/srv/fp/");
}

} // namespace
