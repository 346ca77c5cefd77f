#pragma once

#include "data/DbUrl.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

class ConnectionStore;
class Notifier;
class QSettings;

// What the server dialog holds: the embedded database file, or a database
// server with its login details.
struct ServerChoice {
    enum class Kind { Embedded, Server };
    Kind kind = Kind::Embedded;
    QString file;       // the embedded database file
    QString serverName; // "host" or "host:port"
    bool integratedLogin = true;
    QString userName;
    QString password;
};

// The rules of the server dialog, without the dialog: building the
// connection, "Test" and "Ok".
class ServerSetupLogic {
public:
    // Opens and closes a connection; throws DbError when it cannot.
    using ConnectionTest = std::function<void(const DbUrl&)>;
    static constexpr int kMaxLoginLength = 20;
    // The database on a server that is there before ours exists.
    static inline const QString kMaintenanceDatabase = QStringLiteral("postgres");
    static inline const QString kDatabase = QStringLiteral("Dravik");

    explicit ServerSetupLogic(Notifier& notifier, ConnectionTest test = {});

    // The connection to a database on the chosen server (ignored for the
    // embedded file); nullopt when no server or file is given.
    static std::optional<DbUrl> url(const ServerChoice& choice, const QString& database);

    // "Test": tries the connection and says how it went. True when it connected.
    bool Test(const ServerChoice& choice);
    // "Ok": everything "Test" does, then true (close with Ok) when a server is given.
    bool Ok(const ServerChoice& choice);

    static void openAndClose(const DbUrl& url);
    // The message of a failed test: what to do about a server that needs a
    // login or cannot be reached, then the driver's text on a line of its own.
    static QString connectionError(const ServerChoice& choice, const DbUrl& url, const QString& driverText);
    // Throws DbError unless the folder exists or can be made: its parent
    // exists (for the program's default folder: the nearest folder that
    // exists on the way up) and is a folder this user can write. Makes nothing.
    static void checkFolderCanBeMade(const QString& folder);

private:
    bool hasTarget(const ServerChoice& choice) const;

    Notifier& m_notifier;
    ConnectionTest m_test;
};

// The servers this computer has used, most recent first, kept in the settings.
class KnownServers {
public:
    explicit KnownServers(QSettings& settings) : m_settings(settings) {}
    QStringList list() const;
    void remember(const QString& serverName);

private:
    QSettings& m_settings;
};

namespace ServerDiscovery {
// The server names for the list: the ones used before, then a PostgreSQL on
// this computer when one answers on its standard port.
QStringList serverNames(const KnownServers& known, int probeMilliseconds = 250);
bool localServerAnswers(int port, int milliseconds);
// The embedded database of this user: ~/.local/share/Brinvolt/Dravik.sqlite.
QString defaultDatabaseFile();
// Its folder, which Ok makes whole on a new account.
QString defaultDatabaseFolder();
} // namespace ServerDiscovery

// SetupServer: runs the server dialog (chooseServer returns the choice made
// with "Ok", nullopt for "Cancel"). On Ok creates the database, stores the
// connection and returns true. Throws what creating or storing throws.
bool SetupServer(ConnectionStore& store, KnownServers* known,
                 const std::function<std::optional<ServerChoice>()>& chooseServer);
