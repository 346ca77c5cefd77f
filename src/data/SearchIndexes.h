#pragma once

#include "data/Database.h"

// The trigram indexes that let PostgreSQL answer the lists' "ilike '%text%'"
// searches without reading every row of the table. They need the server's
// pg_trgm extension (PostgreSQL's contrib package); where it is not installed
// on the server the lists search as before, by reading the table. On SQLite
// the stock list's full-text table (StockTextIndex) does the same work.
class SearchIndexes {
public:
    // `extension` is the extension to use; only the tests name another.
    explicit SearchIndexes(Database& db, QString extension = QStringLiteral("pg_trgm"));

    // PostgreSQL, and the server offers the extension; SQLite with its
    // full-text module and trigram tokenizer.
    bool available();
    // The database user may make what is missing: the extension (a trusted
    // one with CREATE on the database, or as superuser) and the indexes (as
    // the tables' owner).
    bool allowed();
    // Nothing to make: not available, not allowed, or the extension and every
    // index are there.
    bool upToDate(const Catalog& catalog);
    // Creates the extension (when missing) and the missing indexes, under a
    // savepoint of the caller's transaction. Returns what the system log should
    // say when they were not made (not available, or the server refused), or
    // an empty text when they are there or the engine has no use for them.
    QString create(Catalog& catalog);

private:
    bool extensionInstalled();
    // The schema holding the extension's operator classes, quoted for a statement.
    QString operatorSchema();
    QString createIndex(const IndexDef& index, const QString& opSchema) const;

    Database& m_db;
    QString m_extension;
};
