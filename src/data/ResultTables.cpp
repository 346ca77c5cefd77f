/*
 * Builds whole-result tables for each engine, along with the parameter handling those tables need.
 * SQLite statements are prepared and bound through the native handle and stepped row by row into a
 * CompactTable. PostgreSQL queries have their ":name" markers renumbered to $n and are sent with
 * PQexecParams in text result format; the PGresult itself is kept inside a PostgresTable, whose
 * values postgresValue parses on each read. Rows from any other driver are copied into one flat
 * QVariant vector. Every failure throws DbError carrying the engine's message and the SQL.
 */
#include "data/ResultTables.h"

#include "data/CompactTable.h"
#include "data/NativeSql.h"

#include <algorithm>
#include <cstring>
#include <libpq-fe.h>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>
#include <vector>

namespace {

// ---- PostgreSQL: the client library's own result, kept whole ---------------

// Type numbers of the server's built-in types.
enum Oid : unsigned {
    // Fixed type numbers of the server's built-in types as PQftype reports them; any type not
    // listed reads as text.
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

class PostgresTable final : public ResultTable {
public:
    // Takes ownership of the result: the destructor clears it, and copying is deleted so that it
    // is never cleared twice. Values stay in libpq's text form until read.
    explicit PostgresTable(PGresult* res) : m_res(res)
    {
        const int n = PQnfields(res);
        for (int c = 0; c < n; ++c) {
            m_names << QString::fromUtf8(PQfname(res, c));
            m_types.push_back(PQftype(res, c));
        }
        m_rows = PQntuples(res);
    }
    ~PostgresTable() override { PQclear(m_res); }
    PostgresTable(const PostgresTable&) = delete;
    PostgresTable& operator=(const PostgresTable&) = delete;
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override;

private:
    PGresult* m_res;
    std::vector<unsigned> m_types;
    int m_rows = 0;
};

QDateTime timestampOf(const char* text, int length)
{
    // "2026-12-12 15:38:44[.123456][+01]" in the ISO date style the driver sets.
    const QString s = QString::fromLatin1(text, length);
    static const QRegularExpression offsetAtEnd(QStringLiteral("[+-]\\d\\d(:?\\d\\d)?$"));
    // The search starts at position 19, past the "YYYY-MM-DD HH:MM:SS" part, so only a trailing
    // offset can match.
    const qsizetype zone = s.indexOf(offsetAtEnd, 19);
    QDateTime dt = QDateTime::fromString(zone > 0 ? s.left(zone) : s, Qt::ISODateWithMs);
    // Without an offset the value is taken as local time as it stands.
    if (zone > 0 && dt.isValid()) {
        const QString offset = s.mid(zone + 1).remove(u':'); // "02", "0530"
        // For "-05:30", the colon is removed to give "0530"; the minutes are 5 * 60 + 30 = 330,
        // and the sign makes the offset -19800 seconds before conversion to local time.
        const int minutes = offset.left(2).toInt() * 60 + offset.mid(2, 2).toInt();
        const int seconds = minutes * 60 * (s.at(zone) == u'-' ? -1 : 1);
        dt = QDateTime(dt.date(), dt.time(), Qt::OffsetFromUTC, seconds).toLocalTime();
    }
    return dt;
}

QVariant PostgresTable::value(int row, int column) const
{
    // Out-of-range cells and SQL NULLs give an invalid QVariant.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount() || PQgetisnull(m_res, row, column))
        return {};
    return ResultTables::postgresValue(m_types[std::size_t(column)], PQgetvalue(m_res, row, column),
                                       PQgetlength(m_res, row, column));
}

// ---- any driver: values read through the rows -------------------------------

class VariantTable final : public ResultTable {
public:
    // Reads every row at construction, row-major into one vector, leaving `rows` at its end.
    explicit VariantTable(Database::Rows& rows)
    {
        const int n = rows.columnCount();
        for (int c = 0; c < n; ++c)
            m_names << rows.columnName(c);
        while (rows.next())
            for (int c = 0; c < n; ++c)
                m_values.push_back(rows.value(c));
    }
    // With 3 columns and 12 values there are 4 rows; with no columns the count is 0 rather than a
    // division by zero.
    int rowCount() const override { return columnCount() ? int(m_values.size()) / columnCount() : 0; }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return {};
        return m_values[std::size_t(row) * std::size_t(columnCount()) + std::size_t(column)];
    }

private:
    std::vector<QVariant> m_values;
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

ResultTables::Numbered ResultTables::numberParameters(const QString& sql)
{
    Numbered out;
    out.sql.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies up to and including the closing text, or to the end.
    auto copyUntil = [&](const QString& close, qsizetype from) {
        const qsizetype end = sql.indexOf(close, from);
        const qsizetype stop = end < 0 ? n : end + close.size();
        out.sql += QStringView(sql).mid(i, stop - i);
        i = stop;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            copyUntil(QString(c), i + 1); // a doubled quote closes and reopens
        } else if (c == u'-' && next == u'-') {
            copyUntil(QStringLiteral("\n"), i + 2);
        } else if (c == u'/' && next == u'*') {
            copyUntil(QStringLiteral("*/"), i + 2);
        } else if (c == u':' && next == u':') {
            out.sql += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && isNameStart(next)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // A repeated name reuses its number: ":a and :b and :a" becomes "$1 and $2 and $1"
            // with names [a, b].
            qsizetype index = out.names.indexOf(name);
            if (index < 0) {
                out.names << name;
                index = out.names.size() - 1;
            }
            out.sql += u'$' + QString::number(index + 1);
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

Params ResultTables::sqlValues(const Params& params)
{
    Params out;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        out.insert(it.key(), Database::toSql(it.value()));
    return out;
}

void ResultTables::addNumberedValues(const Numbered& numbered, const Params& params,
                                     NativeSql::PostgresValues& out)
{
    // One value per distinct name in $n order; a name missing from params adds a default QVariant.
    for (const QString& name : numbered.names)
        out.add(params.value(name));
}

QVariant ResultTables::postgresValue(unsigned type, const char* text, int length)
{
    switch (type) {
    case BoolOid:
        // In text results a boolean arrives as "t" or "f".
        return text[0] == 't';
    case Int2Oid:
    case Int4Oid:
    case OidOid:
        return QByteArray::fromRawData(text, length).toInt();
    case Int8Oid: // unsigned when not negative, as the Qt driver reads it
        if (text[0] == '-')
            return QByteArray::fromRawData(text, length).toLongLong();
        return QByteArray::fromRawData(text, length).toULongLong();
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        // numeric is read as double, so digits beyond double precision are rounded away.
        return QByteArray::fromRawData(text, length).toDouble();
    case DateOid:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case TimeOid:
        return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs);
    case TimestampOid:
    case TimestamptzOid:
        return timestampOf(text, length);
    case ByteaOid: {
        size_t size = 0;
        const QByteArray escaped(text, length); // ended by a zero, as libpq wants it
        // PQunescapeBytea allocates the decoded bytes; they are copied into a QByteArray and the
        // allocation is freed with PQfreemem.
        unsigned char* raw =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(escaped.constData()), &size);
        const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
        PQfreemem(raw);
        return out;
    }
    default:
        // Text types and every other unlisted type come back as UTF-8 text.
        return QString::fromUtf8(text, length);
    }
}

sqlite3_stmt* ResultTables::prepareSqlite(sqlite3* db, const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The message is read before the statement is finalized, since finalizing can change the
    // connection's error state. The lambda never returns; it only has a statement return type so
    // the callers can write `return fail()`.
    auto fail = [&]() -> sqlite3_stmt* {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw DbError(why, sql);
    };
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        return fail();
    // A name used several times in the SQL has one position in SQLite, so each name is bound once.
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int p = 1; p <= count; ++p) {
        // name + 1 skips the marker's prefix character.
        const char* name = sqlite3_bind_parameter_name(stmt, p);
        // An unnamed or unknown marker stays NULL, as with the Qt driver.
        const QVariant v = name ? params.value(QString::fromUtf8(name + 1)) : QVariant();
        if (NativeSql::bindSqlite(stmt, p, v) != SQLITE_OK)
            return fail();
    }
    return stmt;
}

QStringList ResultTables::sqliteColumns(sqlite3_stmt* stmt)
{
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    return names;
}

void ResultTables::readSqliteRow(sqlite3_stmt* stmt, CompactTable& table)
{
    const int n = table.columnCount();
    for (int c = 0; c < n; ++c) {
        // The value's storage class in this row, not the column's declared type, picks the put
        // call, so one column can hold mixed kinds.
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            table.putNull();
            break;
        case SQLITE_INTEGER:
            table.putInteger(sqlite3_column_int64(stmt, c));
            break;
        case SQLITE_FLOAT:
            table.putReal(sqlite3_column_double(stmt, c));
            break;
        case SQLITE_BLOB:
            table.putBlob(sqlite3_column_blob(stmt, c), sqlite3_column_bytes(stmt, c));
            break;
        default: {
            // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count is
            // that of the UTF-8 text.
            const unsigned char* text = sqlite3_column_text(stmt, c);
            table.putText(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, c));
        }
        }
    }
    // Ends the row after exactly one put per column.
    table.endRow();
}

std::unique_ptr<ResultTable> ResultTables::fetchSqlite(sqlite3* db, const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = prepareSqlite(db, sql, params);
    auto table = std::make_unique<CompactTable>(sqliteColumns(stmt));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        readSqliteRow(stmt, *table);
    // A step that fails part-way discards the rows already read: the table is freed as the
    // exception leaves.
    if (rc != SQLITE_DONE) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw DbError(why, sql);
    }
    sqlite3_finalize(stmt);
    return table;
}

std::unique_ptr<ResultTable> ResultTables::fetchPostgres(pg_conn* conn, const QString& sql,
                                                         const Params& params)
{
    const Numbered numbered = numberParameters(sql);
    NativeSql::PostgresValues values;
    addNumberedValues(numbered, params, values);
    // No parameter types are sent, so the server infers each from its use; the final 0 asks for
    // text results, the form postgresValue parses.
    PGresult* res = PQexecParams(conn, numbered.sql.toUtf8().constData(), values.count(), nullptr,
                                 values.values(), values.lengths(), values.formats(), 0);
    const ExecStatusType status = PQresultStatus(res);
    // COMMAND_OK is accepted too, so a statement without a result set gives a table with no
    // columns and no rows.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString why = NativeSql::postgresError(conn, res);
        PQclear(res);
        throw DbError(why, sql);
    }
    // The table takes over the result and clears it when destroyed.
    return std::make_unique<PostgresTable>(res);
}

std::unique_ptr<ResultTable> ResultTables::fromRows(Database::Rows& rows)
{
    return std::make_unique<VariantTable>(rows);
}
