#include "data/Dialect.h"

namespace {

// A date-time in the stored form yyyy-MM-dd HH:mm:ss, computed: SQLite's
// datetime() without a modifier echoes a 30 February or a 24:00 unchanged.
QString storedForm(const QString& v)
{
    return QStringLiteral("datetime(%1, '+0 days')").arg(v);
}

// The text forms a datetime column accepts: yyyy-MM-dd, with " HH:mm",
// " HH:mm:ss" or " HH:mm:ss.fff" (a blank or a T before the time), naming a
// real day and time. `v` is the value's expression.
QString isDateText(const QString& v)
{
    const QString day = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]");
    const QString time = QStringLiteral("[ T][0-9][0-9]:[0-9][0-9]");
    return QStringLiteral("typeof(%1) = 'text' and %4 = datetime(%1) "
                          "and (%1 glob '%2' or %1 glob '%2%3' or %1 glob '%2%3:[0-9][0-9]' or "
                          "(%1 glob '%2%3:[0-9][0-9].[0-9]*' and substr(%1, 21) not glob '*[^0-9]*'))")
        .arg(v, day, time, storedForm(v));
}

// SQLite keeps the original type names as declared types, so the schema reads
// the same as on the server; checks and triggers give the server's behaviour.
class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    // The column's check, or nothing. Existing databases hold exactly these
    // texts: a change here makes the upgrade rebuild every table once.
    static QString checkOf(const ColumnDef& c)
    {
        const QString n = c.name;
        switch (c.kind) {
        case ColumnKind::Varchar:
        case ColumnKind::NChar:
            return QStringLiteral("check (length(%1) <= %2)").arg(n).arg(c.size);
        case ColumnKind::Numeric:
            // The check refuses more than p-s integer digits.
            return QStringLiteral("check (typeof(%1) in ('real', 'null') and abs(%1) < %2)")
                .arg(n, QStringLiteral("1") + QString(c.size - c.scale, u'0'));
        case ColumnKind::Bit:
            return QStringLiteral("check (%1 in (0, 1))").arg(n);
        case ColumnKind::Int:
            return QStringLiteral("check (typeof(%1) in ('integer', 'null'))").arg(n);
        default:
            return {};
        }
    }

    QString columnDefinition(const ColumnDef& c) const override
    {
        const QString n = c.name;
        const QString nul = c.notNull ? QStringLiteral("not null") : QStringLiteral("null");
        QString base;
        switch (c.kind) {
        case ColumnKind::Identity:
            return n + QStringLiteral(" integer primary key autoincrement not null");
        case ColumnKind::Numeric:
            // Declared "numeric real(p,s)": real affinity stores every value as
            // floating point, so whole amounts never turn sums and divisions into
            // integer arithmetic.
            base = QStringLiteral("%1 numeric real(%2,%3) %4").arg(n).arg(c.size).arg(c.scale).arg(nul);
            break;
        case ColumnKind::VarcharMax:
            return QStringLiteral("%1 text null").arg(n);
        case ColumnKind::VarBinaryMax:
            return QStringLiteral("%1 blob null").arg(n);
        default:
            base = QStringLiteral("%1 %2 %3").arg(n, c.sqlType().remove(u' '), nul);
        }
        const QString check = checkOf(c);
        return check.isEmpty() ? base : base + u' ' + check;
    }

    QStringList columnChecks(const TableDef& t) const override
    {
        QStringList out;
        for (const auto& c : t.columns)
            if (const QString check = checkOf(c); !check.isEmpty())
                out << check;
        return out;
    }

    // The insert and the update trigger of one rule: after a write for which
    // `when` holds, `body` corrects the row; `columns` are those the rule reads.
    static void addPair(std::vector<Trigger>& out, const QString& prefix, const QString& table,
                        const QString& columns, const QString& when, const QString& body, const QString& rows)
    {
        const QString ins = prefix + QStringLiteral("_ins");
        const QString upd = prefix + QStringLiteral("_upd");
        out.push_back(
            {ins,
             QStringLiteral("create trigger %1 after insert on %2 when %3%4").arg(ins, table, when, body),
             rows});
        out.push_back({upd,
                       QStringLiteral("create trigger %1 after update of %2 on %3 when %4%5")
                           .arg(upd, columns, table, when, body),
                       rows});
    }

    // Rounds numeric columns to their scale and pads nchar columns after every
    // write that needs it; the WHEN clause keeps ordinary writes single.
    static void addFitTriggers(const TableDef& t, std::vector<Trigger>& out)
    {
        QStringList sets, conds, rowConds, cols;
        for (const auto& c : t.columns) {
            if (c.kind == ColumnKind::Numeric) {
                sets << QStringLiteral("%1 = round(%1, %2)").arg(c.name).arg(c.scale);
                conds << QStringLiteral("NEW.%1 <> round(NEW.%1, %2)").arg(c.name).arg(c.scale);
                rowConds << QStringLiteral("%1 <> round(%1, %2)").arg(c.name).arg(c.scale);
            } else if (c.kind == ColumnKind::NChar) {
                sets << QStringLiteral("%1 = substr(%1 || '%2', 1, %3)")
                            .arg(c.name, QString(c.size, u' '))
                            .arg(c.size);
                conds << QStringLiteral("length(NEW.%1) < %2").arg(c.name).arg(c.size);
                rowConds << QStringLiteral("length(%1) < %2").arg(c.name).arg(c.size);
            } else {
                continue;
            }
            cols << c.name;
        }
        if (sets.isEmpty())
            return;
        const QString set = sets.join(QStringLiteral(", "));
        const QString body =
            QStringLiteral(" begin update %1 set %2 where rowid = NEW.rowid; end").arg(t.name, set);
        const QString when = conds.join(QStringLiteral(" or "));
        const QString rows = QStringLiteral("update %1 set %2 where %3")
                                 .arg(t.name, set, rowConds.join(QStringLiteral(" or ")));
        addPair(out, t.name + QStringLiteral("_fit"), t.name, cols.join(QStringLiteral(", ")), when, body,
                rows);
    }

    // A datetime column holds the program's form yyyy-MM-dd HH:mm:ss, whoever
    // writes it: comparisons are on the text, so a bare date or a T form would
    // drop out of every period. Other date forms are rewritten to it, text that
    // is not a date is refused, null stays.
    static void addDateTriggers(const TableDef& t, const ColumnDef& c, std::vector<Trigger>& out)
    {
        const QString n = c.name;
        const QString when =
            QStringLiteral("NEW.%1 is not %2").arg(n, storedForm(QStringLiteral("NEW.") + n));
        const QString body =
            QStringLiteral(" begin select raise(abort, '%1.%2 is not a date (yyyy-MM-dd HH:mm:ss)') "
                           "where not coalesce(%3, 0); "
                           "update %1 set %2 = %4 where rowid = NEW.rowid; end")
                .arg(t.name, n, isDateText(QStringLiteral("NEW.") + n), storedForm(n));
        const QString rows = QStringLiteral("update %1 set %2 = %3 where %2 is not %3 and %4")
                                 .arg(t.name, n, storedForm(n), isDateText(n));
        addPair(out, QStringLiteral("%1_%2_date").arg(t.name, n), t.name, n, when, body, rows);
    }

    std::vector<Trigger> triggers(const TableDef& t) const override
    {
        std::vector<Trigger> out;
        addFitTriggers(t, out);
        for (const auto& c : t.columns)
            if (c.kind == ColumnKind::DateTime)
                addDateTriggers(t, c, out);
        return out;
    }

    QStringList createTable(const TableDef& t) const override
    {
        QStringList defs;
        for (const auto& c : t.columns)
            defs << columnDefinition(c);
        QStringList out{QStringLiteral("create table %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")))};
        for (const Trigger& trigger : triggers(t))
            out << trigger.sql;
        return out;
    }

    // The table's triggers are made again for the columns it now has.
    QStringList addColumn(const TableDef& t, const ColumnDef& c) const override
    {
        QStringList out{QStringLiteral("alter table %1 add column %2").arg(t.name, columnDefinition(c))};
        if (c.kind == ColumnKind::Numeric || c.kind == ColumnKind::NChar || c.kind == ColumnKind::DateTime)
            for (const Trigger& trigger : triggers(t))
                out << QStringLiteral("drop trigger if exists ") + trigger.name << trigger.sql;
        return out;
    }

    QString definitionsQuery() const override
    {
        return QStringLiteral("select type, name, sql from sqlite_master where type in ('table', 'trigger')");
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

    QString columnDefinition(const ColumnDef& c) const override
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
            defs << columnDefinition(c);
        return {QStringLiteral("create table %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")))};
    }

    QStringList addColumn(const TableDef& t, const ColumnDef& c) const override
    {
        return {QStringLiteral("alter table %1 add column %2").arg(t.name, columnDefinition(c))};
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

    // A lock of this transaction on a key of the program's own.
    QString upgradeLock() const override { return QStringLiteral("select pg_advisory_xact_lock(72717001)"); }

    QString like() const override { return QStringLiteral("ilike"); }
    QString inSelect(const QString& expr, const QString& select) const override
    {
        return QStringLiteral("%1 = any(array(%2))").arg(expr, select);
    }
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
