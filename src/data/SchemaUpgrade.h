#pragma once

#include "data/Database.h"

class Notifier;

// Brings a database up to the schema this program needs without ever dropping
// or changing existing data. The default rows are the data module's
// (TDM::DBDefaultValues), since they go through its shared queries.
class SchemaUpgrade {
public:
    SchemaUpgrade(Database& db, Notifier& notifier);

    // Creates each missing table (and its indexes) in the fixed order.
    void CreateDatabase();
    // Adds one column when missing. A failure shows "Field CREATE Error: " and
    // returns false; the upgrade goes on.
    bool CreateColumn(const QString& table, const QString& column, const QString& type);
    // The later System columns, their back-fill, and the columns the tills
    // normally add.
    void CreateModFields();

    const Catalog& catalog() const { return m_catalog; }

private:
    Database& m_db;
    Notifier& m_notifier;
    Catalog m_catalog;
};
