#include "data/Backup.h"
#include "data/Database.h"
#include "support/CliRun.h"
#include "support/EnvGuard.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kAt(QDate(2026, 12, 10), QTime(6, 15, 30));

TEST(BackupFileName, DayMonthYearThenHourMinuteSecond)
{
    const struct {
        QDateTime at;
        int copy;
        QString name;
    } cases[] = {
        {kAt, 1, "Brinvolt DbBakup 10-12-2026 06-15-30.bak"},
        {kAt, 2, "Brinvolt DbBakup 10-12-2026 06-15-30 (2).bak"},
        {QDateTime(QDate(2027, 1, 2), QTime(23, 5, 9)), 1, "Brinvolt DbBakup 02-01-2027 23-05-09.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseBackup::fileName(c.at, c.copy), c.name);
}

class BackupTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into Dept (DeptName) values ('FOOD'), ('DRINKS')");
        backup = std::make_unique<DatabaseBackup>(db(), notifier);
        backup->clock = [] { return kAt; };
        backup->enableNavigation = [this](bool on) { navigation << on; };
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    // The rows of Dept in a backup file, read through a connection of its own.
    int departmentsIn(const QString& file)
    {
        Database copy(*DbUrl::parse(QStringLiteral("sqlite:") + file));
        copy.open();
        return copy.scalar("select count(*) from Dept").toInt();
    }

    QTemporaryDir folder;
    std::unique_ptr<DatabaseBackup> backup;
    QList<bool> navigation;
};

TEST_P(BackupTest, WithoutAFolderItStopsBeforeDisablingAnything)
{
    EXPECT_TRUE(backup->run({}).isEmpty());
    EXPECT_EQ(notifier.texts(), QStringList({"The backup path has not been set"}));
    EXPECT_TRUE(navigation.isEmpty());
    EXPECT_TRUE(notifier.waitNotices.isEmpty());
}

TEST_P(BackupTest, AFolderThatIsMissingFailsAndGivesTheNavigationBack)
{
    EXPECT_TRUE(backup->run(folder.filePath("gone")).isEmpty());
    EXPECT_EQ(notifier.texts(), QStringList({"Backup Failed. Please try again"}));
    EXPECT_EQ(notifier.waitNotices, QStringList({"Database backup in progress", "<closed>"}));
    EXPECT_EQ(navigation, QList<bool>({false, true}));
}

TEST_P(BackupTest, TwoBackupsInOneSecondGiveTwoVerifiedFiles)
{
    const QString first = backup->run(folder.path());
    db().exec("insert into Dept (DeptName) values ('BAKERY')");
    const QString second = backup->run(folder.path());
    EXPECT_TRUE(notifier.texts().isEmpty()); // a good backup says nothing
    EXPECT_EQ(files(), QStringList({"Brinvolt DbBakup 10-12-2026 06-15-30 (2).bak",
                                    "Brinvolt DbBakup 10-12-2026 06-15-30.bak"}));
    if (GetParam() == Engine::Sqlite) {
        EXPECT_EQ(departmentsIn(first), 2);
        EXPECT_EQ(departmentsIn(second), 3);
    } else {
        for (const QString& file : {first, second}) {
            QFile archive(file);
            ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
            EXPECT_EQ(archive.read(5), QByteArray("PGDMP")); // pg_dump's custom format
        }
    }
    EXPECT_EQ(navigation, QList<bool>({false, true, false, true}));
}

TEST_P(BackupTest, AFileInTheWayIsNeverOverwritten)
{
    QFile other(QDir(folder.path()).filePath(DatabaseBackup::fileName(kAt)));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("someone else's file");
    other.close();
    const QString path = backup->write(folder.path());
    EXPECT_TRUE(path.endsWith(" (2).bak"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone else's file"));
}

TEST_P(BackupTest, TheToolWritesIntoTheSavedFolderAndKeepsTheNewest)
{
    const QString url = db().url().toString(true);
    CliRun r = cli({"--db", url, "backup"});
    EXPECT_EQ(r.code, CliExit::Refused) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The backup path has not been set"));
    EXPECT_EQ(cli({"--db", url, "backup", "--keep", "0"}).code, CliExit::Usage);

    // Older backups, one of them the second of its second, and files that are not backups.
    for (const QString& name : {DatabaseBackup::fileName(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))),
                                DatabaseBackup::fileName(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), 2),
                                DatabaseBackup::fileName(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                                DatabaseBackup::fileName(QDateTime(QDate(2024, 6, 1), QTime(0, 0, 0))),
                                QStringLiteral("notes.bak"), QStringLiteral("Brinvolt DbBakup old.bak")}) {
        QFile f(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    db().exec("update System set BackupFolder = :f", {{"f", folder.path()}});
    r = cli({"--db", url, "backup", "--keep", "3"});
    ASSERT_EQ(r.code, CliExit::Done) << r.err.toStdString();
    const QString written = r.out.section(u'\n', 0, 0);
    EXPECT_TRUE(QFile::exists(written));
    QStringList expected = {"Brinvolt DbBakup 02-01-2025 03-04-05 (2).bak",
                            "Brinvolt DbBakup 02-01-2025 03-04-05.bak", "Brinvolt DbBakup old.bak",
                            "notes.bak", QFileInfo(written).fileName()};
    expected.sort();
    EXPECT_EQ(files(), expected);
}

// The test server asks the role brinvolt_pw for its password (see
// scripts/pg-test-server.sh). A pg_dump in front of the real one records
// its command line and the password file it was given.
TEST_P(BackupTest, OnPostgresThePasswordReachesPgDumpThroughAPrivateFileOnly)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "pg_dump is PostgreSQL's";
    const QString password = "n3w:pa\\ss";
    Database admin(TestDb::serverUrl());
    admin.open();
    VERIFY_SQL(admin.execDirect("do $$ begin if not exists (select 1 from pg_roles where rolname = "
                                "'brinvolt_pw') then create role brinvolt_pw login; end if; end $$"));
    VERIFY_SQL(admin.execDirect("alter role brinvolt_pw password 'n3w:pa\\ss'"));
    VERIFY_SQL(db().execDirect("grant select on all tables in schema public to brinvolt_pw"));
    VERIFY_SQL(db().execDirect("grant select on all sequences in schema public to brinvolt_pw"));
    DbUrl url = db().url();
    url.user = "brinvolt_pw";
    QTemporaryDir bin;
    const EnvGuard noPassFile("PGPASSFILE", bin.filePath("none").toUtf8());
    try {
        Database probe(url);
        probe.open();
        GTEST_SKIP() << "the test server lets brinvolt_pw in without a password";
    } catch (const DbError&) {
    }
    url.password = password;

    const QString realDump = QStandardPaths::findExecutable("pg_dump");
    ASSERT_FALSE(realDump.isEmpty());
    QFile wrapper(bin.filePath("pg_dump"));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    wrapper.write(QStringLiteral("#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" > '%1/args'\n"
                                 "echo \"$PGPASSFILE\" > '%1/passfile'\n"
                                 "stat -c %a \"$PGPASSFILE\" > '%1/mode'\n"
                                 "exec '%2' \"$@\"\n")
                      .arg(bin.path(), realDump)
                      .toUtf8());
    wrapper.close();
    wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const EnvGuard path("PATH", (bin.path() + ":" + qEnvironmentVariable("PATH")).toUtf8());

    Database asUser(url);
    VERIFY_SQL(asUser.open());
    DatabaseBackup b(asUser, notifier);
    b.clock = [] { return kAt; };
    QString written;
    VERIFY_SQL(written = b.write(folder.path()));
    QFile archive(written);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_EQ(archive.read(5), QByteArray("PGDMP"));

    auto read = [&bin](const char* name) {
        QFile f(bin.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    const QString args = read("args");
    EXPECT_TRUE(args.contains("brinvolt_pw")) << args.toStdString();
    EXPECT_FALSE(args.contains("n3w")) << "the password is on the command line";
    EXPECT_EQ(read("mode"), "600");
    const QString passFile = read("passfile");
    EXPECT_NE(passFile, bin.filePath("none"));
    EXPECT_FALSE(QFile::exists(passFile)) << "the password file outlives the backup";
}

BRINVOLT_ENGINES(BackupTest);

} // namespace
