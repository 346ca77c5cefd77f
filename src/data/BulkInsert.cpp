/*
 * Buffers rows and writes them in batches through one of three paths, chosen by which native
 * handle the connection exposes: SQLite's C interface, libpq, or otherwise a QSqlQuery. Each path
 * caches a prepared statement per row count, so full batches reuse one statement and a final short
 * flush prepares at most one more. add flushes when the buffer is full, and the caller calls flush
 * for the remainder. On success the count is added to m_written and the buffer is cleared; on
 * failure DbError carries the statement text and the rows stay pending.
 */
#include "data/BulkInsert.h"

#include "data/NativeSql.h"

#include <atomic>
#include <libpq-fe.h>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

BulkInsert::BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_perStatement(rowsPerStatement)
{
    m_pending.reserve(std::size_t(m_perStatement));
    // flush tries the SQLite handle first, then the PostgreSQL one, then falls back to Qt.
    m_sqlite = NativeSql::sqliteHandle(m_db.handle());
    m_pg = NativeSql::postgresHandle(m_db.handle());
}

BulkInsert::~BulkInsert()
{
    // Cached SQLite statements are finalized, and named server-side statements are deallocated,
    // with each result cleared.
    for (void* stmt : std::as_const(m_sqliteStatements))
        sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt));
    for (const QByteArray& name : std::as_const(m_pgStatements))
        PQclear(PQexec(static_cast<PGconn*>(m_pg), ("deallocate " + name).constData()));
}

void BulkInsert::add(QVariantList row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.push_back(std::move(row));
    // With the default of 64, the 64th add writes the batch.
    if (int(m_pending.size()) >= m_perStatement)
        flush();
}

QString BulkInsert::statement(int rows) const
{
    // For columns a and b with rows 2, this gives "insert into t (a, b) values (?, ?), (?, ?)".
    QString one = QStringLiteral("(?");
    for (int c = 1; c < m_columns.size(); ++c)
        one += QStringLiteral(", ?");
    one += u')';
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
}

QSqlQuery& BulkInsert::prepared(int rows)
{
    auto it = m_queries.find(rows);
    if (it != m_queries.end())
        return **it;
    auto q = std::make_shared<QSqlQuery>(m_db.handle());
    const QString sql = statement(rows);
    if (!q->prepare(sql))
        throw DbError(q->lastError().databaseText().trimmed(), sql);
    m_texts.insert(rows, sql);
    // QHash::insert returns an iterator to the stored query, which is returned by reference.
    return **m_queries.insert(rows, q);
}

void BulkInsert::flush()
{
    if (m_pending.empty())
        return;
    const int rows = int(m_pending.size());
    if (m_sqlite) {
        flushSqlite(rows);
        return;
    }
    if (m_pg) {
        flushPostgres(rows);
        return;
    }
    QSqlQuery& q = prepared(rows);
    int i = 0;
    // Positions run row by row from 0 to rows × columns − 1.
    for (const QVariantList& row : m_pending)
        for (const QVariant& v : row)
            q.bindValue(i++, Database::toSql(v));
    if (!q.exec()) {
        QString text = q.lastError().databaseText().trimmed();
        // A leading "ERROR:" is stripped so the message reads as the server's text alone.
        if (text.startsWith(u"ERROR:"))
            text = text.mid(6).trimmed();
        throw DbError(text.isEmpty() ? q.lastError().text() : text, m_texts.value(rows));
    }
    m_written += rows;
    m_pending.clear();
}

void BulkInsert::failSqlite(int rows)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(m_sqlite))), statement(rows));
}

void BulkInsert::flushSqlite(int rows)
{
    auto* db = static_cast<sqlite3*>(m_sqlite);
    auto it = m_sqliteStatements.find(rows);
    if (it == m_sqliteStatements.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, statement(rows).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            failSqlite(rows);
        it = m_sqliteStatements.insert(rows, stmt);
    }
    auto* stmt = static_cast<sqlite3_stmt*>(*it);
    int i = 0;
    for (const QVariantList& row : m_pending)
        for (const QVariant& value : row)
            if (NativeSql::bindSqlite(stmt, ++i, Database::toSql(value)) != SQLITE_OK)
                failSqlite(rows);
    const int rc = sqlite3_step(stmt);
    // Reset right after the step, so the next flush with this row count can bind again.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        failSqlite(rows);
    m_written += rows;
    m_pending.clear();
}

namespace {
// "$1, $2, ..." placeholders for PostgreSQL's own interface.
QString numbered(const QString& sql)
{
    QString out;
    out.reserve(sql.size() * 2);
    int n = 0;
    for (QChar c : sql)
        if (c == u'?')
            out += u'$' + QString::number(++n);
        else
            out += c;
    return out;
}

} // namespace

void BulkInsert::flushPostgres(int rows)
{
    auto* conn = static_cast<PGconn*>(m_pg);
    // One parameter per value; for example, 64 rows of 5 columns bind 320.
    const int n = rows * int(m_columns.size());
    auto it = m_pgStatements.find(rows);
    if (it == m_pgStatements.end()) {
        // Prepared names belong to the connection, and a process-wide counter keeps them distinct
        // across all inserters, which may share one connection.
        static std::atomic<int> serial{0};
        const QByteArray name = QByteArray("brinvolt_bulk_") + QByteArray::number(++serial);
        PGresult* res =
            PQprepare(conn, name.constData(), numbered(statement(rows)).toUtf8().constData(), n, nullptr);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        const QString why = ok ? QString() : NativeSql::postgresError(conn, res);
        PQclear(res);
        if (!ok)
            throw DbError(why, statement(rows));
        it = m_pgStatements.insert(rows, name);
    }
    NativeSql::PostgresValues values;
    for (const QVariantList& row : m_pending)
        for (const QVariant& value : row)
            values.add(Database::toSql(value));
    PGresult* res =
        PQexecPrepared(conn, it->constData(), n, values.values(), values.lengths(), values.formats(), 0);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString why = ok ? QString() : NativeSql::postgresError(conn, res);
    PQclear(res);
    if (!ok)
        throw DbError(why, statement(rows));
    m_written += rows;
    m_pending.clear();
}
