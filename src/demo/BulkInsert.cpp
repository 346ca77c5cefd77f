/*
 * Collects rows for one table and writes them as multi-row insert statements. add() queues a row
 * and flushes once the batch reaches the size given at construction, and flush() writes whatever
 * is queued. On SQLite the native handle is used directly, with native statements cached by row
 * count; on other engines a cached QSqlQuery per row count is used. Either way a failure throws
 * DbError with the statement text, and m_written counts the rows written.
 */
#include "demo/BulkInsert.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

BulkInsert::BulkInsert(Database& db, QString table, QStringList columns, int rowsPerStatement)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_perStatement(rowsPerStatement)
{
    m_pending.reserve(std::size_t(m_perStatement));
    if (m_db.engine() == Engine::Sqlite) {
        // The Qt driver's handle is used only when it reports the type name "sqlite3*"; otherwise
        // m_sqlite stays unset and the QSqlQuery path is taken.
        const QVariant h = m_db.handle().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3* const*>(h.data());
    }
}

BulkInsert::~BulkInsert()
{
    // Finalises the cached native statements. Rows still queued are not written here, so callers
    // flush() first.
    for (void* stmt : std::as_const(m_sqliteStatements))
        sqlite3_finalize(static_cast<sqlite3_stmt*>(stmt));
}

void BulkInsert::add(QVariantList row)
{
    // Each row needs exactly one value per column, because the placeholders are counted from the
    // column list.
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.push_back(std::move(row));
    if (int(m_pending.size()) >= m_perStatement)
        flush();
}

// With columns a and b and 2 rows this gives "insert into T (a, b) values (?, ?), (?, ?)".
QString BulkInsert::statement(int rows) const
{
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
    // There is one prepared query per row count: full batches share one, and a shorter final batch
    // gets its own.
    auto it = m_queries.find(rows);
    if (it != m_queries.end())
        return **it;
    auto q = std::make_shared<QSqlQuery>(m_db.handle());
    const QString sql = statement(rows);
    if (!q->prepare(sql))
        throw DbError(q->lastError().databaseText().trimmed(), sql);
    m_texts.insert(rows, sql);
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
    QSqlQuery& q = prepared(rows);
    // Values are bound by position from 0, row after row, matching the placeholder order of
    // statement().
    int i = 0;
    for (const QVariantList& row : m_pending)
        for (const QVariant& v : row)
            q.bindValue(i++, Database::toSql(v));
    if (!q.exec()) {
        QString text = q.lastError().databaseText().trimmed();
        // A leading "ERROR:" is cut so the message reads on its own; an empty database text falls
        // back to the query's general error text.
        if (text.startsWith(u"ERROR:"))
            text = text.mid(6).trimmed();
        throw DbError(text.isEmpty() ? q.lastError().text() : text, m_texts.value(rows));
    }
    // Only a successful write clears the queue, so after a throw the rows stay pending.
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
        // A failed prepare throws, so no null statement is ever cached.
        if (sqlite3_prepare_v2(db, statement(rows).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            failSqlite(rows);
        it = m_sqliteStatements.insert(rows, stmt);
    }
    auto* stmt = static_cast<sqlite3_stmt*>(*it);
    int i = 0;
    for (const QVariantList& row : m_pending)
        for (const QVariant& value : row) {
            const QVariant v = Database::toSql(value);
            // SQLite parameters count from 1, hence the increment before binding.
            ++i;
            int rc = SQLITE_OK;
            // A null text or byte array is NULL, as the Qt drivers bind it.
            const bool null = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
                              (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
            if (null) {
                rc = sqlite3_bind_null(stmt, i);
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt, i, v.toLongLong()); break;
                case QMetaType::Double: rc = sqlite3_bind_double(stmt, i, v.toDouble()); break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b and
                    // t are destroyed before the step.
                    rc = sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                }
            }
            if (rc != SQLITE_OK)
                failSqlite(rows);
        }
    const int rc = sqlite3_step(stmt);
    // The statement is reset after every step, successful or not, so the cached statement can run
    // again.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        failSqlite(rows);
    m_written += rows;
    m_pending.clear();
}
