#include "app/ServerSetup.h"

#include "data/ConnectionStore.h"
#include "data/Database.h"
#include "data/Notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>

ServerSetupLogic::ServerSetupLogic(Notifier& notifier, ConnectionTest test)
    : m_notifier(notifier), m_test(test ? std::move(test) : ConnectionTest(&ServerSetupLogic::openAndClose))
{
}

std::optional<DbUrl> ServerSetupLogic::url(const ServerChoice& choice, const QString& database)
{
    DbUrl u;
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
    const int port = colon > 0 && !name.endsWith(u']') ? name.mid(colon + 1).toInt(&portOk) : 0;
    if (portOk && port > 0 && port < 65536) {
        u.port = port;
        name = name.left(colon);
    }
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    u.host = name;
    u.database = database;
    if (!choice.integratedLogin) {
        u.user = choice.userName.left(kMaxLoginLength);
        u.password = choice.password.left(kMaxLoginLength);
    }
    return u;
}

void ServerSetupLogic::openAndClose(const DbUrl& url)
{
    if (url.engine == Engine::Sqlite && !QFileInfo::exists(url.path)) {
        // A new file is made on Ok; the test only checks that it can be.
        QDir dir = QFileInfo(url.path).absoluteDir();
        while (!dir.exists() && dir.cdUp()) {
        }
        if (!QFileInfo(dir.absolutePath()).isWritable())
            throw DbError(QStringLiteral("The folder %1 cannot be written").arg(dir.absolutePath()));
        return;
    }
    Database db(url);
    db.open();
    db.close();
}

bool ServerSetupLogic::hasTarget(const ServerChoice& choice) const
{
    return choice.kind == ServerChoice::Kind::Embedded ? !choice.file.trimmed().isEmpty()
                                                       : !choice.serverName.trimmed().isEmpty();
}

bool ServerSetupLogic::Test(const ServerChoice& choice)
{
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
        m_notifier.errorStays(QStringLiteral("Database Connection Error: ") + e.message());
        return false;
    }
    m_notifier.infoStays(QStringLiteral("Connection successful"));
    return true;
}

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
    QStringList servers = list();
    servers.removeAll(name);
    servers.prepend(name);
    m_settings.setValue(QStringLiteral("Software/Dravik/Servers"), servers.mid(0, 10));
    m_settings.sync();
}

bool ServerDiscovery::localServerAnswers(int port, int milliseconds)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("localhost"), quint16(port));
    const bool ok = socket.waitForConnected(milliseconds);
    socket.abort();
    return ok;
}

QStringList ServerDiscovery::serverNames(const KnownServers& known, int probeMilliseconds)
{
    QStringList names = known.list();
    if (!names.contains(QStringLiteral("localhost")) && localServerAnswers(5432, probeMilliseconds))
        names << QStringLiteral("localhost");
    return names;
}

QString ServerDiscovery::defaultDatabaseFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Brinvolt/Dravik.sqlite");
}

bool SetupServer(ConnectionStore& store, KnownServers* known,
                 const std::function<std::optional<ServerChoice>()>& chooseServer)
{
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
    CreateDBOnly(*url);
    store.setConnectionString(url->toString(true));
    store.WriteConnectionString();
    if (known && choice->kind == ServerChoice::Kind::Server)
        known->remember(choice->serverName);
    return !store.connectionString().isEmpty();
}
