#include "data/SchemaRestore.h"

#include "data/Notifier.h"

#include <vector>

namespace {
// A check as compared: SQLite keeps the statement's own text, a tool that
// rewrote it may have changed blanks or case, which makes no difference.
QString comparableCheck(const QString& clause)
{
    return clause.toLower().remove(u' ');
}

// The check clauses of a table's stored definition, found once per table so
// that every start compares them cheaply.
QSet<QString> checksIn(const QString& sql)
{
    QSet<QString> out;
    for (qsizetype at = sql.indexOf(u"check", 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(u"check", at + 1, Qt::CaseInsensitive)) {
        qsizetype end = sql.indexOf(u'(', at);
        if (end < 0 || !sql.mid(at + 5, end - at - 5).trimmed().isEmpty())
            continue;
        for (int depth = 1; ++end < sql.size() && depth > 0;)
            depth += sql[end] == u'(' ? 1 : sql[end] == u')' ? -1 : 0;
        out.insert(comparableCheck(sql.mid(at, end - at)));
    }
    return out;
}

QSet<QString> comparableChecks(const Dialect& dialect, const TableDef& table)
{
    QSet<QString> out;
    for (const QString& check : dialect.columnChecks(table))
        out.insert(comparableCheck(check));
    return out;
}

// What the dialect makes for a whole table of the schema.
struct ExpectedTable {
    QString table; // lower case
    QSet<QString> checks;
    std::vector<Dialect::Trigger> triggers;
};

std::vector<ExpectedTable> expectedTables(const Dialect& dialect)
{
    std::vector<ExpectedTable> out;
    for (const TableDef& t : Schema::tables()) {
        const TableDef full = Schema::fullTable(t.name);
        out.push_back({t.name.toLower(), comparableChecks(dialect, full), dialect.triggers(full)});
    }
    return out;
}

// The same for every start of a run: made once per engine.
const std::vector<ExpectedTable>& expectedSchema(Engine engine)
{
    static const std::vector<ExpectedTable> sqlite = expectedTables(*Dialect::create(Engine::Sqlite));
    static const std::vector<ExpectedTable> postgres = expectedTables(*Dialect::create(Engine::Postgres));
    return engine == Engine::Sqlite ? sqlite : postgres;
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
    const QSet<QString> present = catalog.columns.value(table.toLower());
    std::erase_if(now.columns, [&](const ColumnDef& c) {
        return c.name.compare(adding, Qt::CaseInsensitive) != 0 && !present.contains(c.name.toLower());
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
    m_checks.clear();
    m_triggers.clear();
    const QString query = m_db.dialect().definitionsQuery();
    if (query.isEmpty())
        return;
    Database::Rows rows = m_db.select(query);
    while (rows.next()) {
        const QString name = rows.value(1).toString().toLower();
        if (rows.value(0).toString() == u"table")
            m_checks.insert(name, checksIn(rows.value(2).toString()));
        else
            m_triggers.insert(name, rows.value(2).toString());
    }
}

bool SchemaRestore::checksMissing(const TableDef& table) const
{
    return !m_checks.value(table.name.toLower()).contains(comparableChecks(m_db.dialect(), table));
}

bool SchemaRestore::triggerDiffers(const Dialect::Trigger& trigger) const
{
    // SQLite keeps the statement's text (its first keywords in capitals).
    return m_triggers.value(trigger.name.toLower()).compare(trigger.sql, Qt::CaseInsensitive) != 0;
}

bool SchemaRestore::upToDate() const
{
    for (const ExpectedTable& e : expectedSchema(m_db.engine())) {
        if (!m_checks.value(e.table).contains(e.checks))
            return false;
        if (std::any_of(e.triggers.cbegin(), e.triggers.cend(),
                        [this](const Dialect::Trigger& t) { return triggerDiffers(t); }))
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
