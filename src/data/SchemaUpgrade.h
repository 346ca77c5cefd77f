#pragma once

#include "data/Database.h"

class Notifier;

// A database that holds tables, none of them this program's: another
// application's file, which the upgrade must not fill with this program's
// tables unless told to.
class ForeignDatabase : public DbError {
public:
    explicit ForeignDatabase(const DbUrl& url);
};

// Whether the upgrade may add this program's tables to a database that holds
// only other programs' tables.
enum class ForeignTables { Refuse, Accept };

// Brings a database up to the schema this program needs without ever dropping
// or changing existing data. The default rows are the data module's
// (TDM::DBDefaultValues), since they go through its shared queries.
class SchemaUpgrade {
public:
    SchemaUpgrade(Database& db, Notifier& notifier);

    // True when the upgrade would change nothing: every table, column, index
    // and back-fill is there, (SQLite) every check and trigger as the
    // program makes them, (PostgreSQL with pg_trgm) the search indexes, and
    // the monthly sales sums with their triggers.
    // It only reads, so that a start which finds nothing to do takes no
    // write lock.
    bool upToDate();
    // The database holds tables and none of them is this program's.
    bool holdsOnlyOtherTables() const;
    // An SQLite file of another program is refused before it is opened for
    // writing (opening switches its journal to write-ahead logging).
    // Throws ForeignDatabase.
    static void refuseForeignFile(const DbUrl& url);

    // Creates each missing table (and its indexes) in the fixed order, and
    // adds the columns missing from an existing table.
    void CreateDatabase();
    // Adds one column when missing. A failure shows "Field CREATE Error: " and
    // returns false; the upgrade goes on.
    bool CreateColumn(const QString& table, const QString& column, const QString& type);
    // The later System columns, their back-fill, and the columns the tills
    // normally add.
    void CreateModFields();
    // What the engine keeps beside the columns (SQLite's checks and triggers),
    // put back where it is missing or different.
    void restoreDefinitions();
    // The trigram indexes of the list searches where the engine has them;
    // returns the note for the system log when they could not be made.
    QString createSearchIndexes();
    // The monthly sales sums and their triggers (TurnoverSummary), made after
    // restoreDefinitions (an SQLite table rebuilt there loses its triggers);
    // returns the note for the system log when the server refused.
    QString createTurnoverSummary();

    const Catalog& catalog() const { return m_catalog; }

private:
    bool addColumn(const QString& table, const ColumnDef& column);
    bool backFillDue();

    Database& m_db;
    Notifier& m_notifier;
    Catalog m_catalog;
};
