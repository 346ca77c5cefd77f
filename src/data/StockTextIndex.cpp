#include "data/StockTextIndex.h"

namespace {
const QString kTable = QStringLiteral("StockSearch");

QString columnList(const QString& prefix)
{
    QStringList out;
    for (const QString& f : StockTextIndex::fields())
        out << prefix + f;
    return out.join(QStringLiteral(", "));
}

// The statements that make the table and keep it in step with Stock, as the
// full-text module documents them for a table whose content lives elsewhere.
QStringList definitions()
{
    const QString cols = columnList({});
    const QString news = columnList(QStringLiteral("new."));
    const QString olds = columnList(QStringLiteral("old."));
    const QString remove = QStringLiteral("insert into %1 (%1, rowid, %2) values ('delete', old.ID, %3);")
                               .arg(kTable, cols, olds);
    const QString add =
        QStringLiteral("insert into %1 (rowid, %2) values (new.ID, %3);").arg(kTable, cols, news);
    return {QStringLiteral("create virtual table if not exists %1 using fts5(%2, content='Stock', "
                           "content_rowid='ID', tokenize='trigram')")
                .arg(kTable, cols),
            QStringLiteral("drop trigger if exists %1_ai").arg(kTable),
            QStringLiteral("drop trigger if exists %1_ad").arg(kTable),
            QStringLiteral("drop trigger if exists %1_au").arg(kTable),
            QStringLiteral("create trigger %1_ai after insert on Stock begin %2 end").arg(kTable, add),
            QStringLiteral("create trigger %1_ad after delete on Stock begin %2 end").arg(kTable, remove),
            QStringLiteral("create trigger %1_au after update of ID, %2 on Stock begin %3 %4 end")
                .arg(kTable, cols, remove, add),
            QStringLiteral("insert into %1 (%1) values ('rebuild')").arg(kTable)};
}
} // namespace

const QStringList& StockTextIndex::fields()
{
    static const QStringList all{QStringLiteral("StkDesc"), QStringLiteral("StkCode"),
                                 QStringLiteral("StkDept")};
    return all;
}

bool StockTextIndex::present()
{
    if (m_db.engine() != Engine::Sqlite)
        return false;
    return m_db.scalar(
                   QStringLiteral("select count(*) from sqlite_master where (type = 'table' and name = :t) "
                                  "or (type = 'trigger' and name in (:ai, :ad, :au))"),
                   {{QStringLiteral("t"), kTable},
                    {QStringLiteral("ai"), kTable + QStringLiteral("_ai")},
                    {QStringLiteral("ad"), kTable + QStringLiteral("_ad")},
                    {QStringLiteral("au"), kTable + QStringLiteral("_au")}})
               .toInt() == 4;
}

QString StockTextIndex::create()
{
    if (m_db.engine() != Engine::Sqlite)
        return {};
    try {
        Transaction step(m_db); // a savepoint: a refusal leaves the upgrade's transaction usable
        for (const QString& sql : definitions())
            m_db.execDirect(sql);
        step.commit();
    } catch (const DbError& e) {
        // SysLog keeps 255 characters of a message.
        return QStringLiteral("Search index not made: %1").arg(e.message()).left(255);
    }
    return {};
}

QString StockTextIndex::candidates(const QStringList& fields, const QString& param)
{
    // One "in" per field, joined by "or" (not a union, which would make the
    // list's select one that cannot be edited): SQLite reads each list of keys
    // and fetches those items by their key.
    QStringList parts;
    for (const QString& f : fields)
        parts << QStringLiteral("ID in (select rowid from %1 where %2 like :%3)").arg(kTable, f, param);
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}
