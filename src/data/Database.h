#pragma once

#include "data/DbError.h"
#include "data/DbUrl.h"
#include "data/Dialect.h"
#include "data/ResultTable.h"

#include <functional>
#include <list>
#include <memory>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

// What exists in the database: tables, their columns and the indexes, all by
// lower-case name. One catalog query fills it.
struct Catalog {
    QHash<QString, QSet<QString>> columns; // table -> columns
    QSet<QString> indexes;
    bool hasTable(const QString& t) const { return columns.contains(t.toLower()); }
    bool hasColumn(const QString& t, const QString& c) const
    {
        return columns.value(t.toLower()).contains(c.toLower());
    }
};

// Statement parameters by name, without the leading colon: {{"code", code}}.
using Params = QVariantMap;

// One connection to the shared database. Every statement goes through here:
// values are always bound, never written into the SQL text; errors are thrown
// as DbError with the server's message.
class Database {
public:
    explicit Database(const DbUrl& url);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the connection and checks that it answers (a file that is not a
    // database fails here). Throws DbError.
    void open();
    void close();
    bool isOpen() const;

    const DbUrl& url() const { return m_url; }
    Engine engine() const { return m_url.engine; }
    const Dialect& dialect() const { return *m_dialect; }
    QSqlDatabase handle() const;

    // Runs any statement; returns the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs a statement without parameters and without preparing it (DDL, transaction control).
    void execDirect(const QString& sql);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // A forward-only result. The query stays valid while the returned object lives.
    class Rows;
    Rows select(const QString& sql, const Params& params = {});
    // The whole result at once, read through the engine's own interface and
    // kept in its compact form (see ResultTable); for datasets and large lists.
    std::unique_ptr<ResultTable> fetchAll(const QString& sql, const Params& params = {});

    // Transactions; a begin inside an open one sets a savepoint instead.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }

    // On PostgreSQL, statements inside a transaction run under a savepoint so
    // that one failure does not abort the transaction. Bulk writers turn it off.
    void setStatementSavepoints(bool on) { m_statementSavepoints = on; }

    Catalog catalog();
    bool tableExists(const QString& table) { return catalog().hasTable(table); }
    bool columnExists(const QString& table, const QString& column)
    {
        return catalog().hasColumn(table, column);
    }
    // Forget prepared statements (their plans) after the schema changed.
    void clearStatementCache();

    // Converts a value to the form both engines store and compare alike:
    // booleans as 1/0, dates as "yyyy-MM-dd 00:00:00", date-times to the second.
    static QVariant toSql(const QVariant& v);

private:
    friend class Rows;
    struct Cached {
        QString sql;
        std::unique_ptr<QSqlQuery> query;
        bool inUse = false;
    };
    QSqlQuery* prepared(const QString& sql, bool* cached);
    void release(QSqlQuery* q);
    void run(QSqlQuery& q, const QString& sql, const Params& params);
    // Runs a statement under the per-statement savepoint when one is due.
    void guarded(const std::function<void()>& statement);
    [[noreturn]] void fail(const QSqlError& e, const QString& sql);
    // The connection is gone: says so in one line.
    [[noreturn]] void lost(const QString& errorText) const;
    // Opens on first use and after the server dropped an idle connection.
    void ensureOpen();
    // At a commit or rollback: a transaction whose connection is gone ends here.
    void endLostTransaction();
    // The connection's own settings and the check that the file is a database.
    void prepareSqlite();
    void preparePostgres();
    static void onNotice(void* self, const char* message);

    DbUrl m_url;
    std::unique_ptr<Dialect> m_dialect;
    QString m_connectionName;
    std::list<Cached> m_cache; // most recently used first
    int m_depth = 0;
    bool m_statementSavepoints = true;
    QString m_farewell; // the server's last word before it closed the connection
};

class Database::Rows {
public:
    Rows(Database* db, QSqlQuery* q, bool cached) : m_db(db), m_q(q), m_cached(cached) {}
    Rows(Rows&& o) noexcept : m_db(o.m_db), m_q(o.m_q), m_cached(o.m_cached) { o.m_q = nullptr; }
    Rows(const Rows&) = delete;
    ~Rows();
    bool next();
    QVariant value(int i) const;
    QVariant value(const QString& name) const; // case-insensitive
    int columnCount() const;
    QString columnName(int i) const;
    QSqlQuery& query() { return *m_q; }

private:
    Database* m_db;
    QSqlQuery* m_q;
    bool m_cached;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    void rollback()
    {
        m_db.rollback();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};
