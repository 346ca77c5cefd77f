#pragma once

#include "data/Database.h"
#include "data/ResultTable.h"

#include <memory>

class CompactTable;
namespace NativeSql {
class PostgresValues;
}
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

// The engines' readers behind Database::fetchAll. The SQL uses ":name"
// parameters, every value bound; failures throw DbError with the server's text.
namespace ResultTables {
std::unique_ptr<ResultTable> fetchSqlite(sqlite3* db, const QString& sql, const Params& params);
std::unique_ptr<ResultTable> fetchPostgres(pg_conn* conn, const QString& sql, const Params& params);
// A PostgreSQL value from its text, as the rest of the program reads that type.
QVariant postgresValue(unsigned type, const char* text, int length);
// A SQLite statement prepared with its values bound (the caller finalizes it), its column
// names, and its current row added to a table.
sqlite3_stmt* prepareSqlite(sqlite3* db, const QString& sql, const Params& params);
QStringList sqliteColumns(sqlite3_stmt* stmt);
void readSqliteRow(sqlite3_stmt* stmt, CompactTable& table);
// Any other driver: read through the forward-only rows.
std::unique_ptr<ResultTable> fromRows(Database::Rows& rows);

// ":name" markers turned into PostgreSQL's "$1, $2, ..." (one number per
// name), leaving quoted texts, quoted names, comments and "::" casts alone.
struct Numbered {
    QString sql;
    QStringList names; // names[i] is $(i+1)
};
Numbered numberParameters(const QString& sql);
// The values in the form both engines store and compare alike (Database::toSql).
Params sqlValues(const Params& params);
// The values of the numbered markers, in their numbers' order, into `out`.
void addNumberedValues(const Numbered& numbered, const Params& params, NativeSql::PostgresValues& out);
} // namespace ResultTables
