#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QVariant>
#include <vector>

// The engines' own client interfaces on the connection the Qt driver opened.
// Large reads and bulk writes go through them: binding or reading a value
// there costs a fraction of what the driver's per-value objects cost.
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace NativeSql {
// The driver's handle, or null when the connection is not of that engine.
sqlite3* sqliteHandle(const QSqlDatabase& db);
pg_conn* postgresHandle(const QSqlDatabase& db);

// True when the value is bound as NULL (a null text or byte array included,
// as the Qt drivers bind them).
bool isNullValue(const QVariant& v);

// Binds one value, already in the form Database::toSql gives, at a 1-based
// position. Returns the engine's result code.
int bindSqlite(sqlite3_stmt* stmt, int position, const QVariant& v);

// Values for PostgreSQL's parameter arrays: texts, except byte arrays which
// go in binary form. The pointers stay valid while the object lives.
class PostgresValues {
public:
    void add(const QVariant& v);
    int count() const { return int(m_values.size()); }
    const char* const* values() const { return m_values.data(); }
    const int* lengths() const { return m_lengths.data(); }
    const int* formats() const { return m_formats.data(); }
    void clear();

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

// The server's message of a failed result (or of the connection when there
// is no result), without the "ERROR:" prefix; lostConnection's line when the
// connection is gone.
QString postgresError(pg_conn* conn, const pg_result* res);

// Hands the server's notices to the receiver instead of libpq printing them
// on stderr. Does nothing without a connection.
using NoticeReceiver = void (*)(void* context, const char* message);
void setNoticeReceiver(pg_conn* conn, NoticeReceiver receiver, void* context);

// True when the connection to the server is gone (closed by the server, the
// network or the administrator); nothing more can run on it.
bool connectionLost(pg_conn* conn);
// One line for a lost connection, with the first line of the error text when
// it says why (the server's "terminating connection due to ...").
QString lostConnection(const QString& errorText);
} // namespace NativeSql
