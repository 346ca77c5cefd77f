#pragma once

#include "data/Database.h"

#include <QStringList>
#include <QVariantList>

// Collects rows of one table and writes them with multi-row inserts of bound
// parameters, a fixed number of rows per statement, so that the database
// prepares each statement text once.
class BulkInsert {
public:
    BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement = 64);
    ~BulkInsert() = default;
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row, its values in the order of the columns.
    void add(QVariantList row);
    void flush();
    qint64 rowsWritten() const { return m_written; }
    const QString& table() const { return m_table; }

private:
    QString statement(int rows) const;

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    std::vector<QVariantList> m_pending;
    QStringList m_names; // parameter names, row-major
    QHash<int, QString> m_texts; // statement text by number of rows
    qint64 m_written = 0;
};
