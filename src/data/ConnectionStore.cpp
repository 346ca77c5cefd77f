#include "data/ConnectionStore.h"

#include "data/Database.h"
#include "data/TextUtil.h"

#include <cerrno>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>
#include <unistd.h>

namespace {
const QString kGroup = QStringLiteral("Software/Dravik");
const QString kValue = QStringLiteral("Connection");
} // namespace

ConnectionStore::ConnectionStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Brinvolt"), QStringLiteral("Brinvolt"));
}

ConnectionStore::~ConnectionStore() = default;

void ConnectionStore::ReadConnectionString()
{
    m_connection.clear();
    m_settings->sync();
    m_settings->beginGroup(kGroup);
    if (m_settings->contains(kValue))
        m_connection = ComplementText(m_settings->value(kValue).toString());
    m_settings->endGroup();
}

void ConnectionStore::WriteConnectionString()
{
    QString text = m_connection;
    struct ReadBack {
        ConnectionStore* s;
        ~ReadBack() { s->ReadConnectionString(); }
    } readBack{this};
    if (auto url = DbUrl::parse(text); url && url->engine == Engine::Postgres && !url->password.isEmpty()) {
        PgPass::store(*url);
        text = url->toString(false);
    }
    m_settings->beginGroup(kGroup);
    m_settings->setValue(kValue, ComplementText(text));
    m_settings->endGroup();
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw std::runtime_error("The connection could not be stored in " +
                                 m_settings->fileName().toStdString());
}

QString PgPass::filePath()
{
    const QString env = qEnvironmentVariable("PGPASSFILE");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : env;
}

namespace {
QString escapeField(QString s)
{
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u':', QStringLiteral("\\:"));
    return s;
}

// The fields of a password file line as libpq reads them: separated by ':',
// a backslash taking the next character as it is ("\:", "\\").
QStringList fields(const QString& line)
{
    QStringList out{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\' && i + 1 < line.size())
            out.back() += line[++i];
        else if (line[i] == u':')
            out << QString();
        else
            out.back() += line[i];
    }
    return out;
}

// A line libpq would use for this host, port and user, whatever database it names.
bool sameLogin(const QString& line, const DbUrl& url)
{
    if (line.startsWith(u'#'))
        return false;
    const QStringList f = fields(line);
    return f.size() >= 5 && f[0] == url.host && f[1] == QString::number(url.port) && f[3] == url.user;
}
} // namespace

void PgPass::store(const DbUrl& url)
{
    const QString path = filePath();
    // libpq takes the first line that matches: ours goes first, and no older
    // line for the same login (one for a single database included) is left.
    QStringList lines{QStringLiteral("%1:%2:*:%3:%4")
                          .arg(escapeField(url.host))
                          .arg(url.port)
                          .arg(escapeField(url.user), escapeField(url.password))};
    QFile in(path);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QStringList old = QString::fromUtf8(in.readAll()).split(u'\n');
        if (!old.isEmpty() && old.back().isEmpty())
            old.removeLast();
        for (const QString& line : old)
            if (!sameLogin(line, url))
                lines << line;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("Cannot write the password file " + path.toStdString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!out.commit())
        throw std::runtime_error("Cannot write the password file " + path.toStdString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {
// The folder of a new database file: an existing one, or its last folder made
// in an existing parent. A whole missing tree is more likely a mistyped path
// (or a tool running as root) than what was meant; the program's own default
// folder is made by the program before it creates its file there.
void makeFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QFileInfo(parent).isDir())
        throw DbError(QStringLiteral("Cannot create the folder %1: %2 does not exist").arg(folder, parent));
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("Cannot create the folder %1").arg(folder));
}

// Makes a new, empty database file in WAL mode at path; the error text or empty.
QString makeWalFile(const QString& path)
{
    const QString name = QStringLiteral("brinvolt-create");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        else if (QSqlQuery q(db); !q.exec(QStringLiteral("pragma journal_mode = wal")))
            error = q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// An existing file is kept as it is (another start may just have made it);
// a device or folder is never opened as a database. The file is made under a
// private name and published by a hard link, which fails when another start
// published its own first: two starts never switch one file to WAL at once
// (SQLite answers "database is locked" at once to the second, without waiting).
void createSqliteFile(const DbUrl& url)
{
    const QFileInfo file(url.path);
    if (file.exists()) {
        if (!file.isFile())
            throw DbError(QStringLiteral("%1 is not a database file").arg(url.path));
        return;
    }
    makeFolderOf(url.path);
    const QString draft = QStringLiteral("%1.new-%2").arg(url.path).arg(QCoreApplication::applicationPid());
    QFile::remove(draft);
    const QString error = makeWalFile(draft);
    const bool published = error.isEmpty() && ::link(QFile::encodeName(draft).constData(),
                                                     QFile::encodeName(url.path).constData()) == 0;
    const int linkError = errno;
    QFile::remove(draft);
    if (!error.isEmpty())
        throw DbError(error);
    if (!published && linkError != EEXIST)
        throw DbError(QStringLiteral("Cannot create %1: %2")
                          .arg(url.path, QString::fromLocal8Bit(strerror(linkError))));
}

bool databaseExists(Database& master, const QString& name)
{
    return !master
                .scalar(QStringLiteral("select 1 from pg_database where datname = :name"),
                        {{QStringLiteral("name"), name}})
                .isNull();
}
} // namespace

void CreateDBOnly(const DbUrl& url)
{
    if (url.engine == Engine::Sqlite) {
        createSqliteFile(url);
        return;
    }
    Database master(url.withDatabase(QStringLiteral("postgres")));
    master.open();
    if (databaseExists(master, url.database))
        return;
    try {
        master.execDirect(QStringLiteral("create database ") +
                          master.dialect().quoteIdentifier(url.database));
    } catch (const DbError&) {
        // Another start created it at the same moment (duplicate_database, or
        // the unique index of pg_database when both ran at once): it is there.
        if (!databaseExists(master, url.database))
            throw;
    }
}
