#pragma once

#include "data/Database.h"

#include <QStringList>

// SQLite's answer to the trigram indexes: a full-text table with the trigram
// tokenizer over the item description, code and department, kept up to date
// by triggers on Stock (whoever writes the table, the tills included). A
// "like '%text%'" on it finds the candidate items without reading the whole
// table; the list's own condition still decides, so the result is exactly
// what the plain search gives. Only the columns that change what is matched
// fire the update trigger: a sale's level change costs nothing here.
class StockTextIndex {
public:
    explicit StockTextIndex(Database& db) : m_db(db) {}

    // The table and its three triggers are there.
    bool present();
    // Makes what is missing and fills the table from Stock, under a savepoint
    // of the caller's transaction. Returns the note for the system log when the
    // engine refused (a SQLite without the full-text module), else empty.
    QString create();

    // "(ID in (...) or ...)": the items whose field (one of the indexed three) matches
    // the bound pattern `param` with "like", for a list's where clause.
    static QString candidates(const QStringList& fields, const QString& param);
    static const QStringList& fields();

private:
    Database& m_db;
};
