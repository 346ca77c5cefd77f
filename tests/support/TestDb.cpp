/*
 * Makes and drops one database per test, either a file in a temporary folder or a throwaway
 * database on the PostgreSQL server that BRINVOLT_TEST_PG names, filled from a template or by
 * CreateDBOnly. EngineTest::SetUp first decides whether PostgreSQL tests can run, then makes the
 * TestDb, connects a TDM to it and clears the notifier. TearDown releases them in the reverse
 * order. OtherUserTest adds a second connection to the same database, opened after the base setup
 * and closed before the base teardown.
 */
#include "support/TestDb.h"

#include "data/ConnectionStore.h"

#include <atomic>
#include <QCoreApplication>

namespace {
// An unset or empty variable means no test server.
std::optional<DbUrl> testServer()
{
    const QString env = qEnvironmentVariable("BRINVOLT_TEST_PG");
    if (env.isEmpty())
        return std::nullopt;
    return DbUrl::parse(env);
}
} // namespace

DbUrl TestDb::serverUrl()
{
    const auto url = testServer();
    if (!url)
        throw DbError(QStringLiteral("BRINVOLT_TEST_PG does not name a PostgreSQL server"));
    return *url;
}

bool TestDb::postgresAvailable(QString* why)
{
    // The result of the first call is kept for the rest of the process, so the server is probed at
    // most once and later calls give back the same reason.
    static int state = -1; // -1 unknown, 0 no, 1 yes
    static QString reason;
    if (state < 0) {
        const auto url = testServer();
        if (!url) {
            reason = QStringLiteral("BRINVOLT_TEST_PG is not set (make test starts a server and sets it)");
            state = 0;
        } else {
            try {
                // Opening a connection is the whole probe. A DbError makes every PostgreSQL test
                // of the process skip or fail with the server's message.
                Database probe(*url);
                probe.open();
                state = 1;
            } catch (const DbError& e) {
                reason = QStringLiteral("the test server does not answer: ") + e.message();
                state = 0;
            }
        }
    }
    if (why)
        *why = reason;
    return state == 1;
}

TestDb::TestDb(Engine engine, SchemaTemplate* from) : m_engine(engine)
{
    // The process id and this per-process count together keep names apart across test programs
    // that share one server. For example, pid 4321's third PostgreSQL database is bt_4321_3.
    static std::atomic<int> counter{0};
    if (engine == Engine::Sqlite) {
        // The temporary folder owns the file and removes it when the TestDb goes, so the
        // destructor has nothing to do for SQLite.
        m_dir = std::make_unique<QTemporaryDir>();
        m_url.engine = Engine::Sqlite;
        m_url.path = m_dir->filePath(QStringLiteral("Dravik.sqlite"));
        if (from)
            from->copyToFile(m_url.path);
        else
            CreateDBOnly(m_url);
        return;
    }
    m_url = serverUrl().withDatabase(
        QStringLiteral("bt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter));
    Database master(serverUrl());
    master.open();
    // The copy wants a name that is not there yet, so a database of the same name left on the
    // server is dropped first.
    master.execDirect(QStringLiteral("drop database if exists ") +
                      master.dialect().quoteIdentifier(m_url.database));
    if (from)
        from->copyToDatabase(master, m_url.database);
    else
        CreateDBOnly(m_url);
}

// With force, the server also ends sessions still connected to the database. Errors are swallowed
// so that the destructor does not throw.
TestDb::~TestDb()
{
    if (m_engine != Engine::Postgres)
        return;
    try {
        Database master(serverUrl());
        master.open();
        master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                              .arg(master.dialect().quoteIdentifier(m_url.database)));
    } catch (...) {
    }
}

void EngineTest::SetUp()
{
    // Without a server, PostgreSQL tests are skipped, except when CI is set, where they fail. FAIL
    // and GTEST_SKIP both return from SetUp before any database is made.
    if (engine() == Engine::Postgres) {
        QString why;
        if (!TestDb::postgresAvailable(&why)) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "PostgreSQL is required in CI: " << why.toStdString();
            GTEST_SKIP() << "PostgreSQL tests skipped: " << why.toStdString();
        }
    }
    try {
        testDb = std::make_unique<TestDb>(engine(), startingTemplate());
    } catch (const std::runtime_error& e) {
        FAIL() << "test database not made: " << e.what();
    }
    dm = std::make_unique<TDM>(notifier);
    dm->connectTo(testDb->url());
    // The connection may already have reported messages. Clearing them leaves only the test's own.
    notifier.clear();
}

void EngineTest::TearDown()
{
    // The data module and its connection go before the database is dropped or its folder removed.
    dm.reset();
    testDb.reset();
}

void OtherUserTest::SetUp()
{
    EngineTest::SetUp();
    // The base returns early on a skip or failure without making dm or testDb, so nothing below
    // may run.
    if (IsSkipped() || HasFatalFailure())
        return;
    other = std::make_unique<Database>(testDb->url());
    other->open();
}

void OtherUserTest::TearDown()
{
    // The second connection is closed before the base drops the database.
    other.reset();
    EngineTest::TearDown();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    // This is the suffix of each parameterised test's name, as in Engines/Suite.Test/Postgres.
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}
