#include "data/SchemaRestore.h"

#include "data/Notifier.h"

namespace {
// SQLite keeps a definition as the statement's own text; a tool that rewrote
// it may have changed blanks or case, which makes no difference.
QString comparable(const QString& sql)
{
    return sql.simplified().toLower();
}

// The rename of a rebuilt table leaves other programs' views and triggers
// that name it as they are, however the rebuild ends.
struct LegacyRename {
    Database& db;
    explicit LegacyRename(Database& d) : db(d)
    {
        db.execDirect(QStringLiteral("pragma legacy_alter_table = on"));
    }
    ~LegacyRename()
    {
        try {
            db.execDirect(QStringLiteral("pragma legacy_alter_table = off"));
        } catch (const DbError&) {
        }
    }
};
} // namespace

TableDef presentDefinition(const Catalog& catalog, const QString& table, const QString& adding)
{
    TableDef now = Schema::fullTable(table);
    std::erase_if(now.columns, [&](const ColumnDef& c) {
        return c.name.compare(adding, Qt::CaseInsensitive) != 0 && !catalog.hasColumn(table, c.name);
    });
    if (now.name.isEmpty())
        now.name = table;
    return now;
}

SchemaRestore::SchemaRestore(Database& db, const Catalog& catalog) : m_db(db), m_catalog(catalog)
{
    readDefinitions();
}

void SchemaRestore::readDefinitions()
{
    m_tables.clear();
    m_triggers.clear();
    const QString query = m_db.dialect().definitionsQuery();
    if (query.isEmpty())
        return;
    Database::Rows rows = m_db.select(query);
    while (rows.next()) {
        auto& into = rows.value(0).toString() == u"table" ? m_tables : m_triggers;
        into.insert(rows.value(1).toString().toLower(), comparable(rows.value(2).toString()));
    }
}

bool SchemaRestore::checksMissing(const TableDef& table) const
{
    const QString stored = m_tables.value(table.name.toLower());
    const QStringList checks = m_db.dialect().columnChecks(table);
    return std::any_of(checks.cbegin(), checks.cend(),
                       [&](const QString& check) { return !stored.contains(comparable(check)); });
}

bool SchemaRestore::triggerDiffers(const Dialect::Trigger& trigger) const
{
    return m_triggers.value(trigger.name.toLower()) != comparable(trigger.sql);
}

bool SchemaRestore::upToDate() const
{
    for (const TableDef& t : Schema::tables()) {
        if (!m_catalog.hasTable(t.name))
            continue;
        const TableDef now = presentDefinition(m_catalog, t.name);
        if (checksMissing(now))
            return false;
        const auto triggers = m_db.dialect().triggers(now);
        if (std::any_of(triggers.cbegin(), triggers.cend(),
                        [this](const Dialect::Trigger& tr) { return triggerDiffers(tr); }))
            return false;
    }
    return true;
}

void SchemaRestore::restore(Notifier& notifier)
{
    bool rebuilt = false;
    for (const TableDef& t : Schema::tables()) {
        if (!m_catalog.hasTable(t.name))
            continue;
        const TableDef now = presentDefinition(m_catalog, t.name);
        if (!checksMissing(now))
            continue;
        try {
            Transaction step(m_db); // a savepoint inside the upgrade's own transaction
            rebuild(now);
            step.commit();
            rebuilt = true;
        } catch (const DbError& e) {
            notifier.errorStays(QStringLiteral("Table REBUILD Error: %1: %2").arg(now.name, e.message()));
        }
    }
    if (rebuilt)
        readDefinitions();
    for (const TableDef& t : Schema::tables())
        if (m_catalog.hasTable(t.name))
            restoreTriggers(presentDefinition(m_catalog, t.name));
}

void SchemaRestore::restoreTriggers(const TableDef& table)
{
    for (const Dialect::Trigger& trigger : m_db.dialect().triggers(table)) {
        if (!triggerDiffers(trigger))
            continue;
        m_db.execDirect(QStringLiteral("drop trigger if exists ") + trigger.name);
        m_db.execDirect(trigger.sql);
        m_db.execDirect(trigger.existingRows);
    }
}

// SQLite adds no check to an existing table: the table is made again with
// every check, in its present column order (other programs' columns as they
// are declared), its rows, indexes, triggers and identity counter kept.
void SchemaRestore::rebuild(const TableDef& table)
{
    const Dialect& d = m_db.dialect();
    const Params name{{QStringLiteral("t"), table.name}};
    QStringList defs, columns, dependents;
    for (Database::Rows c = m_db.select(QStringLiteral("select name, type from pragma_table_info(:t)"), name);
         c.next();) {
        const QString column = c.value(0).toString();
        const ColumnDef* own = table.column(column);
        defs << (own ? d.columnDefinition(*own) : d.quoteIdentifier(column) + u' ' + c.value(1).toString());
        columns << d.quoteIdentifier(column);
    }
    for (Database::Rows r = m_db.select(QStringLiteral("select sql from sqlite_master where tbl_name = :t "
                                                       "collate nocase and type in ('index', 'trigger') and "
                                                       "sql is not null"),
                                        name);
         r.next();)
        dependents << r.value(0).toString();
    const QVariant counter =
        m_catalog.hasTable(QStringLiteral("sqlite_sequence"))
            ? m_db.scalar(QStringLiteral("select seq from sqlite_sequence where name = :t collate nocase"),
                          name)
            : QVariant();

    const QString temp = QStringLiteral("brinvolt_rebuild");
    const QString list = columns.join(QStringLiteral(", "));
    m_db.execDirect(QStringLiteral("create table %1 (%2)").arg(temp, defs.join(QStringLiteral(", "))));
    m_db.execDirect(QStringLiteral("insert into %1 (%2) select %2 from %3").arg(temp, list, table.name));
    m_db.execDirect(QStringLiteral("drop table ") + table.name);
    {
        LegacyRename legacy(m_db);
        m_db.execDirect(QStringLiteral("alter table %1 rename to %2").arg(temp, table.name));
    }
    for (const QString& sql : dependents)
        m_db.execDirect(sql);
    if (!counter.isNull()) {
        m_db.exec(QStringLiteral("delete from sqlite_sequence where name = :t collate nocase"), name);
        m_db.exec(QStringLiteral("insert into sqlite_sequence (name, seq) values (:t, :seq)"),
                  {{QStringLiteral("t"), table.name}, {QStringLiteral("seq"), counter}});
    }
}
