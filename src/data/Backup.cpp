#include "data/Backup.h"

#include "data/BackupTools.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/DbUrl.h"
#include "data/NativeSql.h"
#include "data/Notifier.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BackupTools;

namespace {
const QString kStampFormat = QStringLiteral("dd-MM-yyyy HH-mm-ss");

// The time in a name this program gives its backups, and which copy of that
// second it is; an invalid time for other names.
QDateTime stampOf(const QString& file, int* copy)
{
    static const QRegularExpression name(
        QStringLiteral(R"(^Brinvolt DbBakup (\d\d-\d\d-\d{4} \d\d-\d\d-\d\d)(?: \((\d+)\))?\.bak$)"));
    const QRegularExpressionMatch m = name.match(file);
    if (!m.hasMatch())
        return {};
    *copy = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    return QDateTime::fromString(m.captured(1), kStampFormat);
}
} // namespace

QString DatabaseBackup::fileName(const QDateTime& at, int copy)
{
    const QString suffix = copy > 1 ? QStringLiteral(" (%1)").arg(copy) : QString();
    return QStringLiteral("Brinvolt DbBakup ") + at.toString(kStampFormat) + suffix + QStringLiteral(".bak");
}

std::vector<BackupFile> DatabaseBackup::list(const QString& folder)
{
    std::vector<BackupFile> found;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.bak")}, QDir::Files)) {
        BackupFile f{info.absoluteFilePath(), {}, 1, info.size(), false};
        f.at = stampOf(info.fileName(), &f.copy);
        f.named = f.at.isValid();
        if (!f.named)
            f.at = info.lastModified();
        found.push_back(f);
    }
    std::sort(found.begin(), found.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.at != b.at ? a.at > b.at : a.copy > b.copy;
    });
    return found;
}

QStringList DatabaseBackup::removeOldBackups(const QString& folder, int keep)
{
    QStringList removed;
    int kept = 0;
    for (const BackupFile& f : list(folder)) {
        if (!f.named || kept++ < keep)
            continue;
        if (!QFile::remove(f.path))
            throw DbError(QStringLiteral("Cannot remove %1").arg(f.path));
        removed << f.path;
    }
    return removed;
}

// Creates the backup's file, so that a backup running at the same moment
// (another workstation, the nightly job) takes the next name.
QString DatabaseBackup::claimFile(const QString& folder, const QDateTime& at)
{
    if (!QDir(folder).exists())
        throw DbError(QStringLiteral("The backup folder %1 does not exist").arg(folder));
    const QString name = fileName(at);
    return BackupTools::claimFile(folder, name.chopped(4), QStringLiteral(".bak"));
}

// SQLite's online backup: the live database stays usable; the copy is
// retried while another connection holds a lock.
void DatabaseBackup::copySqlite(const QString& target)
{
    sqlite3* source = NativeSql::sqliteHandle(m_db.handle());
    if (!source)
        throw DbError(QStringLiteral("The connection is not open"));
    SqliteFile copy = openFile(target, SQLITE_OPEN_READWRITE);
    copyDatabase(source, copy.get());
    // The copy takes the live file's write-ahead log mode; a backup is one
    // file, opened without companions beside it.
    exec(copy.get(), "pragma journal_mode = delete");
}

// pg_dump in its custom format, run here: the folder is one this computer
// sees. The password reaches it through a password file of its own, never
// the command line.
void DatabaseBackup::dumpPostgres(const QString& target)
{
    const DbUrl& url = m_db.url();
    QTemporaryDir secrets;
    runTool(QStringLiteral("pg_dump"),
            QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file"), target,
                        QStringLiteral("--dbname"), url.database} +
                connectionArguments(url),
            toolEnvironment(url, secrets.path()));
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
            verifySqlite(path, QStringLiteral("The backup copy"));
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

QString DatabaseBackup::configuredFolder(Database& db)
{
    return db.scalar(QStringLiteral("select BackupFolder from System limit 1")).toString();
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
