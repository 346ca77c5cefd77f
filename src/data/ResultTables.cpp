#include "data/ResultTables.h"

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

// ---- SQLite: rows copied into byte blocks ---------------------------------
//
// Each value is a tag byte and its payload: nothing for a null, 1, 4 or 8
// bytes for a whole number, 8 for a real, a length and the bytes for a text or
// a binary. A row is found through its start and a value by stepping over the
// ones before it (a row has a few dozen at most). The rows lie in blocks of a
// few MB that never move: a result of millions of rows is not copied again
// each time it outgrows its store.
enum Tag : char { Null, Int8, Int32, Int64, Real, Text, Blob };

class SqliteTable final : public ResultTable {
public:
    explicit SqliteTable(QStringList names) { m_names = std::move(names); }
    int rowCount() const override { return int(m_rowStart.size()); }
    QVariant value(int row, int column) const override;
    void readRow(int row, QVariant* out, const std::vector<bool>* wanted) const override;
    void read(sqlite3_stmt* stmt);

private:
    template <typename T> void put(Tag tag, T v)
    {
        char cell[1 + sizeof(T)];
        cell[0] = tag;
        std::memcpy(cell + 1, &v, sizeof(T));
        m_row.insert(m_row.end(), cell, cell + sizeof cell);
    }
    void putBytes(Tag tag, const void* data, int length);
    void keepRow();
    const char* skip(const char* p) const;
    static QVariant valueAt(const char* p);

    static constexpr std::size_t kBlock = std::size_t(4) << 20;
    std::vector<char> m_row;                 // the row being read
    std::vector<std::vector<char>> m_blocks; // each filled up to its capacity, never beyond
    std::vector<const char*> m_rowStart;
};

void SqliteTable::keepRow()
{
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < m_row.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlock, m_row.size()));
    }
    std::vector<char>& block = m_blocks.back();
    m_rowStart.push_back(block.data() + block.size());
    block.insert(block.end(), m_row.begin(), m_row.end());
}

void SqliteTable::putBytes(Tag tag, const void* data, int length)
{
    char head[1 + sizeof(int)];
    head[0] = tag;
    std::memcpy(head + 1, &length, sizeof(int));
    m_row.insert(m_row.end(), head, head + sizeof head);
    if (length > 0)
        m_row.insert(m_row.end(), static_cast<const char*>(data), static_cast<const char*>(data) + length);
}

void SqliteTable::read(sqlite3_stmt* stmt)
{
    const int n = columnCount();
    m_row.clear();
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            m_row.push_back(Null);
            break;
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
            if (v == qint8(v))
                put(Int8, qint8(v));
            else if (v == qint32(v))
                put(Int32, qint32(v));
            else
                put(Int64, qint64(v));
            break;
        }
        case SQLITE_FLOAT:
            put(Real, sqlite3_column_double(stmt, c));
            break;
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt, c);
            putBytes(Blob, data, sqlite3_column_bytes(stmt, c));
            break;
        }
        default: {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            putBytes(Text, text, sqlite3_column_bytes(stmt, c));
        }
        }
    }
    keepRow();
}

const char* SqliteTable::skip(const char* p) const
{
    switch (Tag(*p)) {
    case Null:
        return p + 1;
    case Int8:
        return p + 1 + sizeof(qint8);
    case Int32:
        return p + 1 + sizeof(qint32);
    case Int64:
    case Real:
        return p + 1 + 8;
    default: {
        int length = 0;
        std::memcpy(&length, p + 1, sizeof(int));
        return p + 1 + sizeof(int) + length;
    }
    }
}

QVariant SqliteTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const char* p = m_rowStart[std::size_t(row)];
    for (int c = 0; c < column; ++c)
        p = skip(p);
    return valueAt(p);
}

// One pass along the row: each value is found by stepping over the one before.
void SqliteTable::readRow(int row, QVariant* out, const std::vector<bool>* wanted) const
{
    const int n = columnCount();
    if (row < 0 || row >= rowCount()) {
        std::fill(out, out + n, QVariant());
        return;
    }
    const char* p = m_rowStart[std::size_t(row)];
    for (int c = 0; c < n; ++c, p = skip(p))
        out[c] = !wanted || (*wanted)[std::size_t(c)] ? valueAt(p) : QVariant();
}

QVariant SqliteTable::valueAt(const char* p)
{
    const char* payload = p + 1;
    switch (Tag(*p)) {
    case Null:
        return {};
    case Int8:
        return qlonglong(qint8(*payload));
    case Int32: {
        qint32 v;
        std::memcpy(&v, payload, sizeof v);
        return qlonglong(v);
    }
    case Int64: {
        qint64 v;
        std::memcpy(&v, payload, sizeof v);
        return qlonglong(v);
    }
    case Real: {
        double v;
        std::memcpy(&v, payload, sizeof v);
        return v;
    }
    default: {
        int length = 0;
        std::memcpy(&length, payload, sizeof(int));
        const char* data = payload + sizeof(int);
        if (Tag(*p) == Blob)
            return QByteArray(data, length);
        return QString::fromUtf8(data, length);
    }
    }
}

// ---- PostgreSQL: the client library's own result, kept whole ---------------

// Type numbers of the server's built-in types.
enum Oid : unsigned {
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
    const qsizetype zone = s.indexOf(offsetAtEnd, 19);
    QDateTime dt = QDateTime::fromString(zone > 0 ? s.left(zone) : s, Qt::ISODateWithMs);
    if (zone > 0 && dt.isValid()) {
        const QString offset = s.mid(zone + 1).remove(u':'); // "02", "0530"
        const int minutes = offset.left(2).toInt() * 60 + offset.mid(2, 2).toInt();
        const int seconds = minutes * 60 * (s.at(zone) == u'-' ? -1 : 1);
        dt = QDateTime(dt.date(), dt.time(), Qt::OffsetFromUTC, seconds).toLocalTime();
    }
    return dt;
}

QVariant PostgresTable::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount() || PQgetisnull(m_res, row, column))
        return {};
    const char* text = PQgetvalue(m_res, row, column);
    const int length = PQgetlength(m_res, row, column);
    switch (m_types[std::size_t(column)]) {
    case BoolOid:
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
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(size));
        PQfreemem(raw);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

// ---- any driver: values read through the rows -------------------------------

class VariantTable final : public ResultTable {
public:
    explicit VariantTable(Database::Rows& rows)
    {
        const int n = rows.columnCount();
        for (int c = 0; c < n; ++c)
            m_names << rows.columnName(c);
        while (rows.next())
            for (int c = 0; c < n; ++c)
                m_values.push_back(rows.value(c));
    }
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

std::unique_ptr<ResultTable> ResultTables::fetchSqlite(sqlite3* db, const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    auto fail = [&]() -> std::unique_ptr<ResultTable> {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw DbError(why, sql);
    };
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        return fail();
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int p = 1; p <= count; ++p) {
        const char* name = sqlite3_bind_parameter_name(stmt, p);
        // An unnamed or unknown marker stays NULL, as with the Qt driver.
        const QVariant v = name ? params.value(QString::fromUtf8(name + 1)) : QVariant();
        if (NativeSql::bindSqlite(stmt, p, v) != SQLITE_OK)
            return fail();
    }
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    auto table = std::make_unique<SqliteTable>(names);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        table->read(stmt);
    if (rc != SQLITE_DONE)
        return fail();
    sqlite3_finalize(stmt);
    return table;
}

std::unique_ptr<ResultTable> ResultTables::fetchPostgres(pg_conn* conn, const QString& sql,
                                                         const Params& params)
{
    const Numbered numbered = numberParameters(sql);
    NativeSql::PostgresValues values;
    for (const QString& name : numbered.names)
        values.add(params.value(name));
    PGresult* res = PQexecParams(conn, numbered.sql.toUtf8().constData(), values.count(), nullptr,
                                 values.values(), values.lengths(), values.formats(), 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString why = NativeSql::postgresError(conn, res);
        PQclear(res);
        throw DbError(why, sql);
    }
    return std::make_unique<PostgresTable>(res);
}

std::unique_ptr<ResultTable> ResultTables::fromRows(Database::Rows& rows)
{
    return std::make_unique<VariantTable>(rows);
}
