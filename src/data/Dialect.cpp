#include "data/Dialect.h"

namespace {

// SQLite keeps the original type names as declared types, so the schema reads
// the same as on the server; checks and triggers give the server's behaviour.
class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    QString columnDdl(const ColumnDef& c) const
    {
        const QString n = c.name;
        switch (c.kind) {
        case ColumnKind::Identity:
            return n + QStringLiteral(" integer primary key autoincrement not null");
        case ColumnKind::Varchar:
        case ColumnKind::NChar:
            return QStringLiteral("%1 %2 %3 check (length(%1) <= %4)")
                .arg(n, c.sqlType().remove(u' '),
                     c.notNull ? QStringLiteral("not null") : QStringLiteral("null"))
                .arg(c.size);
        case ColumnKind::Numeric: {
            // Declared "numeric real(p,s)": real affinity stores every value as
            // floating point, so whole amounts never turn sums and divisions into
            // integer arithmetic. The check refuses more than p-s integer digits.
            QString limit = QStringLiteral("1") + QString(c.size - c.scale, u'0');
            return QStringLiteral(
                       "%1 numeric real(%2,%3) %4 check (typeof(%1) in ('real', 'null') and abs(%1) < %5)")
                .arg(n)
                .arg(c.size)
                .arg(c.scale)
                .arg(c.notNull ? QStringLiteral("not null") : QStringLiteral("null"), limit);
        }
        case ColumnKind::Bit:
            return QStringLiteral("%1 bit %2 check (%1 in (0, 1))")
                .arg(n, c.notNull ? QStringLiteral("not null") : QStringLiteral("null"));
        case ColumnKind::VarcharMax:
            return QStringLiteral("%1 text null").arg(n);
        case ColumnKind::VarBinaryMax:
            return QStringLiteral("%1 blob null").arg(n);
        case ColumnKind::Int:
            return QStringLiteral("%1 int %2 check (typeof(%1) in ('integer', 'null'))")
                .arg(n, c.notNull ? QStringLiteral("not null") : QStringLiteral("null"));
        default:
            return QStringLiteral("%1 %2 %3")
                .arg(n, c.sqlType().remove(u' '),
                     c.notNull ? QStringLiteral("not null") : QStringLiteral("null"));
        }
    }

    // Rounds numeric columns to their scale and pads nchar columns after every
    // write that needs it; the WHEN clause keeps ordinary writes single.
    QStringList triggers(const TableDef& t) const
    {
        QStringList sets, conds, cols;
        for (const auto& c : t.columns) {
            if (c.kind == ColumnKind::Numeric) {
                sets << QStringLiteral("%1 = round(%1, %2)").arg(c.name).arg(c.scale);
                conds << QStringLiteral("NEW.%1 <> round(NEW.%1, %2)").arg(c.name).arg(c.scale);
                cols << c.name;
            } else if (c.kind == ColumnKind::NChar) {
                sets << QStringLiteral("%1 = substr(%1 || '%2', 1, %3)")
                            .arg(c.name, QString(c.size, u' '))
                            .arg(c.size);
                conds << QStringLiteral("length(NEW.%1) < %2").arg(c.name).arg(c.size);
                cols << c.name;
            }
        }
        const QString ins = QStringLiteral("%1_fit_ins").arg(t.name);
        const QString upd = QStringLiteral("%1_fit_upd").arg(t.name);
        QStringList out{QStringLiteral("drop trigger if exists %1").arg(ins),
                        QStringLiteral("drop trigger if exists %1").arg(upd)};
        if (sets.isEmpty())
            return out;
        const QString body = QStringLiteral(" begin update %1 set %2 where rowid = NEW.rowid; end")
                                 .arg(t.name, sets.join(QStringLiteral(", ")));
        const QString when = conds.join(QStringLiteral(" or "));
        out << QStringLiteral("create trigger %1 after insert on %2 when %3%4").arg(ins, t.name, when, body);
        out << QStringLiteral("create trigger %1 after update of %2 on %3 when %4%5")
                   .arg(upd, cols.join(QStringLiteral(", ")), t.name, when, body);
        return out;
    }

    QStringList createTable(const TableDef& t) const override
    {
        QStringList defs;
        for (const auto& c : t.columns)
            defs << columnDdl(c);
        QStringList out{QStringLiteral("create table %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")))};
        out << triggers(t);
        return out;
    }

    QStringList addColumn(const TableDef& t, const ColumnDef& c) const override
    {
        QStringList out{QStringLiteral("alter table %1 add column %2").arg(t.name, columnDdl(c))};
        if (c.kind == ColumnKind::Numeric || c.kind == ColumnKind::NChar)
            out << triggers(t);
        return out;
    }

    QString catalogQuery() const override
    {
        return QStringLiteral(
            "select 't', m.name, p.name from sqlite_master m join pragma_table_info(m.name) p "
            "where m.type = 'table' "
            "union all select 'i', tbl_name, name from sqlite_master where type = 'index'");
    }

    QString like() const override { return QStringLiteral("like"); }
    QString dateLiteral(const QDate& d) const override
    {
        return QStringLiteral("'%1 00:00:00'").arg(d.toString(u"yyyy-MM-dd"));
    }
    QString addDays(const QString& d, const QString& n) const override
    {
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(d, n);
    }
    QString dateOnly(const QString& d) const override { return QStringLiteral("datetime(date(%1))").arg(d); }
    QString daysBetween(const QString& a, const QString& b) const override
    {
        return QStringLiteral("cast(julianday(%2) - julianday(%1) as integer)").arg(a, b);
    }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    QString columnDdl(const ColumnDef& c) const
    {
        const QString nul = c.notNull ? QStringLiteral("not null") : QStringLiteral("null");
        switch (c.kind) {
        case ColumnKind::Identity:
            return c.name + QStringLiteral(" integer generated by default as identity not null");
        case ColumnKind::Int:
            return QStringLiteral("%1 integer %2").arg(c.name, nul);
        case ColumnKind::Varchar:
            return QStringLiteral("%1 varchar(%2) %3").arg(c.name).arg(c.size).arg(nul);
        case ColumnKind::VarcharMax:
            return QStringLiteral("%1 text %2").arg(c.name, nul);
        case ColumnKind::NChar:
            return QStringLiteral("%1 char(%2) %3").arg(c.name).arg(c.size).arg(nul);
        case ColumnKind::Numeric:
            return QStringLiteral("%1 numeric(%2, %3) %4").arg(c.name).arg(c.size).arg(c.scale).arg(nul);
        // bit compares with 1 and 0 in SQL text, as on the original server.
        case ColumnKind::Bit:
            return QStringLiteral("%1 smallint %2 check (%1 in (0, 1))").arg(c.name, nul);
        case ColumnKind::DateTime:
            return QStringLiteral("%1 timestamp(3) %2").arg(c.name, nul);
        case ColumnKind::VarBinaryMax:
            return QStringLiteral("%1 bytea %2").arg(c.name, nul);
        }
        return {};
    }

    QStringList createTable(const TableDef& t) const override
    {
        QStringList defs;
        for (const auto& c : t.columns)
            defs << columnDdl(c);
        return {QStringLiteral("create table %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")))};
    }

    QStringList addColumn(const TableDef& t, const ColumnDef& c) const override
    {
        return {QStringLiteral("alter table %1 add column %2").arg(t.name, columnDdl(c))};
    }

    QString catalogQuery() const override
    {
        return QStringLiteral(
            "select 't', c.relname, a.attname from pg_class c "
            "join pg_namespace n on n.oid = c.relnamespace "
            "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
            "where c.relkind in ('r', 'p') and n.nspname = current_schema() "
            "union all select 'i', tablename, indexname from pg_indexes where schemaname = current_schema()");
    }

    QString like() const override { return QStringLiteral("ilike"); }
    QString dateLiteral(const QDate& d) const override
    {
        return QStringLiteral("timestamp '%1 00:00:00'").arg(d.toString(u"yyyy-MM-dd"));
    }
    QString addDays(const QString& d, const QString& n) const override
    {
        return QStringLiteral("(%1 + (%2) * interval '1 day')").arg(d, n);
    }
    QString dateOnly(const QString& d) const override
    {
        return QStringLiteral("date_trunc('day', %1)").arg(d);
    }
    QString daysBetween(const QString& a, const QString& b) const override
    {
        return QStringLiteral("(cast(%2 as date) - cast(%1 as date))").arg(a, b);
    }
};
} // namespace

std::unique_ptr<Dialect> Dialect::create(Engine engine)
{
    if (engine == Engine::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::createIndex(const IndexDef& index) const
{
    return QStringLiteral("create index if not exists %1 on %2 (%3)")
        .arg(index.name, index.table, index.columns.join(QStringLiteral(", ")));
}

QString Dialect::quoteIdentifier(const QString& name) const
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}
