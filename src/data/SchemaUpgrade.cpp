#include "data/SchemaUpgrade.h"

#include "data/Notifier.h"

SchemaUpgrade::SchemaUpgrade(Database& db, Notifier& notifier) : m_db(db), m_notifier(notifier)
{
    m_catalog = m_db.catalog();
}

void SchemaUpgrade::CreateDatabase()
{
    for (const TableDef& t : Schema::tables()) {
        if (m_catalog.hasTable(t.name))
            continue;
        for (const QString& ddl : m_db.dialect().createTable(t))
            m_db.execDirect(ddl);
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
    if (!m_catalog.hasTable(table) || m_catalog.hasColumn(table, column))
        return true;
    const auto def = ColumnDef::fromSqlType(column, type);
    try {
        if (!def)
            throw DbError(QStringLiteral("Unknown column type %1").arg(type));
        // The definition the engine sees after the addition: the columns present plus this one.
        TableDef now = Schema::fullTable(table);
        std::erase_if(now.columns, [&](const ColumnDef& c) {
            return c.name.compare(column, Qt::CaseInsensitive) != 0 && !m_catalog.hasColumn(table, c.name);
        });
        if (!now.column(column))
            now.columns.push_back(*def);
        now.name = Schema::table(table) ? Schema::table(table)->name : table;
        Transaction step(m_db); // a savepoint inside the upgrade's own transaction
        for (const QString& ddl : m_db.dialect().addColumn(now, *def))
            m_db.execDirect(ddl);
        step.commit();
    } catch (const DbError& e) {
        m_notifier.errorStays(QStringLiteral("Field CREATE Error: ") + e.message());
        return false;
    }
    m_catalog.columns[table.toLower()].insert(column.toLower());
    return true;
}

void SchemaUpgrade::CreateModFields()
{
    for (const AddedColumn& a : Schema::modFields())
        CreateColumn(a.table, a.column, a.type);
    m_db.exec(QStringLiteral("update System set KickIdx = 1 where KickIdx is null"));
    m_db.exec(QStringLiteral("update System set ServeFee = 0 where ServeFee is null"));
    m_db.exec(QStringLiteral("update System set ServeFeePerc = 0 where ServeFeePerc is null"));
    for (const AddedColumn& a : Schema::tillColumns())
        CreateColumn(a.table, a.column, a.type);
}
