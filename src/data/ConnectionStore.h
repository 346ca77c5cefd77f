#pragma once

#include "data/DbUrl.h"

#include <memory>
#include <QString>

#include <QSettings>

// Where the connection lives between runs: one string value "Connection" in
// the group "Software/Dravik" of the program's settings, stored complemented.
// A PostgreSQL password never goes into that value: it is kept in libpq's own
// password file (owner-only permissions), where libpq finds it at connect time.
class ConnectionStore {
public:
    // Without settings, the user's settings file of the program is used.
    explicit ConnectionStore(std::unique_ptr<QSettings> settings = {});
    ~ConnectionStore();

    QString connectionString() const { return m_connection; }
    void setConnectionString(const QString& s) { m_connection = s; }

    void ReadConnectionString();
    // Writes the in-memory copy; then reads it back (also when writing failed).
    // Throws std::runtime_error when the password file cannot be written.
    void WriteConnectionString();

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_connection;
};

// libpq's password file ($PGPASSFILE or ~/.pgpass).
namespace PgPass {
QString filePath();
// Puts the line for this host, port and user (any database) first, in place
// of every line for that login; other lines and comments stay as they were.
void store(const DbUrl& url);
} // namespace PgPass

// Creates the database named by the URL when it does not exist: the file of
// an embedded database, or the database on the server (through its
// maintenance database). Of a new file's folders only the last is made; a
// device or a folder is not a database file. Throws DbError.
void CreateDBOnly(const DbUrl& url);
