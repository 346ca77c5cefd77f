#pragma once

#include "data/DbUrl.h"
#include "data/Schema.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// What differs between the engines. Everything else in the program's SQL is
// written in the common subset of SQLite and PostgreSQL (limit, coalesce,
// cast, ||, case), with every value bound as a parameter.
class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Engine engine);

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // DDL for a whole table: the table itself and whatever the engine needs to
    // behave like the original server (length checks, rounding, padding).
    virtual QStringList createTable(const TableDef& table) const = 0;
    // DDL adding one column; `table` already holds the columns that exist after it.
    virtual QStringList addColumn(const TableDef& table, const ColumnDef& column) const = 0;
    // One column as it appears in the table's DDL, with its checks.
    virtual QString columnDefinition(const ColumnDef& column) const = 0;
    QString createIndex(const IndexDef& index) const;

    // What SQLite needs beside the table to behave like the server: the
    // triggers (rounding, padding, the stored date form) and the check of each
    // column that has one. Other engines keep this in their column types.
    struct Trigger {
        QString name;
        QString sql;
        // Brings the rows written while the trigger was missing to its form.
        QString existingRows;
    };
    virtual std::vector<Trigger> triggers(const TableDef&) const { return {}; }
    virtual QStringList columnChecks(const TableDef&) const { return {}; }
    // Lists (type, name, sql) of every table and trigger whose stored
    // definition the program compares with its own; empty where none is kept.
    virtual QString definitionsQuery() const { return {}; }
    // Run first in the schema upgrade's transaction, so that two starts do
    // not upgrade at once (SQLite's immediate transaction does that itself).
    virtual QString upgradeLock() const { return {}; }

    // One query listing (kind, table, name): kind 't' a column of a table, 'i' an index.
    virtual QString catalogQuery() const = 0;

    // Case-insensitive pattern match, as the original server's collation does it.
    virtual QString like() const = 0;
    // An expression adding a number of days to a date-time expression.
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    // The date part of a date-time expression, as a date-time at midnight.
    virtual QString dateOnly(const QString& dateExpr) const = 0;
    // An expression for the number of days from a to b (b - a).
    virtual QString daysBetween(const QString& a, const QString& b) const = 0;
    // A date as an SQL literal, for DDL and scripts that cannot bind; the
    // program's statements bind their dates instead.
    virtual QString dateLiteral(const QDate& date) const = 0;
    // The first argument, or the second when it is null.
    QString ifNull(const QString& a, const QString& b) const
    {
        return QStringLiteral("coalesce(%1, %2)").arg(a, b);
    }
    // A condition that the expression is one of the values a select of one
    // column gives. PostgreSQL estimates "in (select ...)" over a column whose
    // values are skewed (most sales on the cash account) as nearly every row
    // and reads the whole table; over an array it reads the index.
    virtual QString inSelect(const QString& expr, const QString& select) const
    {
        return QStringLiteral("%1 in (%2)").arg(expr, select);
    }
    // Rows limited: appended to a select.
    QString limit(int n) const { return QStringLiteral(" limit %1").arg(n); }
    // An identifier quoted for DDL that cannot take a parameter (a database name).
    virtual QString quoteIdentifier(const QString& name) const;
};
