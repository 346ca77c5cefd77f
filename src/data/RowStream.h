#pragma once

#include "data/CompactTable.h"
#include "data/Database.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct pg_conn;

// A select's rows read on a connection and a thread of their own into the
// compact form, while the caller already works on the first ones: a long
// report shows its first page after its first rows, not after its last.
//
// Nothing stays open beyond the read: on SQLite the statement's own read, on
// PostgreSQL a read-only transaction holding a cursor whose rows come a batch
// at a time (so that the client never holds the server's whole result). The
// connection sees what is committed when the read starts.
class RowStream final : public ResultTable {
public:
    // What PostgreSQL's planner aims at for the read's cursor: the first rows
    // soon (a list whose rows come as they are found), or the whole result
    // soonest (a statement that groups: nothing comes before the last row is
    // grouped, and a plan chosen for its first rows reads the lines in the
    // groups' order, one look-up at a time).
    enum class Plan { FirstRows, AllRows };

    // Starts the read; returns once the columns are known. A statement the
    // server refuses, or a connection that fails, throws DbError here.
    static std::shared_ptr<RowStream> start(const DbUrl& url, const QString& sql, const Params& params,
                                            Plan plan = Plan::FirstRows);
    ~RowStream() override; // stops the read and waits for its thread

    // True once row `row` is read (waiting for it), false when the result ends
    // before it or when `cancel` is set meanwhile. Throws DbError when the read failed.
    bool waitForRow(int row, const std::atomic<bool>* cancel = nullptr) const override;
    int rowCount() const override; // every row: waits for the end
    QVariant value(int row, int column) const override;
    void readRow(int row, QVariant* out, const std::vector<bool>* wanted) const override;

    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

private:
    RowStream() = default;
    void run(const DbUrl& url, const QString& sql, const Params& params, Plan plan);
    void readSqlite(Database& db, const QString& sql, const Params& params);
    void readPostgres(Database& db, const QString& sql, const Params& params, Plan plan);
    void fetchPostgres(pg_conn* conn, CompactTable& rows, const QString& sql);
    void columnsKnown(std::unique_ptr<CompactTable> table);
    void publish(int rows);
    void finish(const QString& error = {}, const QString& sql = {});
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    std::unique_ptr<CompactTable> m_table;
    std::atomic<int> m_published{0};
    mutable std::atomic<int> m_waiters{0};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex; // guards what follows, and the waits
    mutable std::condition_variable m_changed;
    bool m_started = false; // the columns are known, or the read failed before
    bool m_finished = false;
    QString m_error;
    QString m_errorSql;
    std::function<void()> m_interrupt; // stops the server's work on the read's connection
    std::thread m_thread;
};
