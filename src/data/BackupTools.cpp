/*
 * Low-level helpers shared by backup and restore. SQLite files are opened through the C interface
 * and held by a unique_ptr that closes them. The helpers also provide a retrying online copy, an
 * integrity check, and a file claim that never reuses an existing name. For PostgreSQL they build
 * the client tools' connection options and environment, with the password placed in a password
 * file instead of on the command line. A tool is run to completion, and a failed exit becomes a
 * DbError carrying what it wrote to stderr.
 */
#include "data/BackupTools.h"

#include "data/DbError.h"
#include "data/DbUrl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <sqlite3.h>

namespace BackupTools {

void CloseSqlite::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

SqliteFile openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // The handle is owned before rc is checked, because sqlite3_open_v2 can hand back a handle
    // even when it fails, and the throw below then closes it.
    SqliteFile file(raw);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    // Statements on this file wait up to 5 seconds for a lock before returning SQLITE_BUSY.
    sqlite3_busy_timeout(raw, 5000);
    return file;
}

void copyDatabase(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(to)));
    // A lock another program never lets go of ends the copy after a minute.
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    // Busy or locked steps are retried every 50 ms until 60000 ms have passed. For example, a lock
    // held for 10 seconds costs about 200 retries, and the copy then finishes.
    do {
        // -1 asks for all remaining pages in one step. SQLITE_DONE ends the loop, and SQLITE_OK
        // means pages remain.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(50);
    } while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < 60000));
    // The backup object is always released, even when the copy then throws.
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw DbError(QStringLiteral("The database stayed locked by another connection"));
    // Any other code, such as an I/O or memory error, is reported with SQLite's text for that
    // code.
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases SQLite's error string.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw DbError(message);
    }
}

void verifySqlite(const QString& path, const QString& what)
{
    SqliteFile copy = openFile(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(copy.get(), "pragma integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("%1 is not a database: %2")
                          .arg(what, QString::fromUtf8(sqlite3_errmsg(copy.get()))));
    const int rc = sqlite3_step(stmt);
    // integrity_check returns a single row reading "ok" for a whole file; otherwise its first row
    // describes a problem.
    const bool ok =
        rc == SQLITE_ROW && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    // The statement is finalized before the throw and before the SqliteFile closes, since SQLite
    // will not close a connection with unfinalized statements.
    sqlite3_finalize(stmt);
    if (!ok)
        throw DbError(QStringLiteral("%1 failed its integrity check").arg(what));
}

QString claimFile(const QString& dir, const QString& base, const QString& ext)
{
    if (!QDir(dir).exists())
        throw DbError(QStringLiteral("The folder %1 does not exist").arg(dir));
    // Tries base, then "base (2)" up to "base (999)". NewOnly refuses any existing file, so two
    // processes racing cannot claim the same name. For example, with "X.bak" and "X (2).bak"
    // present, "X (3).bak" is returned.
    for (int copy = 1; copy < 1000; ++copy) {
        const QString suffix = copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString();
        const QString path = QDir(dir).filePath(base + suffix + ext);
        QFile file(path);
        // The QFile closes on return, leaving an empty file that holds the name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A failed open on a name that does not exist is a real error, such as permissions, not a
        // taken name.
        if (!file.exists())
            throw DbError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    throw DbError(QStringLiteral("Too many files named %1 in %2").arg(base, dir));
}

namespace {
// host:port:database:user:password, with ':' and '\\' escaped; only the
// owner may read it.
void writePasswordFile(const QString& path, const DbUrl& url)
{
    // Backslashes are doubled before colons are escaped, so the backslashes added for colons are
    // not doubled again. For example, a:b\c becomes a\:b\\c.
    auto escaped = [](QString v) {
        return v.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    };
    QFile file(path);
    // NewOnly with owner-only permissions, so the file is created fresh with no other reader.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(QStringLiteral("Cannot write the password file: %1").arg(file.errorString()));
    // Any database of that server and user: a restore logs in to the new database it makes.
    const QStringList fields = {escaped(url.host), QString::number(url.port), QStringLiteral("*"),
                                escaped(url.user), escaped(url.password)};
    file.write(fields.join(u':').toUtf8() + '\n');
}
} // namespace

QProcessEnvironment toolEnvironment(const DbUrl& url, const QString& secrets)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a password no file is written, and the tool finds its credentials its usual way.
    if (!url.password.isEmpty()) {
        const QString passFile = QDir(secrets).filePath(QStringLiteral("pgpass"));
        // A file already in `secrets` is reused when several tools run with the same folder.
        if (!QFile::exists(passFile))
            writePasswordFile(passFile, url);
        env.insert(QStringLiteral("PGPASSFILE"), passFile);
    }
    return env;
}

QStringList connectionArguments(const DbUrl& url)
{
    // --no-password makes a tool fail rather than wait for a password on stdin.
    QStringList args = {QStringLiteral("--no-password"), QStringLiteral("--port"), QString::number(url.port)};
    if (!url.host.isEmpty())
        args << QStringLiteral("--host") << url.host;
    if (!url.user.isEmpty()) // else the operating-system user, as the program logs in
        args << QStringLiteral("--username") << url.user;
    return args;
}

QByteArray runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForStarted())
        throw DbError(QStringLiteral("%1 could not be started: %2").arg(program, tool.errorString()));
    // -1 waits with no time limit, so a long dump is never cut off.
    tool.waitForFinished(-1);
    // Standard output is read before the exit check; standard error is read only for the failure
    // message.
    const QByteArray out = tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw DbError(QStringLiteral("%1 failed: %2")
                          .arg(program, QString::fromLocal8Bit(tool.readAllStandardError()).trimmed()));
    return out;
}
} // namespace BackupTools
