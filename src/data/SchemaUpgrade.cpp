/*
 * Brings a database up to this program's schema without dropping data, working from a catalog
 * snapshot read once in the constructor. upToDate compares that snapshot with the Schema
 * definitions, then checks the System back-fill and the restore, search-index and turnover
 * helpers, all without writing. CreateDatabase, CreateColumn and CreateModFields add whatever is
 * missing and record each addition in the same snapshot, so later steps see it without rereading
 * the catalog. Before a file is opened for writing, refuseForeignFile probes it over a separate
 * read-only connection and throws ForeignDatabase when it holds tables but none of this program's.
 */
#include "data/SchemaUpgrade.h"

#include "data/Notifier.h"
#include "data/SchemaRestore.h"
#include "data/SearchIndexes.h"
#include "data/TurnoverSummary.h"

#include <atomic>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
// Tables, none of them ours; the engine's own tables do not count.
bool onlyOtherTables(const QStringList& tables)
{
    // An empty list, or one holding only sqlite_ tables, yields false, so a fresh file is not
    // foreign; {sqlite_sequence, Orders} with Orders unknown to Schema yields true.
    bool any = false;
    for (const QString& t : tables) {
        if (t.startsWith(u"sqlite_", Qt::CaseInsensitive))
            continue;
        // A single table this program knows is enough to treat the whole database as its own.
        if (Schema::table(t))
            return false;
        any = true;
    }
    return any;
}

// Every table with all its columns, by their names in lower case as the
// catalog has them; made once, since every start compares them.
const std::vector<std::pair<QString, QStringList>>& lowerCaseSchema()
{
    // The lambda runs on the first call only; C++ makes the initialisation of a function-local
    // static thread-safe.
    static const auto all = [] {
        std::vector<std::pair<QString, QStringList>> out;
        for (const TableDef& t : Schema::tables()) {
            QStringList columns;
            for (const ColumnDef& c : Schema::fullTable(t.name).columns)
                columns << c.name.toLower();
            out.emplace_back(t.name.toLower(), columns);
        }
        return out;
    }();
    return all;
}

// The tables of an SQLite file, read without writing to it; empty when it
// cannot be read (opening it for real then says why).
QStringList tablesOfFile(const QString& path)
{
    static std::atomic<int> counter{0};
    // Each probe gets its own connection name from the atomic counter, so repeated or concurrent
    // probes do not collide on a name Qt still holds.
    const QString name = QStringLiteral("brinvolt-probe-%1").arg(++counter);
    QStringList tables;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(path);
        // The busy timeout lets a file locked by another writer wait up to 10000 ms instead of
        // failing at once.
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (probe.open()) {
            QSqlQuery q(probe);
            if (q.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
                while (q.next())
                    tables << q.value(0).toString();
        }
        probe.close();
    }
    // The scope above has already destroyed the probe handle; Qt warns when a connection is
    // removed while a QSqlDatabase still refers to it.
    QSqlDatabase::removeDatabase(name);
    return tables;
}
} // namespace

ForeignDatabase::ForeignDatabase(const DbUrl& url)
    : DbError(QStringLiteral("%1 holds another program's tables and none of this program's; it was left "
                             "unchanged")
                  .arg(url.display()))
{
}

SchemaUpgrade::SchemaUpgrade(Database& db, Notifier& notifier) : m_db(db), m_notifier(notifier)
{
    m_catalog = m_db.catalog();
}

bool SchemaUpgrade::holdsOnlyOtherTables() const
{
    return onlyOtherTables(m_catalog.columns.keys());
}

void SchemaUpgrade::refuseForeignFile(const DbUrl& url)
{
    if (url.engine == Engine::Sqlite && QFileInfo(url.path).isFile() &&
        onlyOtherTables(tablesOfFile(url.path)))
        throw ForeignDatabase(url);
}

bool SchemaUpgrade::upToDate()
{
    for (const auto& [table, columns] : lowerCaseSchema()) {
        // The catalog's keys are lower case, which is why lowerCaseSchema lowers the names it
        // compares.
        const auto present = m_catalog.columns.constFind(table);
        if (present == m_catalog.columns.cend())
            return false;
        for (const QString& c : columns)
            if (!present->contains(c))
                return false;
    }
    for (const IndexDef& i : Schema::indexes())
        if (!m_catalog.indexes.contains(i.name.toLower()))
            return false;
    // && short-circuits, so the back-fill query and the helper checks run only once every table,
    // column and index is present.
    return !backFillDue() && SchemaRestore(m_db, m_catalog).upToDate() &&
           SearchIndexes(m_db).upToDate(m_catalog) && TurnoverSummary(m_db).present();
}

// The three back-fills of CreateModFields find a row to fill.
bool SchemaUpgrade::backFillDue()
{
    // Any System row with one of these columns null means CreateModFields still has a back-fill to
    // do.
    return m_db.scalar(QStringLiteral("select count(*) from System where KickIdx is null or ServeFee is null "
                                      "or ServeFeePerc is null"))
               .toInt() > 0;
}

void SchemaUpgrade::CreateDatabase()
{
    for (const TableDef& t : Schema::tables()) {
        // An existing table only gains columns; the types of columns already there are left as
        // they are.
        if (m_catalog.hasTable(t.name)) {
            // A column dropped by someone else comes back, empty.
            for (const ColumnDef& c : t.columns)
                if (!m_catalog.hasColumn(t.name, c.name))
                    addColumn(t.name, c);
            continue;
        }
        for (const QString& ddl : m_db.dialect().createTable(t))
            m_db.execDirect(ddl);
        // Records the new table in the snapshot so that the index loop below, which skips indexes
        // on unknown tables, creates its indexes.
        auto& cols = m_catalog.columns[t.name.toLower()];
        for (const auto& c : t.columns)
            cols.insert(c.name.toLower());
    }
    for (const IndexDef& i : Schema::indexes()) {
        if (m_catalog.indexes.contains(i.name.toLower()) || !m_catalog.hasTable(i.table))
            continue;
        m_db.execDirect(m_db.dialect().createIndex(i));
        m_catalog.indexes.insert(i.name.toLower());
    }
}

bool SchemaUpgrade::CreateColumn(const QString& table, const QString& column, const QString& type)
{
    // A missing table or a column already present counts as success, since there is nothing to
    // add.
    if (!m_catalog.hasTable(table) || m_catalog.hasColumn(table, column))
        return true;
    const auto def = ColumnDef::fromSqlType(column, type);
    if (!def) {
        m_notifier.errorStays(QStringLiteral("Field CREATE Error: Unknown column type %1").arg(type));
        return false;
    }
    return addColumn(table, *def);
}

bool SchemaUpgrade::addColumn(const QString& table, const ColumnDef& column)
{
    try {
        // The definition the engine sees after the addition: the columns present plus this one.
        TableDef now = presentDefinition(m_catalog, table, column.name);
        // Keeps the column from being listed twice when the present definition already names it.
        if (!now.column(column.name))
            now.columns.push_back(column);
        Transaction step(m_db); // a savepoint inside the upgrade's own transaction
        for (const QString& ddl : m_db.dialect().addColumn(now, column))
            m_db.execDirect(ddl);
        step.commit();
    } catch (const DbError& e) {
        m_notifier.errorStays(QStringLiteral("Field CREATE Error: ") + e.message());
        return false;
    }
    m_catalog.columns[table.toLower()].insert(column.name.toLower());
    return true;
}

void SchemaUpgrade::CreateModFields()
{
    for (const AddedColumn& a : Schema::modFields())
        CreateColumn(a.table, a.column, a.type);
    // The updates need the columns created by the loop above, so they follow it; the values 1, 0
    // and 0 clear the nulls that backFillDue counts.
    m_db.exec(QStringLiteral("update System set KickIdx = 1 where KickIdx is null"));
    m_db.exec(QStringLiteral("update System set ServeFee = 0 where ServeFee is null"));
    m_db.exec(QStringLiteral("update System set ServeFeePerc = 0 where ServeFeePerc is null"));
    for (const AddedColumn& a : Schema::tillColumns())
        CreateColumn(a.table, a.column, a.type);
}

void SchemaUpgrade::restoreDefinitions()
{
    // The restorer works from the shared snapshot, including every column added earlier in this
    // upgrade.
    SchemaRestore(m_db, m_catalog).restore(m_notifier);
}

QString SchemaUpgrade::createTurnoverSummary()
{
    TurnoverSummary summary(m_db);
    // An empty note means the sums were already present, so nothing is made twice.
    return summary.present() ? QString() : summary.create();
}

QString SchemaUpgrade::createSearchIndexes()
{
    return SearchIndexes(m_db).create(m_catalog);
}
