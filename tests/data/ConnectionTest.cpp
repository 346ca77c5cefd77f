#include "data/ConnectionStore.h"
#include "data/TextUtil.h"
#include "support/CliRun.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(ComplementText, IsItsOwnInverseAndHidesTheText)
{
    for (const QString& s :
         {QString(), QStringLiteral("* DEMO *"), QStringLiteral("sqlite:/tmp/a b/Dravik.sqlite"),
          QStringLiteral("Café ü ß 100%"), QStringLiteral("日本 ☕")}) {
        EXPECT_EQ(ComplementText(ComplementText(s)), s);
        if (!s.isEmpty()) {
            EXPECT_NE(ComplementText(s), s);
        }
    }
    EXPECT_EQ(ComplementText(QStringLiteral("A")).at(0).unicode(), 0xBE);
}

TEST(InvalidEmail, FollowsTheRulesInOrder)
{
    struct Case {
        const char* address;
        bool invalid;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"a b@c.d", true},
        {"jörg@x.de", true},
        {"a[1]@b.c", true},
        {"a(b)@c.d", true},
        {"a:b@c.d", true},
        {"abc.de", true},
        {"@b.c", true},
        {"a@", true},
        {"a@b@c.d", true},
        {"a@b", true},
        {"a@bc", true},
        {"a@.c", true},
        {"a@bc.", true},
        {"a@b.c", false},
        {"x.y@shop.co.za", false},
        {"A@B.C", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidEmail(QString::fromUtf8(c.address)), c.invalid) << c.address;
}

TEST(DbUrl, ParsesBothEnginesAndRefusesTheRest)
{
    auto pg = DbUrl::parse("postgresql://bo%3Auser:p%40ss;w@db.local:6543/Dravik");
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->engine, Engine::Postgres);
    EXPECT_EQ(pg->user, "bo:user");
    EXPECT_EQ(pg->password, "p@ss;w");
    EXPECT_EQ(pg->host, "db.local");
    EXPECT_EQ(pg->port, 6543);
    EXPECT_EQ(pg->database, "Dravik");
    EXPECT_FALSE(pg->toString().contains("p%40ss"));
    EXPECT_EQ(DbUrl::parse(pg->toString(true))->password, "p@ss;w");
    auto local = DbUrl::parse("postgresql://localhost/Dravik");
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->user.isEmpty()); // integrated login
    auto lite = DbUrl::parse("sqlite:/tmp/x/Dravik.sqlite");
    ASSERT_TRUE(lite);
    EXPECT_EQ(lite->path, "/tmp/x/Dravik.sqlite");
    for (const char* bad : {"", "mysql://x/y", "sqlite:", "postgresql:///Dravik", "postgresql://host/"})
        EXPECT_FALSE(DbUrl::parse(bad)) << bad;
}

TEST(DbUrl, AnUnreadableUrlIsShownWithoutItsPassword)
{
    const char* cases[] = {
        "postgresql://user:TopSecret@host:badport/Dravik", "postgres://user:TopSecret@host:99999/Dravik",
        "postgresql://user:TopSecret%zz@host/Dravik",      "postgresql://user:TopSecret x@host/Dravik",
        "postgresql://user:TopSecret@[bad/Dravik",         "postgresql://us er:TopSecret@host/Dravik",
        "postgresql://user:Top@Secret@host:x/Dravik",      "postgresql://user:TopSecret@host:5432",
        "postgresql://user:TopSecret@:5432/Dravik",        "postgresql://user:TopSecret@host/Dra/vik",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        QString why;
        EXPECT_FALSE(DbUrl::parse(QString::fromUtf8(text), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(why.contains("Secret")) << why.toStdString();
    }
    QString why;
    DbUrl::parse("postgresql://user:TopSecret@host:badport/Dravik", &why);
    EXPECT_EQ(why.toStdString(), "not a valid URL (Invalid port or port number out of range): "
                                 "postgresql://user:***@host:badport/Dravik");
}

TEST(DbUrl, RedactedHidesThePasswordOfEveryUrlInAText)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"source was \"postgresql://bo:TopSecret@db:5432/Dravik\"; and postgres://a:b@c/d",
         "source was \"postgresql://bo:***@db:5432/Dravik\"; and postgres://a:***@c/d"},
        {"postgresql://bo@db:5432/Dravik@x", "postgresql://bo@db:5432/Dravik@x"},
        {"postgresql://db:5432/Dravik", "postgresql://db:5432/Dravik"},
        {"sqlite:/srv/a:b@c.sqlite", "sqlite:/srv/a:b@c.sqlite"},
        {"no URL: a:b@c", "no URL: a:b@c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbUrl::redacted(QString::fromUtf8(c.text)).toStdString(), c.shown);
}

class ConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("PGPASSFILE", dir.filePath("pgpass").toUtf8());
        settingsFile = dir.filePath("settings.ini");
    }
    void TearDown() override { qunsetenv("PGPASSFILE"); }
    std::unique_ptr<QSettings> settings()
    {
        return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    }

    QTemporaryDir dir;
    QString settingsFile;
};

TEST_F(ConnectionStoreTest, StoresTheConnectionComplementedAndReadsItBack)
{
    ConnectionStore store(settings());
    store.ReadConnectionString();
    EXPECT_TRUE(store.connectionString().isEmpty());
    store.setConnectionString("sqlite:/srv/shop/Dravik.sqlite");
    store.WriteConnectionString();
    EXPECT_EQ(store.connectionString(), "sqlite:/srv/shop/Dravik.sqlite");

    QFile raw(settingsFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(raw.readAll()).contains("Dravik.sqlite"));
    QSettings s(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(ComplementText(s.value("Software/Dravik/Connection").toString()),
              "sqlite:/srv/shop/Dravik.sqlite");

    ConnectionStore again(settings());
    again.ReadConnectionString();
    EXPECT_EQ(again.connectionString(), "sqlite:/srv/shop/Dravik.sqlite");
}

TEST_F(ConnectionStoreTest, PasswordGoesToAnOwnerOnlyPasswordFileNotTheSettings)
{
    ConnectionStore store(settings());
    store.setConnectionString("postgresql://manager:s3cr%3At%5C@db.local:5433/Dravik");
    store.WriteConnectionString();
    EXPECT_EQ(store.connectionString(), "postgresql://manager@db.local:5433/Dravik");
    QFile raw(settingsFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString stored = ComplementText(QString::fromUtf8(raw.readAll()));
    EXPECT_FALSE(stored.contains("s3cr"));

    QFile pass(PgPass::filePath());
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(pass.readAll()), "db.local:5433:*:manager:s3cr\\:t\\\\\n");
    EXPECT_EQ(pass.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // a new password for the same login replaces the old line
    store.setConnectionString("postgresql://manager:new@db.local:5433/Dravik");
    store.WriteConnectionString();
    pass.close();
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(pass.readAll()), "db.local:5433:*:manager:new\n");
}

// libpq uses the first line that matches the login: an older line for the
// same host, port and user must not win over the password just saved.
TEST_F(ConnectionStoreTest, ANewPasswordReplacesEveryLineOfThatLoginAndComesFirst)
{
    const QString ours = "db.local:5433:*:manager:new\\:pw\n";
    const struct {
        const char* name;
        const char* before;
        const char* kept; // after our line
    } cases[] = {
        {"no file", nullptr, ""},
        {"a line for one database", "db.local:5433:Dravik:manager:old\n", ""},
        {"a wildcard line, comments and others",
         "# shop server\n*:*:*:manager:any\ndb.local:5433:*:manager:old\n\nother:5433:*:manager:x\n"
         "db.local:5432:*:manager:y\ndb.local:5433:*:clerk:z\n",
         "# shop server\n*:*:*:manager:any\n\nother:5433:*:manager:x\ndb.local:5432:*:manager:y\n"
         "db.local:5433:*:clerk:z\n"},
        {"escaped fields", "db.local:5433:Dra\\:vik:manager:o\\:ld\ndb.local:5433:*:mana\\:ger:k\n",
         "db.local:5433:*:mana\\:ger:k\n"},
        {"no newline at the end", "# only a comment", "# only a comment\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PgPass::filePath());
        if (c.before) {
            QFile f(PgPass::filePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        }
        PgPass::store(*DbUrl::parse("postgresql://manager:new%3Apw@db.local:5433/Dravik"));
        QFile f(PgPass::filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), (ours + QString::fromUtf8(c.kept)).toStdString());
        EXPECT_EQ(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The test server asks the role brinvolt_pw for its password (see
// scripts/pg-test-server.sh); every other login is trusted.
TEST_F(ConnectionStoreTest, SavingANewPasswordOverAnOldLineLogsIn)
{
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    Database admin(TestDb::serverUrl());
    admin.open();
    VERIFY_SQL(admin.execDirect("do $$ begin if not exists (select 1 from pg_roles where rolname = "
                                "'brinvolt_pw') then create role brinvolt_pw login; end if; end $$"));
    VERIFY_SQL(admin.execDirect("alter role brinvolt_pw password 'n3w:pa\\ss'"));
    DbUrl url = TestDb::serverUrl();
    url.user = "brinvolt_pw";
    url.password.clear();
    try {
        Database probe(url);
        probe.open();
        GTEST_SKIP() << "the test server lets brinvolt_pw in without a password: start it with "
                        "scripts/pg-test-server.sh";
    } catch (const DbError&) {
    }
    const QString old =
        QStringLiteral("%1:%2:%3:brinvolt_pw:old\n").arg(url.host).arg(url.port).arg(url.database);
    QFile f(PgPass::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_THROW(Database(url).open(), DbError) << "the old line is used";

    DbUrl withPassword = url;
    withPassword.password = "n3w:pa\\ss";
    ConnectionStore store(settings());
    store.setConnectionString(withPassword.toString(true));
    store.WriteConnectionString();
    EXPECT_EQ(store.connectionString(), url.toString());
    Database db(url);
    VERIFY_SQL(db.open());
    EXPECT_EQ(db.scalar("select current_user").toString(), "brinvolt_pw");
}

TEST_F(ConnectionStoreTest, CliRefusesBadInputWithOneClearLine)
{
    ConnectionStore empty(settings());
    QFile junk(dir.filePath("junk.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const QStringList cases[] = {
        {"init"},                                                   // no database at all
        {"--db", "mysql://host/db", "init"},                        // unreadable URL
        {"--db", "sqlite:" + dir.filePath("junk.sqlite"), "init"},  // not a database
        {"--db", "postgresql://nobody@127.0.0.1:1/Dravik", "init"}, // no server answers
        {"--db", "sqlite:" + dir.filePath("a.sqlite"), "frobnicate"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli(args, &empty);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("brinvolt-cli: ")) << r.err.toStdString();
    }
}

// A database path names a file: at most its last folder is made, and a device
// or a folder is never taken for a database.
TEST(CreateDBOnly, MakesAtMostTheLastFolderAndRefusesWhatIsNotAFile)
{
    QTemporaryDir dir;
    const auto sqlite = [](const QString& path) {
        DbUrl url;
        url.engine = Engine::Sqlite;
        url.path = path;
        return url;
    };
    const QString made = dir.filePath("shop/Dravik.sqlite");
    VERIFY_SQL(CreateDBOnly(sqlite(made)));
    EXPECT_TRUE(QFileInfo(made).isFile());
    VERIFY_SQL(CreateDBOnly(sqlite(made))); // already there

    struct Case {
        QString path;
        QString says;
    } refused[] = {
        {dir.filePath("a/b/Dravik.sqlite"),
         "Cannot create the folder " + dir.filePath("a/b") + ": " + dir.filePath("a") + " does not exist"},
        {"/dev/null", "/dev/null is not a database file"},
        {dir.path(), dir.path() + " is not a database file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            CreateDBOnly(sqlite(c.path));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.says);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a")));
    EXPECT_FALSE(QFileInfo::exists("/dev/null-wal"));
}

class CliInitTest : public EngineTest {
protected:
    bool withSchema() const override { return false; }
};

TEST_P(CliInitTest, InitCreatesTheSchemaAndListsTheTablesTwiceTheSame)
{
    const QString url = testDb->url().toString(true);
    const CliRun first = cli({"--db", url, "init"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const QStringList lines = first.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 46);
    EXPECT_EQ(lines.last(), "database ready: " + testDb->url().toString())
        << "the last line names the database";
    EXPECT_TRUE(first.out.contains(QRegularExpression("^Users +1$", QRegularExpression::MultilineOption)));
    EXPECT_TRUE(
        first.out.contains(QRegularExpression("^QTDSelect +96$", QRegularExpression::MultilineOption)));
    const CliRun second = cli({"--db", url, "init"});
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, first.out);
}

BRINVOLT_ENGINES(CliInitTest);
} // namespace
