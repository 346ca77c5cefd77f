#pragma once

#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class Database;
class Notifier;

// A backup file of a folder.
struct BackupFile {
    QString path;
    QDateTime at; // the time in its name, or when it was last written for other names
    int copy = 1; // 2 and up: a later backup of the same second
    qint64 size = 0;
    bool named = false; // named as this program names its backups
};

// Backups of the whole database into files of a folder, one file per backup:
// "Brinvolt DbBakup DD-MM-YYYY HH-MM-SS.bak". A second backup within the
// same second gets " (2)" before ".bak" (and so on); a file is never
// overwritten or appended to. Every copy is checked before it counts.
class DatabaseBackup {
public:
    DatabaseBackup(Database& db, Notifier& notifier) : m_db(db), m_notifier(notifier) {}

    // The file name of a backup made at `at`; copy 2 and up are later
    // backups of the same second.
    static QString fileName(const QDateTime& at, int copy = 1);

    // The "*.bak" files of the folder, newest first.
    static std::vector<BackupFile> list(const QString& folder);

    // Removes all but the newest `keep` backups of the folder, newest by the
    // time in their names; files named otherwise are never touched. Returns
    // the files removed. Throws DbError when one cannot be removed.
    static QStringList removeOldBackups(const QString& folder, int keep);

    // The backup folder set on the Parameters page (System.BackupFolder);
    // empty when none is set.
    static QString configuredFolder(Database& db);

    // Switches the navigation off and on around the backup (EnDisButtons).
    std::function<void(bool)> enableNavigation;
    // The time a backup is stamped with.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // Backup: with its messages; the file written, or empty on failure (the
    // user has been told).
    QString run(const QString& folder);

    // The backup without messages: the file written. Throws DbError; a
    // failed copy leaves no file behind.
    QString write(const QString& folder);

private:
    QString claimFile(const QString& folder, const QDateTime& at);
    void copySqlite(const QString& target);
    void dumpPostgres(const QString& target);
    void verifyPostgres(const QString& path);

    Database& m_db;
    Notifier& m_notifier;
};
