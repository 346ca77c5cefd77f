#include "data/Database.h"

#include "data/NativeSql.h"
#include "data/ResultTables.h"

#include <atomic>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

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

namespace {
// libpq's connection options: the timeouts, the probes of a silent server and
// the session's settings (Qt's driver turns ';' into blanks).
QString postgresOptions(const ConnectOptions& o)
{
    QStringList opts{QStringLiteral("application_name=brinvolt")};
    // PGCONNECT_TIMEOUT is libpq's own way to choose; without it, 10 s.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        opts << QStringLiteral("connect_timeout=10");
    if (o.keepaliveIdleSecs > 0)
        opts << QStringLiteral("keepalives=1")
             << QStringLiteral("keepalives_idle=%1").arg(o.keepaliveIdleSecs)
             << QStringLiteral("keepalives_interval=10") << QStringLiteral("keepalives_count=3");
    QStringList session;
    if (o.readOnly)
        session << QStringLiteral("-c default_transaction_read_only=on");
    if (o.statementTimeoutSecs > 0)
        session << QStringLiteral("-c statement_timeout=%1s").arg(o.statementTimeoutSecs);
    if (!session.isEmpty())
        opts << QStringLiteral("options='%1'").arg(session.join(u' '));
    return opts.join(u';');
}

// SQLite's URI for a file nobody can be writing: read as it is, without the
// shared-memory file a WAL database otherwise needs beside it.
QString immutableUri(const QString& path)
{
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(QStringLiteral("immutable=1"));
    return uri.toString(QUrl::FullyEncoded);
}

// A read-only WAL database needs its -shm file, made by the first reader, in
// the folder. Where the folder cannot be written and no connection has the
// file open (no -shm, no -wal with content), no writer is at work: the file
// can be read as immutable.
bool readableAsImmutable(const QString& path)
{
    return !QFileInfo(QFileInfo(path).absolutePath()).isWritable() &&
           !QFileInfo::exists(path + QStringLiteral("-shm")) &&
           QFileInfo(path + QStringLiteral("-wal")).size() == 0;
}
} // namespace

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
        db.setConnectOptions(m_url.options.readOnly
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(m_url.host);
        db.setPort(m_url.port);
        db.setDatabaseName(m_url.database);
        db.setUserName(m_url.user);
        db.setPassword(m_url.password);
        db.setConnectOptions(postgresOptions(m_url.options));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        fail(e, {});
    }
    try {
        if (m_url.engine == Engine::Sqlite)
            prepareSqlite();
        else
            preparePostgres();
    } catch (...) {
        close();
        throw;
    }
}

void Database::preparePostgres()
{
    m_farewell.clear();
    NativeSql::setNoticeReceiver(NativeSql::postgresHandle(handle()), &Database::onNotice, this);
    execDirect(QStringLiteral("set client_min_messages = warning"));
}

void Database::prepareSqlite()
{
    const QString check = QStringLiteral("select count(*) from sqlite_master");
    if (!m_url.options.readOnly) {
        execDirect(QStringLiteral("pragma journal_mode = wal"));
        execDirect(QStringLiteral("pragma synchronous = normal"));
        scalar(check);
        return;
    }
    try {
        scalar(check);
    } catch (const DbError&) {
        if (!readableAsImmutable(m_url.path))
            throw;
        close();
        QSqlDatabase db = handle();
        db.setDatabaseName(immutableUri(m_url.path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open())
            fail(db.lastError(), {});
        scalar(check);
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

void Database::fail(const QSqlError& e, const QString& sql)
{
    QString text = e.databaseText().trimmed();
    if (text.startsWith(u"ERROR:"))
        text = text.mid(6).trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    if (NativeSql::connectionLost(NativeSql::postgresHandle(handle())))
        lost(e.databaseText());
    throw DbError(DbUrl::redacted(text), sql);
}

void Database::lost(const QString& errorText) const
{
    throw DbError(NativeSql::lostConnection(m_farewell.isEmpty() ? errorText : m_farewell));
}

void Database::ensureOpen()
{
    if (isOpen())
        return;
    // Reconnecting inside a transaction would run the rest of it outside,
    // with its first part gone: every statement fails until the caller ends it.
    if (m_depth > 0)
        lost({});
    close(); // the statements prepared on a lost connection went with it
    open();
}

void Database::endLostTransaction()
{
    if (isOpen())
        return;
    // The server ended the transaction with the connection; its commit fails
    // and its rollback has nothing left to do, but both say what happened.
    m_depth = 0;
    lost({});
}

void Database::onNotice(void* self, const char* message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    // A server that ends an idle connection says why in a notice; the error
    // of the next statement only says that the connection is gone.
    if (text.startsWith(u"FATAL:"))
        static_cast<Database*>(self)->m_farewell = text;
    else
        qWarning("%s", qUtf8Printable(text));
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
    ensureOpen();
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
    ensureOpen();
    const Params bound = ResultTables::sqlValues(params);
    std::unique_ptr<ResultTable> out;
    if (sqlite3* lite = NativeSql::sqliteHandle(handle())) {
        out = ResultTables::fetchSqlite(lite, sql, bound);
    } else if (pg_conn* pg = NativeSql::postgresHandle(handle())) {
        try {
            guarded([&] { out = ResultTables::fetchPostgres(pg, sql, bound); });
        } catch (const DbError& e) {
            if (NativeSql::connectionLost(pg))
                lost(e.message());
            throw;
        }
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
    ensureOpen();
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
    // SQLite waits for a busy database (the busy timeout) only while a
    // transaction holds no lock yet: a plain begin that reads first and
    // writes later fails at once when another process is writing. Every
    // transaction here is a write, so it takes the write lock at its start
    // (a read-only connection has none to take).
    const bool immediate = m_url.engine == Engine::Sqlite && !m_url.options.readOnly;
    if (m_depth == 0)
        execDirect(immediate ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
    else
        execDirect(QStringLiteral("savepoint sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is open"));
    endLostTransaction();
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
    endLostTransaction();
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
