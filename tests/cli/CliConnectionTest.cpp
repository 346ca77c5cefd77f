// brinvolt-cli and its connections: reports on a database that must not be
// written, a server that goes away or stops answering, and no password in
// anything the tool prints.
#include "data/ConnectionStore.h"
#include "data/NativeSql.h"
#include "data/TextUtil.h"
#include "support/CliRun.h"
#include "support/EnvGuard.h"
#include "support/TestDb.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QString kInvoice =
    QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, InvVATAmt) "
                   "values (7, '2026-11-03 00:00:00', '10:00', 'TILL1', 12.5, 1.54)");
const QStringList kReport{"report", "invoice-summary", "--from=2026-11-01", "--to=2026-11-30"};

// The tool as a process of its own, started by `prefix` when given: what it
// really prints on stderr, Qt's and libpq's messages included.
class Tool {
public:
    explicit Tool(QStringList prefix = {}, const QStringList& env = {}) : m_prefix(std::move(prefix))
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        for (const QString& assignment : env)
            e.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        m_process.setProcessEnvironment(e);
    }
    void start(const QStringList& args)
    {
        const QStringList all = m_prefix + QStringList{QStringLiteral(BRINVOLT_CLI_BINARY)} + args;
        m_process.start(all.first(), all.mid(1));
    }
    // A tool still running after 30 s is ended: it waits for something that never comes.
    CliRun finish()
    {
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
            return {-1, {}, QStringLiteral("still running after 30 s")};
        }
        return {m_process.exitCode(), QString::fromUtf8(m_process.readAllStandardOutput()),
                QString::fromUtf8(m_process.readAllStandardError())};
    }
    ~Tool()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CliRun run(const QStringList& args)
    {
        start(args);
        return finish();
    }

private:
    QStringList m_prefix;
    QTemporaryDir m_runtime;
    QProcess m_process;
};

// ---- no password in what the tool prints ---------------------------------

TEST(CliSecrets, APasswordNeverAppearsInAnError)
{
    QTemporaryDir dir;
    const QStringList urls = {
        "postgresql://user:TopSecret@host:badport/Dravik", "postgresql://user:TopSecret%zz@host/Dravik",
        "postgresql://user:Top@Secret@[bad/Dravik",        "postgresql://user:TopSecret@:5432/Dravik",
        "postgresql://user:TopSecret@127.0.0.1:1/Dravik", // readable, but no server answers
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        const CliRun r = cli({"--db", url, "init"});
        EXPECT_NE(r.code, CliExit::Done);
        EXPECT_FALSE(r.err.contains("Secret")) << r.err.toStdString();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    }
    // A stored connection that cannot be read, as a hand edit may leave it.
    const QString settingsFile = dir.filePath("settings.ini");
    QSettings(settingsFile, QSettings::IniFormat)
        .setValue("Software/Dravik/Connection", ComplementText(urls.first()));
    ConnectionStore stored(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
    const CliRun r = cli({"init"}, &stored);
    EXPECT_EQ(r.code, CliExit::Usage);
    EXPECT_TRUE(r.err.contains("postgresql://user:***@host:badport/Dravik")) << r.err.toStdString();
}

// ---- reports on a database that must not be written ----------------------

class CliReadOnlyTest : public EngineTest {};

TEST_P(CliReadOnlyTest, AReportReadsThroughAConnectionThatCannotWrite)
{
    VERIFY_SQL(db().exec(kInvoice));
    DbUrl url = testDb->url();
    url.options.readOnly = true;
    Database ro(url);
    VERIFY_SQL(ro.open());
    EXPECT_EQ(ro.scalar("select count(*) from InvHead").toInt(), 1);
    EXPECT_THROW(ro.exec("update InvHead set InvTotal = 0"), DbError);
    EXPECT_THROW(ro.execDirect("create table Scratch (Id int)"), DbError);
    EXPECT_EQ(db().scalar("select InvTotal from InvHead").toDouble(), 12.5);

    const CliRun report = cli(QStringList{"--db", testDb->url().toString(true)} + kReport);
    ASSERT_EQ(report.code, CliExit::Done) << report.err.toStdString();
    EXPECT_TRUE(report.out.contains("12.50")) << report.out.toStdString();
}

BRINVOLT_ENGINES(CliReadOnlyTest);

// How to run the tool as a user who cannot write a read-only folder: root
// writes anywhere, so root runs it as nobody. Empty and why, when it cannot.
std::optional<QStringList> unprivileged(QString* why)
{
    if (geteuid() != 0)
        return QStringList();
    const QStringList asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (Tool(asNobody).run({"--help"}).code != CliExit::Done) {
        *why = "the tests run as root and setpriv cannot run the tool as nobody here (is the build "
               "folder readable by others?)";
        return std::nullopt;
    }
    return asNobody;
}

// A share or a backup the user can only read: nothing beside the file can be
// created, and the file must come out as it went in.
TEST(CliReadOnlyFolder, AReportRunsOnAFileInAFolderNobodyMayWrite)
{
    QString why;
    const auto prefix = unprivileged(&why);
    if (!prefix)
        GTEST_SKIP() << why.toStdString();
    TestDb source(Engine::Sqlite, &SchemaTemplate::schemaOnly());
    {
        Database db(source.url());
        db.open();
        VERIFY_SQL(db.exec(kInvoice));
    }
    const struct {
        const char* name;
        const char* journal;
    } cases[] = {{"a WAL database closed by its last user", "wal"},
                 {"a database with a rollback journal", "delete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("Dravik.sqlite");
        ASSERT_TRUE(QFile::copy(source.url().path, file));
        {
            Database db(*DbUrl::parse("sqlite:" + file));
            db.open();
            db.execDirect(QStringLiteral("pragma journal_mode = %1").arg(QString::fromLatin1(c.journal)));
        }
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(dir.path(), readable);
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        f.close();

        const CliRun r = Tool(*prefix).run(QStringList{"--db", "sqlite:" + file} + kReport);
        EXPECT_EQ(r.code, CliExit::Done) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("12.50")) << r.out.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), hash);
        QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner);
    }
    // Nothing is created for a report: a missing file stays missing.
    QTemporaryDir dir;
    EXPECT_EQ(cli(QStringList{"--db", "sqlite:" + dir.filePath("none.sqlite")} + kReport).code,
              CliExit::Failure);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A database without this program's tables (an empty file, a device) is told
// as such by the commands that only read, and stays as it was.
TEST(CliReadOnlyFolder, ACommandThatReadsSaysWhenTheDatabaseIsNotOneOfOurs)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.sqlite");
    QFile(empty).open(QIODevice::WriteOnly);
    const struct {
        QString file;
        QStringList command;
    } cases[] = {{empty, kReport}, {empty, {"dayreports"}}, {"/dev/null", kReport}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.file + " " + c.command.first()).toStdString());
        const CliRun r = cli(QStringList{"--db", "sqlite:" + c.file} + c.command);
        EXPECT_EQ(r.code, CliExit::Failure);
        EXPECT_TRUE(r.err.endsWith(c.file + " holds no database of this program (brinvolt-cli init prepares "
                                            "one)\n"))
            << r.err.toStdString();
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"empty.sqlite"});
}

// ---- a server that goes away or stops answering ---------------------------

class CliServerTest : public OtherUserTest {};

TEST_P(CliServerTest, ToolConnectionsProbeASilentServerAndLimitStatements)
{
    const auto setting = [](Database& d, const char* name) {
        return d.scalar(QStringLiteral("select current_setting('%1')").arg(QString::fromLatin1(name)))
            .toString();
    };
    DbUrl url = testDb->url();
    url.options = toolConnectOptions();
    Database tool(url);
    VERIFY_SQL(tool.open());
    EXPECT_EQ(setting(tool, "statement_timeout"), "10min");
    EXPECT_EQ(setting(tool, "default_transaction_read_only"), "off");
    PQconninfoOption* info = PQconninfo(NativeSql::postgresHandle(tool.handle()));
    QMap<QString, QString> used;
    for (PQconninfoOption* o = info; o && o->keyword; ++o)
        used[QString::fromLatin1(o->keyword)] = QString::fromUtf8(o->val);
    PQconninfoFree(info);
    EXPECT_EQ(used["keepalives"], "1");
    EXPECT_EQ(used["keepalives_idle"], "60");
    EXPECT_EQ(used["connect_timeout"], "10");

    const EnvGuard unlimited("BRINVOLT_STATEMENT_TIMEOUT", "0");
    url.options = toolConnectOptions();
    url.options.readOnly = true;
    Database reading(url);
    VERIFY_SQL(reading.open());
    EXPECT_EQ(setting(reading, "statement_timeout"), "0");
    EXPECT_EQ(setting(reading, "default_transaction_read_only"), "on");
}

// The tool's connection is ended by the server while the report waits: one
// line on stderr, none of the driver's warnings, and exit code 1.
TEST_P(CliServerTest, ATerminatedConnectionEndsTheReportWithOneLine)
{
    VERIFY_SQL(db().exec(kInvoice));
    other->begin();
    VERIFY_SQL(other->execDirect("lock table InvHead in access exclusive mode"));
    Database watcher(testDb->url());
    Tool tool;
    tool.start(QStringList{"--db", testDb->url().toString(true)} + kReport);
    QVariant waiting;
    for (int i = 0; i < 200 && waiting.isNull(); ++i) {
        QThread::msleep(50);
        // Outside a transaction: inside one, the server shows the activity as it first saw it.
        waiting = watcher.scalar("select pid from pg_stat_activity where datname = current_database() and "
                                 "wait_event_type = 'Lock'");
    }
    ASSERT_FALSE(waiting.isNull()) << "the report never waited for the lock";
    VERIFY_SQL(watcher.scalar("select pg_terminate_backend(:pid)", {{"pid", waiting}}));
    other->rollback();
    const CliRun r = tool.finish();
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_EQ(r.err.toStdString(),
              "brinvolt-cli: report invoice-summary: The connection to the database server was lost "
              "(terminating connection due to administrator command)\n");
}

TEST_P(CliServerTest, AStatementThatWaitsTooLongEndsWithOneLine)
{
    other->begin();
    VERIFY_SQL(other->execDirect("lock table InvHead in access exclusive mode"));
    const CliRun r = Tool({}, {"BRINVOLT_STATEMENT_TIMEOUT=1"})
                         .run(QStringList{"--db", testDb->url().toString(true)} + kReport);
    other->rollback();
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("canceling statement due to statement timeout")) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CliServerTest, ::testing::Values(Engine::Postgres), engineName);

// A server that accepts connections and never answers: the kernel accepts
// them for a listening socket nobody reads.
class SilentServer {
public:
    SilentServer() : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) == 0 && listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentServer() { close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

TEST(CliSilentServer, TheConnectTimeoutEndsTheCommandWithOneLine)
{
    const SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    const EnvGuard timeout("PGCONNECT_TIMEOUT", "2");
    QElapsedTimer clock;
    clock.start();
    const CliRun r =
        cli({"--db", QStringLiteral("postgresql://bo@127.0.0.1:%1/Dravik").arg(silent.port()), "init"});
    EXPECT_LT(clock.elapsed(), 9000) << "the 2 s asked for, not the 10 s of the default";
    EXPECT_EQ(r.code, CliExit::Failure);
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("timeout expired")) << r.err.toStdString();
}
} // namespace
