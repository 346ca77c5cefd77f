#include "data/Database.h"

#include "data/NativeSql.h"
#include "data/ResultTables.h"

#include <atomic>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {
constexpr std::size_t kCacheSize = 100;

QString connectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("brinvolt-%1").arg(++counter);
}

bool isSchemaChange(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toLower();
    return head.startsWith(u"create") || head.startsWith(u"alter") || head.startsWith(u"drop");
}
} // namespace

Database::Database(const DbUrl& url)
    : m_url(url), m_dialect(Dialect::create(url.engine)), m_connectionName(connectionName())
{
}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::open()
{
    if (isOpen())
        return;
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    if (!db.isValid())
        throw DbError(QStringLiteral("The database driver %1 is not installed").arg(m_dialect->driverName()));
    if (m_url.engine == Engine::Sqlite) {
        if (!QFileInfo::exists(m_url.path))
            throw DbError(QStringLiteral("Database file not found: %1").arg(m_url.path));
        db.setDatabaseName(m_url.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(m_url.host);
        db.setPort(m_url.port);
        db.setDatabaseName(m_url.database);
        db.setUserName(m_url.user);
        db.setPassword(m_url.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=brinvolt"));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        fail(e, {});
    }
    try {
        if (m_url.engine == Engine::Sqlite) {
            execDirect(QStringLiteral("pragma journal_mode = wal"));
            execDirect(QStringLiteral("pragma synchronous = normal"));
            scalar(QStringLiteral("select count(*) from sqlite_master"));
        } else {
            execDirect(QStringLiteral("set client_min_messages = warning"));
        }
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    m_cache.clear();
    m_depth = 0;
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
}

bool Database::isOpen() const
{
    return handle().isOpen();
}

void Database::fail(const QSqlError& e, const QString& sql) const
{
    QString text = e.databaseText().trimmed();
    if (text.startsWith(u"ERROR:"))
        text = text.mid(6).trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    throw DbError(text, sql);
}

QVariant Database::toSql(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.isNull() ? QVariant() : QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return v.toDate().isValid()
                   ? QVariant(v.toDate().toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00"))
                   : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"))
                                        : QVariant();
    default:
        return v;
    }
}

QSqlQuery* Database::prepared(const QString& sql, bool* cached)
{
    if (!isOpen())
        open();
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->sql == sql && !it->inUse) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            m_cache.front().inUse = true;
            *cached = true;
            return m_cache.front().query.get();
        }
    }
    auto q = std::make_unique<QSqlQuery>(handle());
    // PostgreSQL reads forward-only results row by row from the server; any
    // other statement meanwhile (a nested query, the release of a statement
    // savepoint) would lose the rest. It fetches whole results instead.
    q->setForwardOnly(m_url.engine == Engine::Sqlite);
    if (!q->prepare(sql))
        fail(q->lastError(), sql);
    while (m_cache.size() >= kCacheSize && !m_cache.back().inUse)
        m_cache.pop_back();
    if (m_cache.size() >= kCacheSize) { // every entry busy: run uncached
        *cached = false;
        return q.release();
    }
    m_cache.push_front({sql, std::move(q), true});
    *cached = true;
    return m_cache.front().query.get();
}

void Database::release(QSqlQuery* q)
{
    for (auto& c : m_cache)
        if (c.query.get() == q) {
            q->finish();
            c.inUse = false;
            return;
        }
    delete q;
}

void Database::guarded(const std::function<void()>& statement)
{
    // A failing statement aborts a whole PostgreSQL transaction; a savepoint
    // around it keeps the rest of the transaction, as the original server does.
    const bool guard = m_depth > 0 && m_statementSavepoints && m_url.engine == Engine::Postgres;
    if (!guard) {
        statement();
        return;
    }
    execDirect(QStringLiteral("savepoint stmt"));
    try {
        statement();
    } catch (const DbError&) {
        execDirect(QStringLiteral("rollback to savepoint stmt"));
        throw;
    }
    execDirect(QStringLiteral("release savepoint stmt"));
}

void Database::run(QSqlQuery& q, const QString& sql, const Params& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(u':' + it.key(), toSql(it.value()));
    guarded([&] {
        if (!q.exec())
            fail(q.lastError(), sql);
    });
}

std::unique_ptr<ResultTable> Database::fetchAll(const QString& sql, const Params& params)
{
    if (!isOpen())
        open();
    Params bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bound.insert(it.key(), toSql(it.value()));
    std::unique_ptr<ResultTable> out;
    if (sqlite3* lite = NativeSql::sqliteHandle(handle())) {
        out = ResultTables::fetchSqlite(lite, sql, bound);
    } else if (pg_conn* pg = NativeSql::postgresHandle(handle())) {
        guarded([&] { out = ResultTables::fetchPostgres(pg, sql, bound); });
    } else {
        Rows rows = select(sql, params);
        out = ResultTables::fromRows(rows);
    }
    return out;
}

int Database::exec(const QString& sql, const Params& params)
{
    if (params.isEmpty() && isSchemaChange(sql)) {
        execDirect(sql);
        return 0;
    }
    bool cached = false;
    QSqlQuery* q = prepared(sql, &cached);
    struct Release {
        Database* db;
        QSqlQuery* q;
        ~Release() { db->release(q); }
    } guard{this, q};
    run(*q, sql, params);
    return q->numRowsAffected();
}

void Database::execDirect(const QString& sql)
{
    if (!isOpen())
        open();
    QSqlQuery q(handle());
    if (!q.exec(sql))
        fail(q.lastError(), sql);
    if (isSchemaChange(sql))
        clearStatementCache();
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    Rows rows = select(sql, params);
    return rows.next() ? rows.value(0) : QVariant();
}

Database::Rows Database::select(const QString& sql, const Params& params)
{
    bool cached = false;
    QSqlQuery* q = prepared(sql, &cached);
    Rows rows(this, q, cached);
    run(*q, sql, params);
    return rows;
}

void Database::begin()
{
    if (m_depth == 0)
        execDirect(QStringLiteral("begin"));
    else
        execDirect(QStringLiteral("savepoint sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is open"));
    --m_depth;
    if (m_depth == 0)
        execDirect(QStringLiteral("commit"));
    else
        execDirect(QStringLiteral("release savepoint sp%1").arg(m_depth));
}

void Database::rollback()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is open"));
    --m_depth;
    if (m_depth == 0)
        execDirect(QStringLiteral("rollback"));
    else
        execDirect(QStringLiteral("rollback to savepoint sp%1").arg(m_depth));
}

Catalog Database::catalog()
{
    Catalog c;
    Rows rows = select(m_dialect->catalogQuery());
    while (rows.next()) {
        const QString table = rows.value(1).toString().toLower();
        if (rows.value(0).toString() == u"t")
            c.columns[table].insert(rows.value(2).toString().toLower());
        else
            c.indexes.insert(rows.value(2).toString().toLower());
    }
    return c;
}

void Database::clearStatementCache()
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->inUse)
            ++it;
        else
            it = m_cache.erase(it);
    }
}

Database::Rows::~Rows()
{
    if (!m_q)
        return;
    if (m_cached)
        m_db->release(m_q);
    else
        delete m_q;
}

bool Database::Rows::next()
{
    return m_q->next();
}
QVariant Database::Rows::value(int i) const
{
    return m_q->value(i);
}
QVariant Database::Rows::value(const QString& name) const
{
    const int i = m_q->record().indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return m_q->value(i);
}
int Database::Rows::columnCount() const
{
    return m_q->record().count();
}
QString Database::Rows::columnName(int i) const
{
    return m_q->record().fieldName(i);
}
