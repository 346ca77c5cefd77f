/*
 * Tests server setup at three levels. ServerSetupLogic is checked for building URLs, testing
 * connections and its Ok checks; TOpenSQLServerForm runs offscreen with a scripted connection
 * tester; SetupServer takes a choice from a callback, creates the database, stores the connection
 * and updates the known servers. The live tests use a PostgreSQL server named by BRINVOLT_TEST_PG
 * and skip when it cannot be reached. Settings and the password file are kept in temporary
 * folders, and changed environment variables are restored when each test ends.
 */
#include "app/ServerSetup.h"
#include "app/TOpenSQLServerForm.h"
#include "data/ConnectionStore.h"
#include "data/TextUtil.h"
#include "support/EnvGuard.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a choice of the Server kind. Integrated login defaults to true, so user and password only
// count when it is passed as false.
ServerChoice serverChoice(const QString& name, bool integrated = true, const QString& user = {},
                          const QString& password = {})
{
    ServerChoice c;
    c.kind = ServerChoice::Kind::Server;
    c.serverName = name;
    c.integratedLogin = integrated;
    c.userName = user;
    c.password = password;
    return c;
}

TEST(ServerSetupLogic, BuildsTheConnectionFromTheChoice)
{
    // The surrounding spaces are trimmed from the host, and with no port given it is 5432.
    auto integrated = ServerSetupLogic::url(serverChoice(" dbhost "), "Dravik");
    ASSERT_TRUE(integrated);
    EXPECT_EQ(integrated->engine, Engine::Postgres);
    EXPECT_EQ(integrated->host, "dbhost");
    EXPECT_EQ(integrated->port, 5432);
    EXPECT_EQ(integrated->database, "Dravik");
    EXPECT_TRUE(integrated->user.isEmpty()); // the operating-system user logs in
    // Integrated login ignores what the disabled fields still hold.
    EXPECT_TRUE(ServerSetupLogic::url(serverChoice("dbhost", true, "sa", "pw"), "Dravik")->user.isEmpty());

    auto specific = ServerSetupLogic::url(serverChoice("10.0.0.5:6543", false, "bo;user", "p;w"), "postgres");
    ASSERT_TRUE(specific);
    EXPECT_EQ(specific->host, "10.0.0.5");
    EXPECT_EQ(specific->port, 6543);
    EXPECT_EQ(specific->user, "bo;user");
    EXPECT_EQ(specific->password, "p;w");
    EXPECT_EQ(DbUrl::parse(specific->toString(true))->password, "p;w");

    // Brackets let an IPv6 address carry a port, so "[::1]:5433" gives host ::1 and port 5433.
    auto v6 = ServerSetupLogic::url(serverChoice("[::1]:5433"), "Dravik");
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, 5433);

    // A 25-character user and password are each cut to 20, the same limit the dialog's fields set.
    auto longLogin =
        ServerSetupLogic::url(serverChoice("h", false, QString(25, 'u'), QString(25, 'p')), "Dravik");
    EXPECT_EQ(longLogin->user.size(), 20);
    EXPECT_EQ(longLogin->password.size(), 20);

    // A server name that is blank after trimming gives no URL. A choice with only a file set
    // yields a sqlite: URL, and the database name passed is ignored.
    EXPECT_FALSE(ServerSetupLogic::url(serverChoice("   "), "Dravik"));
    ServerChoice embedded;
    embedded.file = "/tmp/x/Dravik.sqlite";
    EXPECT_EQ(ServerSetupLogic::url(embedded, "postgres")->toString(), "sqlite:/tmp/x/Dravik.sqlite");
}

// The dialog offscreen, with the connection test scripted.
class ServerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument replaces the real connection test. It records each URL with its
        // password and throws DbError with the scripted failure text whenever that text is not
        // empty.
        form = std::make_unique<TOpenSQLServerForm>(
            notifier,
            [] {
                return QStringList{"tills-server", "localhost"};
            },
            nullptr,
            [this](const DbUrl& url) {
                tested << url.toString(true);
                if (!failure.isEmpty())
                    throw DbError(failure);
            });
        form->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void click(const char* name)
    {
        auto* b = form->findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void chooseServer(const QString& name)
    {
        // Checking the radio button by its visible text switches to a server choice. The name is
        // then typed as edit text rather than picked from the list.
        for (auto* r : form->findChildren<QRadioButton*>())
            if (r->text() == "Database server")
                r->setChecked(true);
        form->serverList()->setEditText(name);
    }
    ScriptedNotifier notifier;
    std::unique_ptr<TOpenSQLServerForm> form;
    QStringList tested;
    QString failure;
};

TEST_F(ServerFormTest, StartsOnTheEmbeddedDefaultWithTheServerListFilled)
{
    EXPECT_EQ(form->windowTitle(), "SQL Server Connection Properties");
    EXPECT_EQ(form->choice().kind, ServerChoice::Kind::Embedded);
    EXPECT_TRUE(form->choice().file.endsWith("/Brinvolt/Dravik.sqlite"));
    EXPECT_EQ(form->serverList()->count(), 2);
    // The two names from the lister fill the list, but none is preselected.
    EXPECT_EQ(form->serverList()->currentText(), ""); // nothing chosen for the user
    EXPECT_FALSE(form->serverList()->isEnabled());
    auto* password = form->findChild<QLineEdit*>("password");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 20);
    EXPECT_EQ(form->findChild<QLineEdit*>("userName")->maxLength(), 20);
    EXPECT_FALSE(password->isEnabled());
}

TEST_F(ServerFormTest, TestAndOkSayHowTheConnectionWent)
{
    struct Case {
        const char* button;
        QString server;
        QString failure;
        QString message;
        NotifyKind kind;
        bool closes;
    };
    // Each row gives a button, a server name, the failure the tester throws and the expected
    // message. For example, Test on tills-server with "no route to host" gives "…cannot be reached
    // at tills-server:5432" and then the driver's text on a second line. The trailing newline in
    // the fe_sendauth row is not kept in the message.
    const Case cases[] = {
        {"Test", "", "", "Please select a SQL Server from the list", NotifyKind::Error, false},
        {"Ok", "  ", "", "Please select a SQL Server from the list", NotifyKind::Error, false},
        {"Test", "tills-server", "", "Connection successful", NotifyKind::Information, false},
        {"Test", "tills-server", "no route to host",
         "The server is not running or cannot be reached at tills-server:5432\nno route to host",
         NotifyKind::Error, false},
        {"Test", "tills-server", "connection to server failed: fe_sendauth: no password supplied\n",
         "This server needs a user name and password\nconnection to server failed: fe_sendauth: no password "
         "supplied",
         NotifyKind::Error, false},
        // Text the dialog knows nothing of is shown as the driver gave it.
        {"Test", "tills-server", "database \"postgres\" does not exist",
         "Database Connection Error: database \"postgres\" does not exist", NotifyKind::Error, false},
        {"Ok", "tills-server", "", "Connection successful", NotifyKind::Information, true},
        // Ok closes whatever the test showed.
        {"Ok", "tills-server", "timeout expired",
         "The server is not running or cannot be reached at tills-server:5432\ntimeout expired",
         NotifyKind::Error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.server.toStdString() + " " + c.failure.toStdString());
        notifier.clear();
        tested.clear();
        // Reopened for each case because the Ok rows close the form.
        form->open();
        chooseServer(c.server);
        failure = c.failure;
        click(c.button);
        // Every case shows exactly one message, and each is marked to stay.
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.last(), c.message);
        EXPECT_EQ(notifier.messages[0].kind, c.kind);
        EXPECT_TRUE(notifier.messages[0].stay);
        EXPECT_EQ(form->isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(form->result(), QDialog::Accepted);
        }
        // The test connects to the maintenance database, not to ours.
        if (!c.server.trimmed().isEmpty()) {
            // When a name is given, exactly one connection is tried, to the postgres database on
            // port 5432 with no user in the URL.
            EXPECT_EQ(tested, QStringList{"postgresql://" + c.server + ":5432/postgres"});
        }
    }
}

TEST_F(ServerFormTest, CancelClosesWithoutAChoice)
{
    click("Cancel");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// SetupServer with a settings file and a password file of the test's own.
class SetupServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PGPASSFILE tells libpq where its password file is, so any password SetupServer saves
        // ends up inside the temporary folder.
        qputenv("PGPASSFILE", dir.filePath("pgpass").toUtf8());
        // Three QSettings objects share one ini file: this one feeds KnownServers, the store owns
        // the second, and storedRaw opens a third to read what was written.
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        store = std::make_unique<ConnectionStore>(
            std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat));
        known = std::make_unique<KnownServers>(*settings);
    }
    void TearDown() override { qunsetenv("PGPASSFILE"); }
    QString storedRaw()
    {
        QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
        return s.value("Software/Dravik/Connection").toString();
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<KnownServers> known;
};

TEST_F(SetupServerTest, CancelStoresNothing)
{
    // A cancelled setup clears a connection stored earlier instead of keeping it.
    store->setConnectionString("left over");
    EXPECT_FALSE(SetupServer(*store, known.get(), [] { return std::optional<ServerChoice>(); }));
    EXPECT_TRUE(store->connectionString().isEmpty());
    EXPECT_TRUE(storedRaw().isEmpty());
}

TEST_F(SetupServerTest, OkOnTheEmbeddedFileCreatesItAndStoresTheConnection)
{
    ServerChoice c;
    c.file = dir.filePath("shop/Dravik.sqlite");
    EXPECT_TRUE(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(c); }));
    EXPECT_TRUE(QFileInfo::exists(c.file));
    EXPECT_EQ(store->connectionString(), "sqlite:" + c.file);
    // The raw value is not the plain URL; ComplementText on it gives the URL back. Embedded files
    // are not added to the known servers.
    EXPECT_EQ(ComplementText(storedRaw()), "sqlite:" + c.file);
    EXPECT_TRUE(known->list().isEmpty());
}

// A new account has no ~/.local/share: Ok on the default file makes the
// program's folder whole, while another file gets at most its last folder.
TEST_F(SetupServerTest, OkOnTheDefaultFileOfANewAccountMakesItsFolders)
{
    // EnvGuard sets XDG_DATA_HOME for this scope, and defaultDatabaseFile follows it into the
    // temporary home.
    const EnvGuard dataHome("XDG_DATA_HOME", dir.filePath("home/.local/share").toUtf8());
    ServerChoice c;
    c.file = ServerDiscovery::defaultDatabaseFile();
    ASSERT_EQ(c.file, dir.filePath("home/.local/share/Brinvolt/Dravik.sqlite"));
    EXPECT_TRUE(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(c); }));
    EXPECT_TRUE(QFileInfo(c.file).isFile());

    // Outside the program's own folder, both home/elsewhere and Brinvolt are missing. That is more
    // than the last folder, so SetupServer throws and makes nothing.
    c.file = dir.filePath("home/elsewhere/Brinvolt/Dravik.sqlite");
    EXPECT_THROW(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(c); }), DbError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home/elsewhere")));
}

TEST_F(SetupServerTest, ADatabaseThatCannotBeCreatedLeavesNothingStored)
{
    ServerChoice c;
    // No folder can be made under /proc, and nothing listens on port 1 of the loopback address.
    // Both must throw without storing anything.
    c.file = "/proc/no-such-place/Dravik.sqlite";
    EXPECT_THROW(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(c); }), DbError);
    EXPECT_TRUE(storedRaw().isEmpty());
    const ServerChoice unreachable = serverChoice("127.0.0.1:1");
    EXPECT_THROW(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(unreachable); }),
                 DbError);
    EXPECT_TRUE(storedRaw().isEmpty());
}

TEST_F(SetupServerTest, OkOnAServerCreatesTheDatabaseAndKeepsThePasswordOutOfTheSettings)
{
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    const DbUrl server = *DbUrl::parse(qEnvironmentVariable("BRINVOLT_TEST_PG"));
    // A database name of the test's own, so that the real one is never touched.
    ServerChoice c =
        serverChoice(QString("%1:%2").arg(server.host).arg(server.port), false, server.user, "pw;x");
    bool created = false;
    // The destructor drops the database even when an assertion stops the test early. It does so
    // only if created was set, using its own connection; with (force) ends any sessions still on
    // it.
    struct Drop {
        DbUrl url;
        bool* created;
        ~Drop()
        {
            if (!*created)
                return;
            Database master(url);
            master.open();
            master.execDirect("drop database if exists \"Dravik\" with (force)");
        }
    } drop{server, &created};
    Database master(server);
    master.open();
    // Skips rather than risk dropping a database this test did not make.
    if (!master.scalar("select 1 from pg_database where datname = 'Dravik'").isNull())
        GTEST_SKIP() << "a database Dravik already exists on the test server";
    ASSERT_TRUE(SetupServer(*store, known.get(), [&] { return std::optional<ServerChoice>(c); }));
    // Set only once SetupServer has succeeded, so Drop never removes a database that existed
    // before.
    created = true;
    EXPECT_FALSE(master.scalar("select 1 from pg_database where datname = 'Dravik'").isNull());
    const QString stored = ComplementText(storedRaw());
    // The stored URL names the user but never holds the password, which is written to the password
    // file instead.
    EXPECT_TRUE(stored.startsWith("postgresql://" + server.user + "@")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("pw;x"));
    QFile pass(dir.filePath("pgpass"));
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(pass.readAll()).contains("pw;x"));
    // The server is remembered under the name as typed, host:port.
    EXPECT_EQ(known->list(), QStringList{c.serverName});
}

TEST(ServerSetupLogicLive, TestsARealServerAndAClosedPort)
{
    ScriptedNotifier notifier;
    ServerSetupLogic logic(notifier);
    // Port 1 is closed, so the message has two lines: what to do first, then the driver's refusal
    // text.
    EXPECT_FALSE(logic.Test(serverChoice("127.0.0.1:1")));
    // What to do first, then the driver's own text on a second line.
    const QStringList lines = notifier.last().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << notifier.last().toStdString();
    EXPECT_EQ(lines[0], "The server is not running or cannot be reached at 127.0.0.1:1");
    EXPECT_TRUE(lines[1].contains("refused", Qt::CaseInsensitive)) << lines[1].toStdString();
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    const DbUrl server = *DbUrl::parse(qEnvironmentVariable("BRINVOLT_TEST_PG"));
    // With no password given this succeeds only where the server trusts the role.
    EXPECT_TRUE(
        logic.Test(serverChoice(QString("%1:%2").arg(server.host).arg(server.port), false, server.user)));
    EXPECT_EQ(notifier.last(), "Connection successful");
}

// The test server asks the role brinvolt_pw_ui for a password on 127.0.0.1
// (scripts/pg-test-server.sh) and trusts every other role.
TEST(ServerSetupLogicLive, AServerThatNeedsAPasswordSaysSo)
{
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    const DbUrl server = *DbUrl::parse(qEnvironmentVariable("BRINVOLT_TEST_PG"));
    Database admin(server);
    admin.open();
    // Skips unless the server's pg_hba rules name the role, which is what makes it ask that role
    // for a password.
    if (admin.scalar("select count(*) from pg_hba_file_rules where 'brinvolt_pw_ui' = any(user_name)")
            .toInt() == 0)
        GTEST_SKIP() << "the test server does not ask brinvolt_pw_ui for a password";
    // The role may already exist from an earlier run; setting the password each time keeps it
    // known.
    try {
        admin.execDirect("create role brinvolt_pw_ui login");
    } catch (const DbError&) {
        // made by an earlier run
    }
    admin.execDirect("alter role brinvolt_pw_ui login password 'Ui-Secret1'");
    // No stored password may answer for the dialog.
    QTemporaryDir dir;
    // Restores the previous PGPASSFILE at scope end. The variable is pointed at "none", a file
    // that does not exist in the empty temporary folder.
    struct PassFile {
        QByteArray old = qgetenv("PGPASSFILE");
        ~PassFile() { qputenv("PGPASSFILE", old); }
    } restore;
    qputenv("PGPASSFILE", dir.filePath("none").toUtf8());
    const QString name = QString("127.0.0.1:%1").arg(server.port);
    struct Case {
        QString password;
        QString firstLine;
    };
    // An empty password gets the "needs a user name and password" line, a wrong one gets "did not
    // accept", and the right one succeeds with a single line.
    const Case cases[] = {
        {"", "This server needs a user name and password"},
        {"wrong", "The server did not accept this user name and password"},
        {"Ui-Secret1", "Connection successful"},
    };
    ScriptedNotifier notifier;
    ServerSetupLogic logic(notifier);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(logic.Test(serverChoice(name, false, "brinvolt_pw_ui", c.password)),
                  c.password == "Ui-Secret1");
        const QStringList lines = notifier.last().split(u'\n');
        EXPECT_EQ(lines[0], c.firstLine);
        EXPECT_EQ(lines.size(), c.password == "Ui-Secret1" ? 1 : 2) << notifier.last().toStdString();
    }
}

TEST(ServerSetupLogic, AFolderThatCanBeMadeIsNoErrorAndNothingIsMadeByTheTest)
{
    // Ok on an embedded file only checks that the folder could be made. The checks in the loop
    // show it creates neither .local nor the file, and returns true whether or not a message
    // reports an error.
    QTemporaryDir home;
    const EnvGuard dataHome("XDG_DATA_HOME", home.filePath(".local/share").toUtf8());
    // An ordinary file used below as a folder in the way.
    QFile file(home.filePath("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* what;
        QString databaseFile;
        QString message; // empty: the test succeeds
    };
    const Case cases[] = {
        // A new account: no ~/.local/share yet, so .local, share and Brinvolt are missing.
        {"missing folders", home.filePath(".local/share/Brinvolt/Dravik.sqlite"), ""},
        {"an existing folder", home.filePath("Dravik.sqlite"), ""},
        {"the last folder", home.filePath("shop/Dravik.sqlite"), ""},
        // Only the program's own folder is made whole; elsewhere it is likely a mistyped path.
        {"a missing tree elsewhere", home.filePath("a/b/Dravik.sqlite"),
         "Database Connection Error: The folder " + home.filePath("a/b") +
             " cannot be made: " + home.filePath("a") + " does not exist"},
        {"a file in the way", home.filePath("plain-file/Brinvolt/Dravik.sqlite"),
         "Database Connection Error: The folder " + home.filePath("plain-file/Brinvolt") +
             " cannot be made: " + home.filePath("plain-file") + " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedNotifier notifier;
        ServerSetupLogic logic(notifier);
        ServerChoice embedded;
        embedded.file = c.databaseFile;
        EXPECT_TRUE(logic.Ok(embedded));
        EXPECT_EQ(notifier.last(), c.message.isEmpty() ? "Connection successful" : c.message);
        EXPECT_FALSE(QFileInfo::exists(home.filePath(".local")));
        EXPECT_FALSE(QFileInfo::exists(c.databaseFile));
    }
    // A folder this user cannot write (root can write anywhere).
    QDir(home.path()).mkdir("locked");
    // Read and execute only, so a missing folder cannot be made inside it. Root can still write
    // there, so the check runs only when the folder really is unwritable.
    QFile::setPermissions(home.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(home.filePath("locked")).isWritable()) {
        ScriptedNotifier notifier;
        ServerSetupLogic logic(notifier);
        ServerChoice embedded;
        embedded.file = home.filePath("locked/shop/Dravik.sqlite");
        EXPECT_FALSE(logic.Test(embedded));
        EXPECT_EQ(notifier.last(),
                  "Database Connection Error: The folder " + home.filePath("locked") + " cannot be written");
    }
    // Write permission is given back so that QTemporaryDir can remove the folder.
    QFile::setPermissions(home.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(KnownServers, RemembersMostRecentFirstWithoutRepeats)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    KnownServers known(settings);
    // After a and b the list is b, a. " a " is trimmed, found again and moved to the front, giving
    // a, b, and the empty name is ignored.
    known.remember("a");
    known.remember("b");
    known.remember(" a ");
    known.remember("");
    EXPECT_EQ(known.list(), QStringList({"a", "b"}));
}

} // namespace
