/*
 * Turns what the server dialog holds into a database address, tests it, and on Ok creates the
 * database and stores its connection. ServerSetupLogic::url is the single place a ServerChoice
 * becomes a DbUrl: Test uses it with the maintenance database, SetupServer with the program's own.
 * Test runs the injected ConnectionTest, or openAndClose when none is given, and sends success or
 * a worded failure to the Notifier. KnownServers keeps recent server names in QSettings, and
 * ServerDiscovery combines them with a quick probe for a local server.
 */
#include "app/ServerSetup.h"

#include "data/ConnectionStore.h"
#include "data/Database.h"
#include "data/Notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>

// An empty ConnectionTest falls back to openAndClose, so m_test is never empty when Test calls it.
ServerSetupLogic::ServerSetupLogic(Notifier& notifier, ConnectionTest test)
    : m_notifier(notifier), m_test(test ? std::move(test) : ConnectionTest(&ServerSetupLogic::openAndClose))
{
}

std::optional<DbUrl> ServerSetupLogic::url(const ServerChoice& choice, const QString& database)
{
    DbUrl u;
    // The embedded file is made absolute against the current directory, so a stored path does not
    // depend on where the program is started later.
    if (choice.kind == ServerChoice::Kind::Embedded) {
        const QString file = choice.file.trimmed();
        if (file.isEmpty())
            return std::nullopt;
        u.engine = Engine::Sqlite;
        u.path = QDir::cleanPath(QDir::current().absoluteFilePath(file));
        return u;
    }
    QString name = choice.serverName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    u.engine = Engine::Postgres;
    // "host:port"; a bracketed IPv6 address keeps its colons.
    const int colon = name.lastIndexOf(u':');
    bool portOk = false;
    // A position of 0 means the name starts with ':' and has no host, so no port is read.
    const int port = colon > 0 && !name.endsWith(u']') ? name.mid(colon + 1).toInt(&portOk) : 0;
    // A suffix that is not a number, or is out of range (for example "dbhost:70000"), leaves the
    // whole text as the host and the port unset.
    if (portOk && port > 0 && port < 65536) {
        u.port = port;
        name = name.left(colon);
    }
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    u.host = name;
    u.database = database;
    // With integrated login no user or password is set at all. Otherwise both are cut to
    // kMaxLoginLength, the same limit the dialog's fields enforce.
    if (!choice.integratedLogin) {
        u.user = choice.userName.left(kMaxLoginLength);
        u.password = choice.password.left(kMaxLoginLength);
    }
    return u;
}

namespace {
// Both sides go through cleanPath so trailing slashes or "./" parts do not stop a match.
bool isDefaultFolder(const QString& folder)
{
    return QDir::cleanPath(folder) == QDir::cleanPath(ServerDiscovery::defaultDatabaseFolder());
}
} // namespace

void ServerSetupLogic::checkFolderCanBeMade(const QString& folder)
{
    // Ok makes the program's own folder with every missing folder above it,
    // as on a new account, which has no ~/.local/share yet; elsewhere only the
    // last folder of the path.
    QString existing = QDir::cleanPath(folder);
    // For any other folder only the parent is allowed to be missing. For example, /data/new passes
    // only if /data exists, whereas /data/a/b with no /data/a throws here.
    if (!QFileInfo::exists(existing) && !isDefaultFolder(folder)) {
        existing = QFileInfo(existing).path();
        if (!QFileInfo::exists(existing))
            throw DbError(
                QStringLiteral("The folder %1 cannot be made: %2 does not exist").arg(folder, existing));
    }
    // For the default folder this climbs to the nearest existing ancestor. At the root, path()
    // returns the same text, which ends the loop.
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).path();
        if (up == existing)
            break;
        existing = up;
    }
    const QFileInfo found(existing);
    if (!found.isDir())
        throw DbError(
            QStringLiteral("The folder %1 cannot be made: %2 is not a folder").arg(folder, existing));
    // The writable test runs on the existing folder found, which is where the first missing folder
    // would be created.
    if (!found.isWritable())
        throw DbError(QStringLiteral("The folder %1 cannot be written").arg(existing));
}

void ServerSetupLogic::openAndClose(const DbUrl& url)
{
    // Opening a missing SQLite file through Database could create it during a mere test, so only
    // the folder is checked here.
    if (url.engine == Engine::Sqlite && !QFileInfo::exists(url.path)) {
        // A new file is made on Ok; the test only checks that it can be.
        checkFolderCanBeMade(QFileInfo(url.path).absolutePath());
        return;
    }
    Database db(url);
    db.open();
    db.close();
}

namespace {
// What the user can do about a server that refused the test; empty when the
// driver's text says nothing we know.
QString serverAdvice(const ServerChoice& choice, const DbUrl& url, const QString& raw)
{
    // Matching ignores case because the driver's wording varies in capitals.
    const auto says = [&raw](const char* words) {
        return raw.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    const QString needsLogin = QStringLiteral("This server needs a user name and password");
    if (says("no password supplied"))
        return needsLogin;
    // Without a password typed, the server's refusal means one is needed rather than that a given
    // one is wrong.
    if (says("password authentication failed"))
        return choice.integratedLogin || choice.password.isEmpty()
                   ? needsLogin
                   : QStringLiteral("The server did not accept this user name and password");
    // Any of these phrases means the server was not reached at all, so the advice names host and
    // port. An IPv6 host is put back in brackets so "::1" shows as "[::1]:port".
    for (const char* unreachable : {"Connection refused", "could not translate host name", "No route to host",
                                    "Network is unreachable", "timeout expired", "timed out"})
        if (says(unreachable))
            return QStringLiteral("The server is not running or cannot be reached at %1:%2")
                .arg(url.host.contains(u':') ? u'[' + url.host + u']' : url.host)
                .arg(url.port);
    return {};
}
} // namespace

QString ServerSetupLogic::connectionError(const ServerChoice& choice, const DbUrl& url,
                                          const QString& driverText)
{
    // The driver's words stay, on one line of their own, for whoever helps.
    const QString raw = driverText.simplified();
    // Advice applies only to a server choice; an embedded file error always gets the generic
    // prefix.
    const QString advice =
        choice.kind == ServerChoice::Kind::Server ? serverAdvice(choice, url, raw) : QString();
    if (advice.isEmpty())
        return QStringLiteral("Database Connection Error: ") + raw;
    return advice + u'\n' + raw;
}

bool ServerSetupLogic::hasTarget(const ServerChoice& choice) const
{
    return choice.kind == ServerChoice::Kind::Embedded ? !choice.file.trimmed().isEmpty()
                                                       : !choice.serverName.trimmed().isEmpty();
}

bool ServerSetupLogic::Test(const ServerChoice& choice)
{
    // Our own database may not exist yet, so the test connects to the maintenance database, which
    // a server already has.
    const auto target = url(choice, kMaintenanceDatabase);
    if (!target) {
        m_notifier.errorStays(choice.kind == ServerChoice::Kind::Embedded
                                  ? QStringLiteral("Please choose the database file")
                                  : QStringLiteral("Please select a SQL Server from the list"));
        return false;
    }
    try {
        m_test(*target);
    } catch (const DbError& e) {
        m_notifier.errorStays(connectionError(choice, *target, e.message()));
        return false;
    }
    m_notifier.infoStays(QStringLiteral("Connection successful"));
    return true;
}

// The outcome of the test is only shown, not used: Ok closes the dialog whenever a file or server
// name is given, even after a failed test.
bool ServerSetupLogic::Ok(const ServerChoice& choice)
{
    Test(choice);
    return hasTarget(choice);
}

QStringList KnownServers::list() const
{
    return m_settings.value(QStringLiteral("Software/Dravik/Servers")).toStringList();
}

void KnownServers::remember(const QString& serverName)
{
    const QString name = serverName.trimmed();
    if (name.isEmpty())
        return;
    // This moves the name to the front without duplicates and keeps at most 10. For example, [a,
    // b, c] with "b" becomes [b, a, c].
    QStringList servers = list();
    servers.removeAll(name);
    servers.prepend(name);
    m_settings.setValue(QStringLiteral("Software/Dravik/Servers"), servers.mid(0, 10));
    // sync() writes the list to storage at once, instead of waiting for QSettings to flush later.
    m_settings.sync();
}

bool ServerDiscovery::localServerAnswers(int port, int milliseconds)
{
    QTcpSocket socket;
    // waitForConnected blocks for up to the given milliseconds. abort() then drops the connection
    // at once instead of closing it gracefully.
    socket.connectToHost(QStringLiteral("localhost"), quint16(port));
    const bool ok = socket.waitForConnected(milliseconds);
    socket.abort();
    return ok;
}

QStringList ServerDiscovery::serverNames(const KnownServers& known, int probeMilliseconds)
{
    QStringList names = known.list();
    // The probe is skipped when "localhost" is already remembered. Otherwise it is added after the
    // remembered names. 5432 is PostgreSQL's standard port.
    if (!names.contains(QStringLiteral("localhost")) && localServerAnswers(5432, probeMilliseconds))
        names << QStringLiteral("localhost");
    return names;
}

QString ServerDiscovery::defaultDatabaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Brinvolt");
}

QString ServerDiscovery::defaultDatabaseFile()
{
    return defaultDatabaseFolder() + QStringLiteral("/Dravik.sqlite");
}

bool SetupServer(ConnectionStore& store, KnownServers* known,
                 const std::function<std::optional<ServerChoice>()>& chooseServer)
{
    // The connection string is cleared first, so every early return below leaves
    // connectionString() empty.
    store.setConnectionString(QString());
    const std::optional<ServerChoice> choice = chooseServer();
    if (!choice)
        return false;
    const auto url = ServerSetupLogic::url(*choice, ServerSetupLogic::kDatabase);
    if (!url)
        return false;
    // The database is created before the connection is stored: a server that
    // cannot be reached then leaves nothing stored, and the next start offers
    // the choice again instead of failing to connect every time.
    if (url->engine == Engine::Sqlite && isDefaultFolder(QFileInfo(url->path).absolutePath()))
        QDir().mkpath(ServerDiscovery::defaultDatabaseFolder()); // a new account has none of it yet
    CreateDBOnly(*url);
    store.setConnectionString(url->toString(true));
    store.WriteConnectionString();
    // Only server names are remembered; embedded file paths are never added to the server list.
    if (known && choice->kind == ServerChoice::Kind::Server)
        known->remember(choice->serverName);
    return !store.connectionString().isEmpty();
}
