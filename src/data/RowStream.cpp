/*
 * Runs a select on its own connection and thread and fills a CompactTable while readers already
 * take rows from it. start() launches run(), which opens the database and hands over to
 * readSqlite() or readPostgres(). These call columnsKnown() once the columns are described, then
 * publish() a growing row count, and run() ends with finish(), with or without an error. Readers
 * call waitForRow(), which returns at once for published rows and otherwise sleeps on m_changed.
 * m_published, m_waiters and m_stop are atomics shared by both sides; the rest sits under m_mutex.
 * The destructor sets m_stop, keeps firing m_interrupt until finish() has run, then joins.
 */
#include "data/RowStream.h"

#include "data/NativeSql.h"
#include "data/ResultTables.h"

#include <chrono>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// Rows are handed on one by one at first (the first page needs few), then
// in groups, so that a reader is not woken for every row.
bool handOnNow(int rows)
{
    // Each of the first 256 rows is handed on, then only every 256th: rows 257 to 511 wait, while
    // 512 and 768 are handed on. Whatever remains after the last such row comes from the final
    // publish after the loop.
    return rows <= 256 || (rows & 255) == 0;
}

// The cursor's batches: a small first one for the first page, then larger.
constexpr int kFirstBatch = 200;
constexpr int kBatch = 5000;
const char* const kCursor = "brinvolt_rows";

// Runs a statement without a result on libpq's connection; throws DbError with the server's text.
void execPostgres(pg_conn* conn, const QByteArray& sql)
{
    // The server's message is taken before PQclear, since it may come from the result that is
    // being freed.
    PGresult* res = PQexec(conn, sql.constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString why = ok ? QString() : NativeSql::postgresError(conn, res);
    PQclear(res);
    if (!ok)
        throw DbError(why, QString::fromUtf8(sql));
}

// Ends the read's transaction whatever happened (a failed one is rolled back).
struct PostgresReadEnd {
    pg_conn* conn;
    // Its result is freed unread. Because it is declared after begin, leaving readPostgres by
    // return or exception ends the transaction, and the cursor with it.
    ~PostgresReadEnd() { PQclear(PQexec(conn, "rollback")); }
};

// The read's cursor over the statement, its values bound.
void declareCursor(pg_conn* conn, const QString& sql, const Params& params)
{
    // The parameters are renumbered into PostgreSQL's numbered form and their values gathered in
    // that order. The select is then wrapped in a forward-only cursor declaration, sent with
    // PQexecParams and asking for text results.
    const ResultTables::Numbered numbered = ResultTables::numberParameters(sql);
    NativeSql::PostgresValues values;
    ResultTables::addNumberedValues(numbered, params, values);
    const QByteArray declare =
        QByteArray("declare ") + kCursor + " no scroll cursor for " + numbered.sql.toUtf8();
    PGresult* res = PQexecParams(conn, declare.constData(), values.count(), nullptr, values.values(),
                                 values.lengths(), values.formats(), 0);
    const bool declared = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString why = declared ? QString() : NativeSql::postgresError(conn, res);
    PQclear(res);
    if (!declared)
        throw DbError(why, sql);
}

// A table for the cursor's rows: its columns' names and types, known before any row is made.
std::unique_ptr<CompactTable> describeCursor(pg_conn* conn, const QString& sql)
{
    // Describing the portal gives each column's name and type oid without fetching a row, so
    // readers get the columns before the first batch.
    PGresult* res = PQdescribePortal(conn, kCursor);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        const QString failed = NativeSql::postgresError(conn, res);
        PQclear(res);
        throw DbError(failed, sql);
    }
    QStringList names;
    std::vector<unsigned> types;
    for (int c = 0; c < PQnfields(res); ++c) {
        names << QString::fromUtf8(PQfname(res, c));
        types.push_back(PQftype(res, c));
    }
    PQclear(res);
    return std::make_unique<CompactTable>(names, types);
}
} // namespace

std::shared_ptr<RowStream> RowStream::start(const DbUrl& url, const QString& sql, const Params& params,
                                            Plan plan)
{
    std::shared_ptr<RowStream> s(new RowStream);
    const Params bound = ResultTables::sqlValues(params);
    RowStream* self = s.get();
    // The thread gets a raw pointer and its own copies of url, sql, the bound values and plan. The
    // destructor joins the thread before the object goes, so the pointer stays valid for the whole
    // run.
    s->m_thread = std::thread([self, url, sql, bound, plan] { self->run(url, sql, bound, plan); });
    std::unique_lock lock(s->m_mutex);
    // columnsKnown sets m_started on success and finish sets it on failure, so this wait ends
    // either way. A failure leaves m_table empty and throws here, and releasing s on the way out
    // runs the destructor, which joins the thread.
    s->m_changed.wait(lock, [&] { return s->m_started; });
    if (!s->m_table)
        throw DbError(s->m_error, s->m_errorSql);
    return s;
}

RowStream::~RowStream()
{
    // The reading loops stop at their next check, and a fetch or step that fails after this is not
    // reported as an error.
    m_stop = true;
    // The server's work is interrupted until the read ends: an interrupt that
    // comes between two statements of the read finds nothing to stop.
    std::unique_lock lock(m_mutex);
    while (!m_finished) {
        if (m_interrupt)
            m_interrupt();
        // run clears m_interrupt once the connection closes, so later rounds only wait; finish's
        // notify ends a wait early.
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    lock.unlock();
    if (m_thread.joinable())
        m_thread.join();
}

void RowStream::run(const DbUrl& url, const QString& sql, const Params& params, Plan plan)
{
    // Nothing may interrupt the connection once it is closed.
    struct NoMoreInterrupts {
        // Because it is declared after db, it is destroyed first. m_interrupt is cleared under the
        // mutex before the connection closes, so the destructor never calls into a closed handle.
        RowStream* self;
        ~NoMoreInterrupts()
        {
            const std::lock_guard lock(self->m_mutex);
            self->m_interrupt = nullptr;
        }
    };
    try {
        Database db(url); // made, used and closed on this thread
        db.open();
        const NoMoreInterrupts guard{this};
        if (db.engine() == Engine::Sqlite)
            readSqlite(db, sql, params);
        else
            readPostgres(db, sql, params, plan);
    } catch (const DbError& e) {
        // The error and its statement are kept so that start, or a reader in waitForRow, can throw
        // them.
        finish(e.message(), e.statement());
        return;
    } catch (const std::exception& e) {
        finish(QString::fromUtf8(e.what()), sql);
        return;
    }
    finish();
}

void RowStream::readSqlite(Database& db, const QString& sql, const Params& params)
{
    sqlite3* lite = NativeSql::sqliteHandle(db.handle());
    sqlite3_stmt* stmt = ResultTables::prepareSqlite(lite, sql, params);
    auto table = std::make_unique<CompactTable>(ResultTables::sqliteColumns(stmt));
    CompactTable& rows = *table;
    {
        const std::lock_guard lock(m_mutex);
        // It is set under the mutex because the destructor reads and calls it from another thread.
        m_interrupt = [lite] { sqlite3_interrupt(lite); };
    }
    columnsKnown(std::move(table));
    int rc = SQLITE_DONE;
    int n = 0;
    // With stopped() checked first, no step is taken once the destructor asks. rc keeps the last
    // step's result.
    while (!stopped() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ResultTables::readSqliteRow(stmt, rows);
        if (handOnNow(++n))
            publish(n);
    }
    // A stopped read is not a failure; only a step that ended on anything but SQLITE_DONE while
    // not stopped is. The message is read before the statement is finalized.
    const bool failed = !stopped() && rc != SQLITE_DONE;
    const QString why = failed ? QString::fromUtf8(sqlite3_errmsg(lite)) : QString();
    sqlite3_finalize(stmt);
    if (failed)
        throw DbError(why, sql);
    // This publishes the final count: with 300 rows, the loop published 256 and this publishes
    // 300.
    publish(n);
}

void RowStream::readPostgres(Database& db, const QString& sql, const Params& params, Plan plan)
{
    pg_conn* conn = NativeSql::postgresHandle(db.handle());
    execPostgres(conn, "begin read only");
    // set local lasts only for this transaction, and the rollback at the end closes it.
    if (plan == Plan::AllRows) // as for a statement run whole
        execPostgres(conn, "set local cursor_tuple_fraction = 1");
    const PostgresReadEnd end{conn};
    {
        // The cancel object is shared with the lambda, so PQfreeCancel runs only when the last
        // copy of m_interrupt goes. The 256-byte buffer receives PQcancel's error text, which is
        // not read.
        const std::shared_ptr<PGcancel> cancel(PQgetCancel(conn), PQfreeCancel);
        const std::lock_guard lock(m_mutex);
        m_interrupt = [cancel] {
            char why[256];
            PQcancel(cancel.get(), why, sizeof why);
        };
    }
    // Declaring and describing may throw DbError, and the rollback guard above still runs when
    // they do.
    declareCursor(conn, sql, params);
    auto table = describeCursor(conn, sql);
    // The reference stays valid after the move, since moving a unique_ptr leaves the object where
    // it is, now owned by m_table.
    CompactTable& rows = *table;
    columnsKnown(std::move(table));
    fetchPostgres(conn, rows, sql);
}

void RowStream::fetchPostgres(pg_conn* conn, CompactTable& rows, const QString& sql)
{
    int n = 0;
    for (int batch = kFirstBatch; !stopped(); batch = kBatch) {
        const QByteArray fetch = "fetch forward " + QByteArray::number(batch) + " from " + kCursor;
        PGresult* res = PQexec(conn, fetch.constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            // A failure while stopped is taken as the cancel's doing and ends the read quietly.
            // Any other failure throws with the server's text.
            const QString failed = stopped() ? QString() : NativeSql::postgresError(conn, res);
            PQclear(res);
            if (stopped())
                return;
            throw DbError(failed, sql);
        }
        const int got = PQntuples(res);
        const int columns = PQnfields(res);
        // Each value is stored as text with its length, or as null, and the row is closed before
        // its count may be published.
        for (int r = 0; r < got; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(res, r, c))
                    rows.putNull();
                else
                    rows.putText(PQgetvalue(res, r, c), PQgetlength(res, r, c));
            }
            rows.endRow();
            if (handOnNow(++n))
                publish(n);
        }
        PQclear(res);
        // A batch shorter than asked is the last: 150 rows end after the first fetch, while
        // exactly 200 cost one more fetch that returns none.
        if (got < batch)
            break;
    }
    publish(n);
}

void RowStream::columnsKnown(std::unique_ptr<CompactTable> table)
{
    table->reserveForReaders();
    {
        const std::lock_guard lock(m_mutex);
        for (int c = 0; c < table->columnCount(); ++c)
            m_names << table->columnName(c);
        m_table = std::move(table);
        m_started = true;
    }
    m_changed.notify_all();
}

void RowStream::publish(int rows)
{
    // The count is stored before m_waiters is read, both seq_cst, matching waitForRow's increment
    // before its check: either this sees the waiter and notifies, or the waiter sees the new
    // count. Taking the lock keeps the notify from slipping between a waiter's check and its wait.
    m_published.store(rows, std::memory_order_seq_cst);
    if (m_waiters.load(std::memory_order_seq_cst) > 0) {
        const std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }
}

void RowStream::finish(const QString& error, const QString& sql)
{
    {
        const std::lock_guard lock(m_mutex);
        m_error = error;
        m_errorSql = sql;
        // m_started is set too, so a start() still waiting for columns wakes on a failure.
        m_started = true;
        m_finished = true;
    }
    m_changed.notify_all();
}

bool RowStream::waitForRow(int row, const std::atomic<bool>* cancel) const
{
    // Rows count from 0, so row 9 is there once 10 are published. This path takes no lock.
    if (row < m_published.load(std::memory_order_acquire))
        return true;
    m_waiters.fetch_add(1, std::memory_order_seq_cst);
    std::unique_lock lock(m_mutex);
    // The read's end, with or without an error, also ends the wait.
    const auto ready = [&] { return row < m_published.load(std::memory_order_seq_cst) || m_finished; };
    // Woken when rows come; every 50 ms also to look at `cancel`.
    while (!ready() && !(cancel && cancel->load()))
        m_changed.wait_for(lock, std::chrono::milliseconds(50));
    m_waiters.fetch_sub(1, std::memory_order_seq_cst);
    // This is checked again after the wait. A row that came gives true; otherwise a stored error
    // is thrown. false means the result ended before the row, or cancel was set.
    if (row < m_published.load(std::memory_order_acquire))
        return true;
    if (m_finished && !m_error.isEmpty())
        throw DbError(m_error, m_errorSql);
    return false;
}

int RowStream::rowCount() const
{
    int n = m_published.load(std::memory_order_acquire);
    // Each round waits for the row just past the count. With 256 published it waits for row 256;
    // once 300 rows are out it waits for row 300 until the read ends, then returns 300. A failed
    // read throws from waitForRow.
    while (waitForRow(n))
        n = m_published.load(std::memory_order_acquire);
    return n;
}

QVariant RowStream::value(int row, int column) const
{
    if (row < 0 || column < 0 || column >= columnCount() || !waitForRow(row))
        return {};
    // The whole row is read into a temporary and one column is taken from it. A negative index, a
    // column past the end or a row past the result gives an empty QVariant.
    QVector<QVariant> values(columnCount());
    m_table->readRowUnchecked(row, values.data(), nullptr);
    return values.at(column);
}

void RowStream::readRow(int row, QVariant* out, const std::vector<bool>* wanted) const
{
    if (row < 0 || !waitForRow(row)) {
        // out must hold columnCount() values; when there is no such row, each is set empty.
        std::fill(out, out + columnCount(), QVariant());
        return;
    }
    m_table->readRowUnchecked(row, out, wanted);
}
