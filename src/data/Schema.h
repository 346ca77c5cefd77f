#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

// The shared database's tables as data: names, column order, kinds, sizes and
// nullability exactly as the tills and this program know them. Each engine's
// dialect turns a definition into its own DDL.
enum class ColumnKind { Identity, Int, Varchar, VarcharMax, NChar, Numeric, Bit, DateTime, VarBinaryMax };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Int;
    int size = 0;  // varchar/nchar length, numeric precision
    int scale = 0; // numeric scale
    bool notNull = false;

    // The type as the shared database's original server spells it, e.g. "varchar(20)".
    QString sqlType() const;
    // Parses "int", "varchar(15)", "numeric(5,2)", "bit", "datetime", "varchar(max)", ...
    static std::optional<ColumnDef> fromSqlType(const QString& name, const QString& type);
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;

    const ColumnDef* column(const QString& name) const; // case-insensitive
    const ColumnDef* identity() const;                  // nullptr for System
};

struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
};

// A column added to an existing table by CreateColumn, in the order it runs.
struct AddedColumn {
    QString table;
    QString column;
    QString type; // as CreateColumn receives it
};

namespace Schema {
// The 45 tables in creation order.
const std::vector<TableDef>& tables();
const TableDef* table(const QString& name); // case-insensitive
// The later System columns (CreateModFields) followed by the columns the tills
// normally add, which this program creates when they are missing.
const std::vector<AddedColumn>& modFields();
const std::vector<AddedColumn>& tillColumns();
const std::vector<IndexDef>& indexes();
// The indexes of the lists' searches inside the text (trigram indexes,
// PostgreSQL only; see SearchIndexes).
const std::vector<IndexDef>& searchIndexes();

// A table's definition including every column added later.
TableDef fullTable(const QString& name);
// The kind of a column anywhere in the schema, for value conversion; searched
// in `table` first (when given), then in every table when the name is unique.
const ColumnDef* findColumn(const QString& table, const QString& column);
// The schema's own spelling of a column name (the engines may fold case).
QString canonicalColumnName(const QString& table, const QString& column);
} // namespace Schema
