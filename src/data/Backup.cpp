#include "data/Backup.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbUrl.h"
#include "data/NativeSql.h"
#include "data/Notifier.h"

#include <algorithm>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

namespace {
struct CloseSqlite {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteFile = std::unique_ptr<sqlite3, CloseSqlite>;

SqliteFile openFile(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    SqliteFile file(raw);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    return file;
}

// The copy counts only when SQLite finds it whole.
void verifySqlite(const QString& path)
{
    SqliteFile copy = openFile(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(copy.get(), "pragma integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.get())));
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    if (!ok)
        throw DbError(QStringLiteral("The backup copy failed its integrity check"));
}
// host:port:database:user:password, with ':' and '\\' escaped; only the
// owner may read it.
void writePasswordFile(const QString& path, const DbUrl& url)
{
    auto escaped = [](QString v) {
        return v.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(QStringLiteral("Cannot write the password file: %1").arg(file.errorString()));
    const QStringList fields = {escaped(url.host), QString::number(url.port), escaped(url.database),
                                escaped(url.user), escaped(url.password)};
    file.write(fields.join(u':').toUtf8() + '\n');
}

// Runs a PostgreSQL client tool to its end; its output, or DbError with
// what it said on failure.
QByteArray runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForStarted())
        throw DbError(QStringLiteral("%1 could not be started: %2").arg(program, tool.errorString()));
    tool.waitForFinished(-1);
    const QByteArray out = tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw DbError(QStringLiteral("%1 failed: %2")
                          .arg(program, QString::fromLocal8Bit(tool.readAllStandardError()).trimmed()));
    return out;
}
} // namespace

QString DatabaseBackup::fileName(const QDateTime& at, int copy)
{
    const QString stamp = at.toString(QStringLiteral("dd-MM-yyyy HH-mm-ss"));
    const QString suffix = copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString();
    return QStringLiteral("Brinvolt DbBakup ") + stamp + suffix + QStringLiteral(".bak");
}

QStringList DatabaseBackup::removeOldBackups(const QString& folder, int keep)
{
    static const QRegularExpression name(
        QStringLiteral(R"(^Brinvolt DbBakup (\d\d-\d\d-\d{4} \d\d-\d\d-\d\d)(?: \((\d+)\))?\.bak$)"));
    struct Found {
        QDateTime at;
        int copy;
        QString file;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        const QDateTime at = m.hasMatch()
                                 ? QDateTime::fromString(m.captured(1), QStringLiteral("dd-MM-yyyy HH-mm-ss"))
                                 : QDateTime();
        if (at.isValid())
            found.push_back({at, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), file});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.at != b.at ? a.at > b.at : a.copy > b.copy; });
    QStringList removed;
    for (size_t i = size_t(std::max(keep, 0)); i < found.size(); ++i) {
        if (!QFile::remove(dir.filePath(found[i].file)))
            throw DbError(QStringLiteral("Cannot remove %1").arg(dir.filePath(found[i].file)));
        removed << dir.filePath(found[i].file);
    }
    return removed;
}

// Creates the backup's file, so that a backup running at the same moment
// (another workstation, the nightly job) takes the next name.
QString DatabaseBackup::claimFile(const QString& folder, const QDateTime& at)
{
    if (!QDir(folder).exists())
        throw DbError(QStringLiteral("The backup folder %1 does not exist").arg(folder));
    for (int copy = 1; copy < 1000; ++copy) {
        const QString path = QDir(folder).filePath(fileName(at, copy));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            throw DbError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    throw DbError(QStringLiteral("Too many backups within one second in %1").arg(folder));
}

// SQLite's online backup: the live database stays usable; the copy is
// retried while another connection holds a lock.
void DatabaseBackup::copySqlite(const QString& target)
{
    sqlite3* source = NativeSql::sqliteHandle(m_db.handle());
    if (!source)
        throw DbError(QStringLiteral("The connection is not open"));
    SqliteFile copy = openFile(target, SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.get())));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    // The copy takes the live file's write-ahead log mode; a backup is one
    // file, opened without companions beside it.
    char* error = nullptr;
    if (sqlite3_exec(copy.get(), "pragma journal_mode = delete", nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw DbError(message);
    }
}

// pg_dump in its custom format, run here: the folder is one this computer
// sees. The password reaches it through a password file of its own, never
// the command line.
void DatabaseBackup::dumpPostgres(const QString& target)
{
    const DbUrl& url = m_db.url();
    QTemporaryDir secrets;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!url.password.isEmpty()) {
        const QString passFile = secrets.filePath(QStringLiteral("pgpass"));
        writePasswordFile(passFile, url);
        env.insert(QStringLiteral("PGPASSFILE"), passFile);
    }
    runTool(QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"),
             target, QStringLiteral("--host"), url.host, QStringLiteral("--port"), QString::number(url.port),
             QStringLiteral("--username"), url.user, QStringLiteral("--dbname"), url.database},
            env);
}

// The archive counts when its table of contents reads back.
void DatabaseBackup::verifyPostgres(const QString& path)
{
    const QByteArray contents = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path},
                                        QProcessEnvironment::systemEnvironment());
    if (!contents.contains(" TABLE "))
        throw DbError(QStringLiteral("The backup archive lists no tables"));
}

QString DatabaseBackup::write(const QString& folder)
{
    const QString path = claimFile(folder, clock());
    try {
        if (m_db.engine() == Engine::Sqlite) {
            copySqlite(path);
            verifySqlite(path);
        } else {
            dumpPostgres(path);
            verifyPostgres(path);
        }
    } catch (...) {
        QFile::remove(path); // a failed backup must not look like one
        throw;
    }
    return path;
}

QString DatabaseBackup::run(const QString& folder)
{
    if (folder.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("The backup path has not been set"));
        return {};
    }
    if (enableNavigation)
        enableNavigation(false);
    m_notifier.ShowWaitNotice(QStringLiteral("Database backup in progress"));
    QString path;
    try {
        path = write(folder);
        m_notifier.CloseWaitNotice();
    } catch (const DbError& e) {
        qWarning("Backup failed: %s", qPrintable(e.message()));
        m_notifier.CloseWaitNotice();
        m_notifier.errorCloses(QStringLiteral("Backup Failed. Please try again"));
    }
    if (enableNavigation)
        enableNavigation(true);
    return path;
}
