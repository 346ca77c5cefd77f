#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <QHash>
#include <QSet>

class Notifier;

// A table of the schema as it stands: its definition with the columns the
// catalog holds (and `adding`, about to be added), in the schema's order.
TableDef presentDefinition(const Catalog& catalog, const QString& table, const QString& adding = {});

// What SQLite keeps beside the columns to behave like the server: each
// column's check (part of the table's definition) and the generated triggers.
// Compares what is stored with what the dialect makes and puts back what is
// missing or different; engines without them have nothing to restore.
class SchemaRestore {
public:
    SchemaRestore(Database& db, const Catalog& catalog);

    // Nothing missing or different, for a database that has every table and
    // column of the schema (what SchemaUpgrade::upToDate checks first).
    bool upToDate() const;
    // Rebuilds each table whose checks are missing, keeping its rows, then
    // makes each missing or different trigger again and brings the rows
    // written meanwhile to its form. A table that cannot be rebuilt (rows
    // that break a check) shows "Table REBUILD Error: " and is kept as it is.
    void restore(Notifier& notifier);

private:
    void readDefinitions();
    bool checksMissing(const TableDef& table) const;
    bool triggerDiffers(const Dialect::Trigger& trigger) const;
    void rebuild(const TableDef& table);
    void restoreTriggers(const TableDef& table);

    Database& m_db;
    const Catalog& m_catalog;
    QHash<QString, QSet<QString>> m_checks; // lower-case table name -> its checks, compared form
    QHash<QString, QString> m_triggers;     // lower-case trigger name -> stored SQL
};
