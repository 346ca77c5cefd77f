#pragma once

#include "data/Database.h"
#include "data/TDM.h"
#include "support/SchemaTemplate.h"
#include "support/ScriptedNotifier.h"

#include <gtest/gtest.h>
#include <memory>
#include <QTemporaryDir>

// Runs a statement and fails the test with the server's message when it throws.
#define VERIFY_SQL(stmt_)                                                                                    \
    do {                                                                                                     \
        try {                                                                                                \
            stmt_;                                                                                           \
        } catch (const DbError& e_) {                                                                        \
            FAIL() << "SQL failed: " << e_.message().toStdString()                                           \
                   << "\n  in: " << e_.statement().toStdString();                                            \
        }                                                                                                    \
    } while (0)

// Drops a column as a database that lacks it would be. On SQLite the stock
// list's full-text table and its triggers go first (they name Stock's
// columns, so SQLite refuses the drop), as in a database made before them.
inline void dropColumn(Database& db, const QString& table, const QString& column)
{
    if (db.engine() == Engine::Sqlite)
        for (const char* sql :
             {"drop trigger if exists StockSearch_ai", "drop trigger if exists StockSearch_ad",
              "drop trigger if exists StockSearch_au", "drop table if exists StockSearch"})
            db.execDirect(QLatin1String(sql));
    db.execDirect(QStringLiteral("alter table %1 drop column %2").arg(table, column));
}

// A fresh database of one engine: a file in a temporary folder, or a
// throwaway database on the test PostgreSQL server (BRINVOLT_TEST_PG names
// its maintenance database). Dropped again at the end. Empty, or a copy of
// the template given.
class TestDb {
public:
    explicit TestDb(Engine engine, SchemaTemplate* from = nullptr);
    ~TestDb();
    const DbUrl& url() const { return m_url; }

    // Whether PostgreSQL tests can run; `why` says why not.
    static bool postgresAvailable(QString* why = nullptr);
    // The server's maintenance database.
    static DbUrl serverUrl();

private:
    Engine m_engine;
    DbUrl m_url;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A test run once per engine. SetUp creates a fresh database, connects the
// data module and (unless the suite says otherwise) starts from the schema
// and default rows: a copy of this program's template, built once per run by
// the program's own schema upgrade.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool withSchema() const { return true; }
    // What the fresh database is copied from; nothing leaves it empty.
    virtual SchemaTemplate* startingTemplate() const
    {
        return withSchema() ? &SchemaTemplate::schemaOnly() : nullptr;
    }
    Engine engine() const { return GetParam(); }
    Database& db() { return dm->DBConnect(); }

    std::unique_ptr<TestDb> testDb;
    ScriptedNotifier notifier;
    std::unique_ptr<TDM> dm;
};

// A test with a second connection to the same database: another user (a
// till) who reads and writes while the program holds its own connection.
class OtherUserTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Database> other;
};

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

#define BRINVOLT_ENGINES(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName)
