#pragma once

#include "data/DbError.h"

#include <functional>
#include <QDateTime>
#include <QString>

class Database;
class Notifier;

// The restore refused because other sessions (tills, other workstations)
// are connected: swapping the database under them would lose their work.
class RestoreRefused : public DbError {
public:
    using DbError::DbError;
};

// Restores the database from a backup this program wrote. The live data is
// never the only copy at any moment: the backup is first restored into a new
// file or database and checked; only then is it swapped in, and the data it
// replaces is kept beside it ("... before restore DD-MM-YYYY HH-MM-SS").
//
// SQLite: the checked copy is written into the live file through SQLite's
// backup interface, one transaction, so that other connections see either
// the old or the restored data. PostgreSQL: pg_restore into a new database,
// then the two databases are renamed, which the server allows only while
// nobody else is connected; the program's own connection is reopened on the
// restored database.
class DatabaseRestore {
public:
    DatabaseRestore(Database& db, Notifier& notifier) : m_db(db), m_notifier(notifier) {}

    // Switches the navigation off and on around the restore (EnDisButtons).
    std::function<void(bool)> enableNavigation;
    // The time the kept copy is named with.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // Restore with its messages; true when the restored data is live (the
    // program then restarts on it).
    bool run(const QString& file);

    // The restore without messages: the kept copy (its file, or its database
    // name). Throws DbError, RestoreRefused while others are connected; on
    // any failure the live data is as it was.
    QString restore(const QString& file);

    // The sessions other than ours on the live PostgreSQL database, one
    // description each ("brinvolt (user@address)"); empty on SQLite.
    QStringList otherSessions();

    // The name the replaced data is kept under: `base` + " before restore " + stamp.
    static QString keptName(const QString& base, const QDateTime& at);

private:
    QString restoreSqlite(const QString& file);
    QString restorePostgres(const QString& file);
    void refuseWhileOthersConnected();
    void swapPostgres(Database& master, const QString& live, const QString& staging, const QString& kept);

    Database& m_db;
    Notifier& m_notifier;
};
