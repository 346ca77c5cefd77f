#pragma once

#include <memory>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct DbUrl;
struct sqlite3;

// What backup and restore share: SQLite files opened through SQLite's own
// interface, its online copy and check, and the PostgreSQL client tools run
// with a private password file.
namespace BackupTools {
struct CloseSqlite {
    void operator()(sqlite3* db) const;
};
using SqliteFile = std::unique_ptr<sqlite3, CloseSqlite>;

// Opens a file with SQLite's open flags. Throws DbError.
SqliteFile openFile(const QString& path, int flags);
// Copies the whole database `from` into `to` (both open), retried while
// another connection holds a lock (for a minute at most); one transaction
// on `to`.
void copyDatabase(sqlite3* from, sqlite3* to);
// Runs one statement without results. Throws DbError.
void exec(sqlite3* db, const char* sql);
// Throws DbError unless SQLite finds the file whole; `what` names it.
void verifySqlite(const QString& path, const QString& what);

// Creates a new file `dir/base + suffix + ext`, suffix " (2)" and up when
// the name is taken, and returns its path. Never opens an existing file.
QString claimFile(const QString& dir, const QString& base, const QString& ext);

// The environment for a client tool that logs in as `url` says: the
// password, if any, in a password file (owner-only) inside `secrets`.
QProcessEnvironment toolEnvironment(const DbUrl& url, const QString& secrets);
// The connection options of the client tools (never the password).
QStringList connectionArguments(const DbUrl& url);
// Runs a PostgreSQL client tool to its end; its output, or DbError with
// what it said on failure.
QByteArray runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env);
} // namespace BackupTools
