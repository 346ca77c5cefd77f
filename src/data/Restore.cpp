/*
 * Restores a backup in stages so that the live data is replaced only after a checked copy of the
 * backup exists. restore() picks the engine's path. For SQLite, the backup is copied into a
 * staging file beside the live one and checked; the live data is copied aside, and then the
 * staging file is copied over the live connection. For PostgreSQL, pg_restore fills a new staging
 * database, which is checked and then swapped in by two renames made from a separate connection to
 * the "postgres" database. run() wraps restore() with the notifier's question, wait notice and
 * error message, and switches navigation off around it.
 */
#include "data/Restore.h"

#include "data/BackupTools.h"
#include "data/Database.h"
#include "data/NativeSql.h"
#include "data/Notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BackupTools;

namespace {
// A backup of the other engine, or a file that is no backup at all, is
// refused before anything is made.
void requireHeader(const QString& file, const QByteArray& magic, const QString& kind)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    // Reads only the first magic.size() bytes; a file shorter than that returns fewer bytes and so
    // fails the comparison just as a wrong header does.
    if (f.read(magic.size()) != magic)
        throw DbError(QStringLiteral("%1 is not %2").arg(QFileInfo(file).fileName(), kind));
}

void requireProgramTables(Database& db, const QString& file)
{
    // A readable database of the right engine is still refused when it lacks the System table, the
    // table this check takes as the mark of the program's data.
    if (!db.tableExists(QStringLiteral("System")))
        throw DbError(QStringLiteral("%1 holds no Brinvolt database").arg(QFileInfo(file).fileName()));
}

// PostgreSQL's limit for a database name is 63 bytes.
QString limited(const QString& base, const QString& tail)
{
    // Chops whole characters off the base until base plus tail fits in 63 UTF-8 bytes; the tail is
    // never shortened. With " before restore " plus the 19-character stamp (35 bytes) the base
    // keeps at most 28 bytes; with " restoring " (30 bytes) it keeps 33.
    QString head = base;
    while ((head + tail).toUtf8().size() > 63)
        head.chop(1);
    return head + tail;
}

void dropQuietly(Database& master, const QString& database)
{
    // Used only on failure paths, so its own error is logged and swallowed, leaving the original
    // exception to propagate.
    try {
        master.execDirect(QStringLiteral("drop database if exists ") +
                          master.dialect().quoteIdentifier(database));
    } catch (const DbError& e) {
        qWarning("Could not drop %s: %s", qPrintable(database), qPrintable(e.message()));
    }
}

// The other sessions on `database`, as seen from `through` (its own session
// left out): what each calls itself, its user and where it runs.
QStringList sessionsOn(Database& through, const QString& database)
{
    QStringList sessions;
    // pid <> pg_backend_pid() leaves out the querying session and backend_type leaves out the
    // server's own workers, so only client connections are listed, oldest first.
    auto rows = through.select(
        QStringLiteral("select application_name, usename, host(client_addr) from pg_stat_activity "
                       "where datname = :db and pid <> pg_backend_pid() and backend_type = 'client backend' "
                       "order by backend_start"),
        {{QStringLiteral("db"), database}});
    while (rows.next()) {
        const QString app = rows.value(0).toString();
        // host() of a connection through a local socket is null, shown as "local"; an empty
        // application name is shown as "unnamed".
        const QString host = rows.value(2).toString();
        sessions << QStringLiteral("%1 (%2@%3)")
                        .arg(app.isEmpty() ? QStringLiteral("unnamed") : app, rows.value(1).toString(),
                             host.isEmpty() ? QStringLiteral("local") : host);
    }
    return sessions;
}

[[noreturn]] void refuse(const QStringList& sessions)
{
    // RestoreRefused derives from DbError, so callers that catch DbError catch a refusal too.
    throw RestoreRefused(QStringLiteral("Other sessions are connected to the database: %1. "
                                        "Close them (tills, other workstations) and try again.")
                             .arg(sessions.join(QStringLiteral(", "))));
}
} // namespace

QString DatabaseRestore::keptName(const QString& base, const QDateTime& at)
{
    // The time is written with hyphens, so the name holds no colon.
    return base + QStringLiteral(" before restore ") + at.toString(QStringLiteral("dd-MM-yyyy HH-mm-ss"));
}

QStringList DatabaseRestore::otherSessions()
{
    // SQLite has no session list here: it reports none, and refuseWhileOthersConnected never
    // refuses on it.
    if (m_db.engine() != Engine::Postgres)
        return {};
    return sessionsOn(m_db, m_db.url().database);
}

void DatabaseRestore::refuseWhileOthersConnected()
{
    const QStringList sessions = otherSessions();
    if (!sessions.isEmpty())
        refuse(sessions);
}

QString DatabaseRestore::restore(const QString& file)
{
    // Refused with a transaction open: the SQLite swap writes through this same connection, and
    // the PostgreSQL path closes it.
    if (m_db.inTransaction())
        throw DbError(QStringLiteral("A transaction is open on the database"));
    return m_db.engine() == Engine::Sqlite ? restoreSqlite(file) : restorePostgres(file);
}

QString DatabaseRestore::restoreSqlite(const QString& file)
{
    // The explicit length of 16 keeps the trailing zero byte of SQLite's header in the comparison.
    requireHeader(file, QByteArray("SQLite format 3\0", 16), QStringLiteral("a backup of a SQLite database"));
    sqlite3* live = NativeSql::sqliteHandle(m_db.handle());
    if (!live)
        throw DbError(QStringLiteral("The connection is not open"));
    const QFileInfo liveFile(m_db.url().path);
    // 1. The backup restored into a new file, checked. It is made beside the
    // live file: the disk that holds the database has room for it, where the
    // system's temporary folder may not.
    QTemporaryDir work(
        liveFile.absoluteDir().filePath(liveFile.completeBaseName() + QStringLiteral(" restoring-XXXXXX")));
    if (!work.isValid())
        throw DbError(QStringLiteral("Cannot make a folder beside %1: %2")
                          .arg(liveFile.filePath(), work.errorString()));
    // The staged file lives in the temporary folder and is removed with it when `work` goes out of
    // scope, after the final copy has read it.
    const QString staged = work.filePath(QStringLiteral("restored.sqlite"));
    {
        // The inner scope closes both handles before verifySqlite and the check connection open
        // the staged file.
        SqliteFile from = openFile(file, SQLITE_OPEN_READONLY);
        SqliteFile to = openFile(staged, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyDatabase(from.get(), to.get());
    }
    verifySqlite(staged, QFileInfo(file).fileName());
    {
        Database check(*DbUrl::parse(QStringLiteral("sqlite:") + staged));
        check.open();
        requireProgramTables(check, file);
    }
    // 2. The live data kept beside the live file.
    const QString ext = liveFile.suffix().isEmpty() ? QString() : QStringLiteral(".") + liveFile.suffix();
    const QString kept =
        claimFile(liveFile.absolutePath(), keptName(liveFile.completeBaseName(), clock()), ext);
    try {
        // Opened without SQLITE_OPEN_CREATE, so the file claimFile returned must already exist.
        SqliteFile copy = openFile(kept, SQLITE_OPEN_READWRITE);
        copyDatabase(live, copy.get());
        // Rollback journal mode leaves the kept copy as a single file with no write-ahead log
        // beside it.
        exec(copy.get(), "pragma journal_mode = delete");
        // Closed before verifySqlite reads the file.
        copy.reset();
        verifySqlite(kept, QStringLiteral("The copy of the current data"));
    } catch (...) {
        // Any failure removes the partial copy, so the failed restore leaves no kept file and the
        // live data untouched.
        QFile::remove(kept);
        throw;
    }
    // 3. The swap: one write transaction on the live file. Statements the
    // connection keeps prepared would hold it open.
    m_db.clearStatementCache();
    // `restored` is declared after `work`, so it is closed before the temporary folder is removed.
    SqliteFile restored = openFile(staged, SQLITE_OPEN_READONLY);
    copyDatabase(restored.get(), live);
    return kept;
}

QString DatabaseRestore::restorePostgres(const QString& file)
{
    requireHeader(file, QByteArrayLiteral("PGDMP"), QStringLiteral("a backup of a PostgreSQL database"));
    refuseWhileOthersConnected(); // before the long part: it would be refused at the end
    const DbUrl url = m_db.url();
    // One clock reading stamps both names, so the staging and the kept database share a stamp.
    const QDateTime at = clock();
    const QString stamp = at.toString(QStringLiteral("dd-MM-yyyy HH-mm-ss"));
    const QString staging = limited(url.database, QStringLiteral(" restoring ") + stamp);
    const QString kept = limited(url.database, QStringLiteral(" before restore ") + stamp);
    // A separate connection to the postgres database does the create, rename and drop, because the
    // server does not rename or drop the database a session is connected to.
    Database master(url.withDatabase(QStringLiteral("postgres")));
    master.open();
    const auto quoted = [&master](const QString& name) { return master.dialect().quoteIdentifier(name); };
    // template0 gives an empty database, so the objects pg_restore creates cannot clash with
    // anything added to the default template.
    master.execDirect(QStringLiteral("create database ") + quoted(staging) +
                      QStringLiteral(" template template0"));
    try {
        // A folder for the tool's connection secrets, removed when this scope ends, whether
        // normally or by an exception.
        QTemporaryDir secrets;
        // --single-transaction makes pg_restore commit all or nothing, and --exit-on-error stops
        // it at the first failing statement instead of carrying on.
        runTool(QStringLiteral("pg_restore"),
                QStringList{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                            QStringLiteral("--dbname"), staging, file} +
                    connectionArguments(url),
                toolEnvironment(url, secrets.path()));
        {
            Database check(url.withDatabase(staging));
            check.open();
            requireProgramTables(check, file);
        }
        // Checked again: sessions may have connected while pg_restore ran, and the rename needs
        // the live database to itself.
        refuseWhileOthersConnected();
        // Our own connection would also block the rename of the live database.
        m_db.close();
        swapPostgres(master, url.database, staging, kept);
    } catch (...) {
        // On any failure the staging database is dropped and our connection reopened on the
        // database that holds the live name.
        dropQuietly(master, staging);
        if (!m_db.isOpen())
            m_db.open();
        throw;
    }
    // Reopens with the same URL, whose database name now belongs to the restored data.
    m_db.open();
    return kept;
}

// Renames live -> kept, staging -> live; the server refuses the first while
// anyone else is connected to the live database.
void DatabaseRestore::swapPostgres(Database& master, const QString& live, const QString& staging,
                                   const QString& kept)
{
    const auto rename = [&master](const QString& from, const QString& to) {
        master.execDirect(QStringLiteral("alter database ") + master.dialect().quoteIdentifier(from) +
                          QStringLiteral(" rename to ") + master.dialect().quoteIdentifier(to));
    };
    // A failed first rename becomes RestoreRefused when connected sessions explain it; otherwise
    // the server's error is rethrown unchanged.
    try {
        rename(live, kept);
    } catch (const DbError&) {
        const QStringList sessions = sessionsOn(master, live);
        if (!sessions.isEmpty())
            refuse(sessions);
        throw;
    }
    try {
        rename(staging, live);
    } catch (...) {
        rename(kept, live);
        throw;
    }
}

bool DatabaseRestore::run(const QString& file)
{
    if (file.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("The backup file has not been selected"));
        return false;
    }
    if (!m_notifier.ask(QStringLiteral("The data is replaced by the backup %1.\rThe current data is kept "
                                       "beside it.\r\rAre you sure?")
                            .arg(QFileInfo(file).fileName())))
        return false;
    // enableNavigation is optional; when it is unset, navigation is left as it is.
    if (enableNavigation)
        enableNavigation(false);
    m_notifier.ShowWaitNotice(QStringLiteral("Database restore in progress"));
    bool restored = false;
    // A RestoreRefused is a DbError and is shown through the same message; the wait notice is
    // closed before any message appears.
    try {
        restore(file);
        restored = true;
        m_notifier.CloseWaitNotice();
    } catch (const DbError& e) {
        m_notifier.CloseWaitNotice();
        m_notifier.errorCloses(QStringLiteral("Restore Failed.\r") + e.message());
    }
    if (enableNavigation)
        enableNavigation(true);
    return restored;
}
