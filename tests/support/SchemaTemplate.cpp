#include "support/SchemaTemplate.h"

#include "data/ConnectionStore.h"
#include "data/Database.h"
#include "data/TDM.h"
#include "support/ScriptedNotifier.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
QString shortHash(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

bool databaseExists(Database& master, const QString& name)
{
    return !master
                .scalar(QStringLiteral("select 1 from pg_database where datname = :name"),
                        {{QStringLiteral("name"), name}})
                .isNull();
}

// The folder must be ours alone: a predictable name in a shared temporary
// folder could have been made by someone else.
void makeOwnFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot create the template folder %1").arg(folder));
    const QFileInfo info(folder);
    if (info.isSymLink() || info.ownerId() != getuid())
        throw DbError(QStringLiteral("The template folder %1 belongs to someone else").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

TemplateKey TemplateKey::ofProgram(const QString& programPath, const QString& contents)
{
    const QFileInfo program(programPath);
    return {shortHash(program.canonicalFilePath() + u'\n' + contents),
            shortHash(
                QStringLiteral("%1 %2").arg(program.size()).arg(program.lastModified().toMSecsSinceEpoch()))};
}

SchemaTemplate::SchemaTemplate(TemplateKey key, QString folder, Fill fill)
    : m_key(std::move(key)), m_folder(std::move(folder)), m_fill(std::move(fill))
{
}

SchemaTemplate SchemaTemplate::ofThisProgram(const QString& contents, Fill fill)
{
    return SchemaTemplate(TemplateKey::ofProgram(QCoreApplication::applicationFilePath(), contents),
                          defaultFolder(), std::move(fill));
}

SchemaTemplate& SchemaTemplate::schemaOnly()
{
    static SchemaTemplate t = ofThisProgram(QStringLiteral("schema"));
    return t;
}

QString SchemaTemplate::defaultFolder()
{
    const QString run = qEnvironmentVariable("BRINVOLT_TEST_CACHE");
    if (!run.isEmpty())
        return run;
    return QDir::temp().filePath(QStringLiteral("brinvolt-test-templates-%1").arg(getuid()));
}

QString SchemaTemplate::filePath() const
{
    return QDir(m_folder).filePath(m_key.name() + QStringLiteral(".sqlite"));
}

// Builds a new database with the program's own calls: what a first start does.
void SchemaTemplate::fillNew(const DbUrl& url)
{
    CreateDBOnly(url);
    ScriptedNotifier notifier;
    TDM dm(notifier);
    dm.connectTo(url);
    dm.upgradeSchema();
    if (m_fill)
        m_fill(dm.DBConnect());
    if (!notifier.messages.isEmpty())
        throw DbError(QStringLiteral("Building the template said: ") + notifier.texts().join(u'\n'));
    if (url.engine == Engine::Sqlite)
        dm.DBConnect().execDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
    dm.disconnect();
}

void SchemaTemplate::copyToFile(const QString& path)
{
    makeOwnFolder(m_folder);
    // A newer build of this program may replace the template between the
    // check and the copy; a second round builds ours again.
    for (int round = 0; round < 2; ++round) {
        if (!QFileInfo::exists(filePath()))
            buildFile();
        if (QFile::copy(filePath(), path))
            return;
    }
    throw DbError(QStringLiteral("Cannot copy the template %1 to %2").arg(filePath(), path));
}

void SchemaTemplate::buildFile()
{
    QLockFile lock(QDir(m_folder).filePath(m_key.familyPrefix() + QStringLiteral("lock")));
    // A slow build is waited for however long it takes; the lock of a builder
    // that died is still taken over.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw DbError(QStringLiteral("Cannot lock the template folder %1").arg(m_folder));
    if (QFileInfo::exists(filePath()))
        return; // built while we waited
    removeOlderFiles();
    const QTemporaryDir work(QDir(m_folder).filePath(QStringLiteral("building-XXXXXX")));
    DbUrl url;
    url.engine = Engine::Sqlite;
    url.path = work.filePath(QStringLiteral("template.sqlite"));
    fillNew(url);
    // Copies take the main file alone, so everything must be written back into it.
    if (QFileInfo(url.path + QStringLiteral("-wal")).size() > 0)
        throw DbError(QStringLiteral("The template %1 kept a write-ahead log").arg(url.path));
    if (!QFile::rename(url.path, filePath()))
        throw DbError(QStringLiteral("Cannot move the template to %1").arg(filePath()));
}

void SchemaTemplate::removeOlderFiles()
{
    const QDir dir(m_folder);
    for (const QString& name :
         dir.entryList({m_key.familyPrefix() + QStringLiteral("*.sqlite")}, QDir::Files))
        if (dir.filePath(name) != filePath())
            QFile::remove(dir.filePath(name));
}

void SchemaTemplate::copyToDatabase(Database& master, const QString& name)
{
    const QString create =
        QStringLiteral("create database %1 template %2")
            .arg(master.dialect().quoteIdentifier(name), master.dialect().quoteIdentifier(m_key.name()));
    // As for the file: a newer build may have dropped ours meanwhile.
    for (int round = 0;; ++round) {
        if (!databaseExists(master, m_key.name()))
            buildDatabase(master);
        try {
            master.execDirect(create);
            return;
        } catch (const DbError&) {
            if (round > 0)
                throw;
        }
    }
}

void SchemaTemplate::buildDatabase(Database& master)
{
    // One builder per family on the server at a time. The lock belongs to the
    // session, so it is also released when a failed build closes it.
    const Params lockKey{{QStringLiteral("key"), m_key.family.toLongLong(nullptr, 16)}};
    master.scalar(QStringLiteral("select pg_advisory_lock(:key)"), lockKey);
    if (!databaseExists(master, m_key.name())) {
        dropOlderDatabases(master);
        const QString building = m_key.name() + QStringLiteral("_new");
        const Dialect& d = master.dialect();
        master.execDirect(
            QStringLiteral("drop database if exists %1 with (force)").arg(d.quoteIdentifier(building)));
        fillNew(master.url().withDatabase(building));
        // No session may ever connect to the finished template: PostgreSQL
        // refuses to copy a database that has one.
        master.execDirect(
            QStringLiteral("alter database %1 allow_connections false").arg(d.quoteIdentifier(building)));
        master.execDirect(QStringLiteral("alter database %1 rename to %2")
                              .arg(d.quoteIdentifier(building), d.quoteIdentifier(m_key.name())));
    }
    master.scalar(QStringLiteral("select pg_advisory_unlock(:key)"), lockKey);
}

void SchemaTemplate::dropOlderDatabases(Database& master)
{
    QStringList older;
    {
        Database::Rows rows = master.select(QStringLiteral("select datname from pg_database"));
        while (rows.next()) {
            const QString name = rows.value(0).toString();
            if (name.startsWith(m_key.familyPrefix()) && name != m_key.name())
                older << name;
        }
    }
    for (const QString& name : older) {
        try {
            master.execDirect(QStringLiteral("drop database if exists %1 with (force)")
                                  .arg(master.dialect().quoteIdentifier(name)));
        } catch (const DbError&) {
            // Still being copied by a run of that build: the next build drops it.
        }
    }
}
