/*
 * Keeps the schema's column and table definitions as data, and turns a column's kind into its type
 * text and back. Lookups by name ignore case. table() and column() scan the base definitions.
 * fullTable(), findColumn() and canonicalColumnName() go through a registry built once on first
 * use, which merges each table with the columns added later.
 */
#include "data/Schema.h"

#include <QHash>
#include <QRegularExpression>

QString ColumnDef::sqlType() const
{
    // Identity and Int both give "int", and Numeric with size 10 and scale 2 gives "numeric(10,
    // 2)". A value outside the enum gives an empty string.
    switch (kind) {
    case ColumnKind::Identity:
    case ColumnKind::Int:
        return QStringLiteral("int");
    case ColumnKind::Varchar:
        return QStringLiteral("varchar(%1)").arg(size);
    case ColumnKind::VarcharMax:
        return QStringLiteral("varchar(max)");
    case ColumnKind::NChar:
        return QStringLiteral("nchar(%1)").arg(size);
    case ColumnKind::Numeric:
        return QStringLiteral("numeric(%1, %2)").arg(size).arg(scale);
    case ColumnKind::Bit:
        return QStringLiteral("bit");
    case ColumnKind::DateTime:
        return QStringLiteral("datetime");
    case ColumnKind::VarBinaryMax:
        return QStringLiteral("varbinary(max)");
    }
    return {};
}

std::optional<ColumnDef> ColumnDef::fromSqlType(const QString& name, const QString& type)
{
    // The pattern is a word, then optionally a parenthesised word with an optional comma and
    // digits. "numeric(5,2)" gives base "numeric", a "5" and capture 3 "2"; "varchar(max)" gives a
    // "max", whose toInt is 0.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = re.match(type);
    if (!m.hasMatch())
        return std::nullopt;
    const QString base = m.captured(1).toLower();
    const QString a = m.captured(2).toLower();
    const int n = a.toInt();
    ColumnDef c{name};
    // Each kind accepts only its own argument form: "int(4)" and "varchar(0)" are rejected, and
    // "decimal" becomes Numeric. No text gives Identity, and notNull stays false.
    if (base == u"int" && a.isEmpty())
        c.kind = ColumnKind::Int;
    else if (base == u"bit" && a.isEmpty())
        c.kind = ColumnKind::Bit;
    else if (base == u"datetime" && a.isEmpty())
        c.kind = ColumnKind::DateTime;
    else if (base == u"varchar" && a == u"max")
        c.kind = ColumnKind::VarcharMax;
    else if (base == u"varbinary" && a == u"max")
        c.kind = ColumnKind::VarBinaryMax;
    else if (base == u"varchar" && n > 0)
        c = {name, ColumnKind::Varchar, n};
    else if (base == u"nchar" && n > 0)
        c = {name, ColumnKind::NChar, n};
    else if ((base == u"numeric" || base == u"decimal") && n > 0)
        c = {name, ColumnKind::Numeric, n, m.captured(3).toInt()};
    else
        return std::nullopt;
    return c;
}

const ColumnDef* TableDef::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ColumnDef* TableDef::identity() const
{
    for (const auto& c : columns)
        if (c.kind == ColumnKind::Identity)
            return &c;
    return nullptr;
}

namespace {
struct Registry {
    QHash<QString, TableDef> full;                 // lower-case table name -> definition with added columns
    QHash<QString, const ColumnDef*> uniqueByName; // lower-case column name -> column when unique
    QHash<QString, QString> spelling;              // lower-case column name -> schema spelling

    Registry()
    {
        // Added columns go after the base ones, modFields before tillColumns, each in list order.
        // A type that fromSqlType rejects is skipped.
        for (const auto& t : Schema::tables())
            full.insert(t.name.toLower(), t);
        for (const auto* list : {&Schema::modFields(), &Schema::tillColumns()})
            for (const auto& a : *list)
                if (auto c = ColumnDef::fromSqlType(a.column, a.type))
                    full[a.table.toLower()].columns.push_back(*c);
        // The counts run over every table's columns by lower-case name. spelling keeps one
        // spelling per lower-case name, since a later insert replaces an earlier one.
        QHash<QString, int> seen;
        for (const auto& t : full)
            for (const auto& c : t.columns) {
                const QString key = c.name.toLower();
                seen[key]++;
                spelling.insert(key, c.name);
            }
        // A name counted in more than one table, such as "ID" in Stock and Dept, is left out. The
        // stored pointers point into full, which is not changed after this constructor.
        for (const auto& t : full)
            for (const auto& c : t.columns)
                if (seen.value(c.name.toLower()) == 1)
                    uniqueByName.insert(c.name.toLower(), &c);
    }
};

const Registry& registry()
{
    // As a function-local static, it is built once on the first call, even when several threads
    // call.
    static const Registry r;
    return r;
}
} // namespace

const TableDef* Schema::table(const QString& name)
{
    // This scans the base definitions only, without the added columns.
    for (const auto& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

TableDef Schema::fullTable(const QString& name)
{
    // It returns a copy, and an unknown name gives an empty TableDef.
    return registry().full.value(name.toLower());
}

const ColumnDef* Schema::findColumn(const QString& table, const QString& column)
{
    const auto& r = registry();
    if (!table.isEmpty()) {
        auto it = r.full.constFind(table.toLower());
        if (it != r.full.constEnd())
            if (const ColumnDef* c = it->column(column))
                return c;
    }
    // Without a table, or when that table lacks the column, only a name unique across the schema
    // is found; a shared name gives nullptr.
    return r.uniqueByName.value(column.toLower(), nullptr);
}

QString Schema::canonicalColumnName(const QString& table, const QString& column)
{
    if (const ColumnDef* c = findColumn(table, column))
        return c->name;
    // It falls back to one table's spelling of the name, then to the name as given.
    return registry().spelling.value(column.toLower(), column);
}
