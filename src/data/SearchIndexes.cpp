/*
 * Decides whether trigram search indexes can and should be made, and makes them. On SQLite
 * everything is handed to StockTextIndex; on PostgreSQL, upToDate checks that the extension and
 * each index of Schema::searchIndexes() exist, and asks allowed() only when something is missing.
 * create repeats the availability and rights checks. It then installs the extension under a
 * savepoint and builds each missing index with the operator classes of the extension's schema. The
 * index names go into the caller's Catalog only after the savepoint commits, and a refusal becomes
 * a system-log note.
 */
#include "data/SearchIndexes.h"

#include "data/Schema.h"
#include "data/StockTextIndex.h"

#include <algorithm>
#include <QVersionNumber>

SearchIndexes::SearchIndexes(Database& db, QString extension) : m_db(db), m_extension(std::move(extension)) {}

bool SearchIndexes::available()
{
    // SQLite needs both the FTS5 compile option and version 3.34 or later: a 3.33 build with FTS5
    // still answers false.
    if (m_db.engine() == Engine::Sqlite) {
        // The full-text module, with the trigram tokenizer of SQLite 3.34 and later.
        const bool fts5 =
            m_db.scalar(QStringLiteral("select sqlite_compileoption_used('ENABLE_FTS5')")).toBool();
        const auto version =
            QVersionNumber::fromString(m_db.scalar(QStringLiteral("select sqlite_version()")).toString());
        return fts5 && version >= QVersionNumber(3, 34);
    }
    // Any engine other than SQLite and PostgreSQL has no search index.
    if (m_db.engine() != Engine::Postgres)
        return false;
    // A row in pg_available_extensions means the server's package holds the extension; no row
    // gives a null scalar.
    return !m_db.scalar(QStringLiteral("select 1 from pg_available_extensions where name = :name"),
                        {{QStringLiteral("name"), m_extension}})
                .isNull();
}

bool SearchIndexes::allowed()
{
    // SQLite creates its own full-text table, so no rights are asked there.
    if (m_db.engine() != Engine::Postgres)
        return true;
    // The extension is trusted (any user with CREATE on the database may make
    // it) or needs a superuser; an index needs the table's owner.
    const bool extensionOk =
        m_db.scalar(
                QStringLiteral("select e.extname is not null or ((r.rolsuper or coalesce(v.trusted, false)) "
                               "and has_database_privilege(current_database(), 'CREATE')) "
                               "from pg_roles r left join pg_extension e on e.extname = :name "
                               "left join pg_available_extensions a on a.name = :name "
                               "left join pg_available_extension_versions v "
                               "on v.name = :name and v.version = a.default_version "
                               "where r.rolname = current_user"),
                {{QStringLiteral("name"), m_extension}})
            .toBool();
    if (!extensionOk)
        return false;
    const auto& all = Schema::searchIndexes();
    // Every index's table must belong to a role the user holds; a table absent from the current
    // schema counts zero and passes. Names are lowered because PostgreSQL keeps unquoted names in
    // lower case.
    return std::all_of(all.cbegin(), all.cend(), [this](const IndexDef& i) {
        return m_db.scalar(
                       QStringLiteral(
                           "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                           "where c.relname = :table and n.nspname = current_schema() "
                           "and not pg_has_role(c.relowner, 'USAGE')"),
                       {{QStringLiteral("table"), i.table.toLower()}})
                   .toInt() == 0;
    });
}

bool SearchIndexes::extensionInstalled()
{
    // Installed means the catalog query found the schema the extension lives in.
    return !operatorSchema().isEmpty();
}

QString SearchIndexes::operatorSchema()
{
    const QVariant schema =
        m_db.scalar(QStringLiteral("select n.nspname from pg_extension e join pg_namespace n "
                                   "on n.oid = e.extnamespace where e.extname = :name"),
                    {{QStringLiteral("name"), m_extension}});
    // Quoted so that a schema name with capitals or special characters still works before
    // ".gin_trgm_ops".
    return schema.isNull() ? QString() : m_db.dialect().quoteIdentifier(schema.toString());
}

bool SearchIndexes::upToDate(const Catalog& catalog)
{
    // Where nothing can be made, the start does not try again.
    if (!available())
        return true;
    if (m_db.engine() == Engine::Sqlite)
        return !catalog.hasTable(QStringLiteral("Stock")) || StockTextIndex(m_db).present();
    const auto& all = Schema::searchIndexes();
    const bool made =
        extensionInstalled() && std::all_of(all.cbegin(), all.cend(), [&catalog](const IndexDef& i) {
            return catalog.indexes.contains(i.name.toLower()) || !catalog.hasTable(i.table);
        });
    // What this user may not make is not retried at every start; the rights
    // are asked only when something is missing.
    return made || !allowed();
}

QString SearchIndexes::createIndex(const IndexDef& index, const QString& opSchema) const
{
    QStringList columns;
    // Each column is paired with the schema-qualified operator class: columns {A, B} in "public"
    // give "A public.gin_trgm_ops, B public.gin_trgm_ops".
    for (const QString& c : index.columns)
        columns << QStringLiteral("%1 %2.gin_trgm_ops").arg(c, opSchema);
    return QStringLiteral("create index if not exists %1 on %2 using gin (%3)")
        .arg(index.name, index.table, columns.join(QStringLiteral(", ")));
}

QString SearchIndexes::create(Catalog& catalog)
{
    if (m_db.engine() == Engine::Sqlite)
        return available() && catalog.hasTable(QStringLiteral("Stock")) ? StockTextIndex(m_db).create()
                                                                        : QString();
    if (m_db.engine() != Engine::Postgres)
        return {};
    if (!available())
        return QStringLiteral("Search indexes not made: the server has no %1 extension; the lists search "
                              "by reading the whole table")
            .arg(m_extension);
    if (!allowed())
        return QStringLiteral("Search indexes not made: the database user may not create the %1 extension or "
                              "the indexes; the lists search by reading the whole table")
            .arg(m_extension);
    try {
        Transaction step(m_db); // a savepoint: a refusal leaves the upgrade's transaction usable
        // Skipping the statement when the extension exists avoids needing the right to create it.
        if (!extensionInstalled())
            m_db.execDirect(QStringLiteral("create extension if not exists ") +
                            m_db.dialect().quoteIdentifier(m_extension));
        // Read after the create, so it names the schema the extension actually got.
        const QString opSchema = operatorSchema();
        QStringList made;
        for (const IndexDef& i : Schema::searchIndexes()) {
            // The same skip rule that upToDate applies, so an index that exists or has no table is
            // not built.
            if (catalog.indexes.contains(i.name.toLower()) || !catalog.hasTable(i.table))
                continue;
            m_db.execDirect(createIndex(i, opSchema));
            made << i.name.toLower();
        }
        // The catalog is updated only after the commit, so a refused statement leaves it matching
        // the database.
        step.commit();
        for (const QString& name : made)
            catalog.indexes.insert(name);
    } catch (const DbError& e) {
        // SysLog keeps 255 characters of a message.
        return QStringLiteral("Search indexes not made: %1").arg(e.message()).left(255);
    }
    return {};
}
