#pragma once

#include "data/Database.h"

#include <memory>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Collects rows of one table and writes them with multi-row inserts, a fixed
// number of rows per statement. Each statement text is prepared once on the
// database's connection and its values are bound by position (every value is
// a parameter; binding thousands of values by name costs more than the insert).
// On SQLite and PostgreSQL the statements go straight to the engine's own
// client interface on the same connection, which binds a value for a fraction
// of what the Qt driver costs.
class BulkInsert {
public:
    BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement = 64);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row, its values in the order of the columns.
    void add(QVariantList row);
    void flush();
    qint64 rowsWritten() const { return m_written; }
    const QString& table() const { return m_table; }

private:
    QString statement(int rows) const;
    QSqlQuery& prepared(int rows);
    void flushSqlite(int rows);
    [[noreturn]] void failSqlite(int rows);
    void flushPostgres(int rows);

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    std::vector<QVariantList> m_pending;
    QHash<int, std::shared_ptr<QSqlQuery>> m_queries; // by number of rows
    QHash<int, QString> m_texts;
    void* m_sqlite = nullptr;              // the connection's sqlite3 handle, when the engine is SQLite
    QHash<int, void*> m_sqliteStatements;  // sqlite3_stmt by number of rows
    void* m_pg = nullptr;                  // the connection's PGconn, when the engine is PostgreSQL
    QHash<int, QByteArray> m_pgStatements; // prepared statement name by number of rows
    qint64 m_written = 0;
};
