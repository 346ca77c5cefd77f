/*
 * Builds options for small demo shops and turns database contents into lists of text lines, so
 * that two databases, on the same engine or on two engines, can be compared line by line. rowsOf
 * renders the cells of any query through Values::toString. dumpAll walks every schema table and
 * renders each cell by its column kind through cell, putting the table's name before each line.
 * expectSameRows compares two such lists in order.
 */
#include "demo/DemoTestSupport.h"

#include "data/Schema.h"
#include "data/Values.h"

DemoOptions smallShop(quint64 seed, int days, int perDay)
{
    DemoOptions o;
    o.seed = seed;
    o.days = days;
    o.invoicesPerDay = perDay;
    // 120 items are enough, whereas 10 are refused as too few.
    o.items = 120;
    o.endDate = QDate(2026, 3, 10);
    return o;
}

DemoOptions shopOpenAt(const QDateTime& now, quint64 seed, int days, int perDay)
{
    DemoOptions o = smallShop(seed, days, perDay);
    // A null QDate clears the fixed end date, so the shop ends at `now`.
    o.endDate = QDate();
    o.now = now;
    return o;
}

QStringList rowsOf(Database& db, const QString& sql)
{
    QStringList out;
    auto rows = db.select(sql);
    while (rows.next()) {
        QStringList row;
        for (int i = 0; i < rows.columnCount(); ++i)
            row << Values::toString(rows.value(i));
        // For example, a row holding 5 and 'ABC' gives "5|ABC".
        out << row.join(u'|');
    }
    return out;
}

namespace {
QString cell(const QVariant& v, const ColumnDef& c)
{
    // Null becomes "<null>" so that it cannot be mistaken for an empty string.
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (c.kind) {
    case ColumnKind::Numeric:
        // Each number is printed with its column's scale, so 2.5 at scale 2 gives "2.50" whichever
        // type the engine returns.
        return QString::number(Values::toDouble(v), 'f', c.scale);
    case ColumnKind::DateTime:
        return Values::toDateTime(v).toString(Qt::ISODate);
    case ColumnKind::Bit:
        return Values::toBool(v) ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnKind::Int:
    case ColumnKind::Identity:
        return QString::number(Values::toInt(v));
    case ColumnKind::VarBinaryMax:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return Values::toString(v);
    }
}
} // namespace

const QStringList& identityReferences()
{
    // Each entry is "Table.Column", matched against t.name + '.' + c.name.
    static const QStringList all{"QTDSelect.QTdCode", "ModDets.ModHead", "Popups.PopHead", "Clockings.ClkWtr",
                                 "OpenTables.TblWCode"};
    return all;
}

QStringList dumpAll(Database& db, bool withIdentity)
{
    QStringList out;
    for (const TableDef& base : Schema::tables()) {
        const TableDef t = Schema::fullTable(base.name);
        QStringList cols;
        std::vector<const ColumnDef*> defs;
        for (const ColumnDef& c : t.columns)
            if (withIdentity ||
                (c.kind != ColumnKind::Identity && !identityReferences().contains(t.name + u'.' + c.name))) {
                cols << c.name;
                defs.push_back(&c);
            }
        QString sql = QStringLiteral("select %1 from %2").arg(cols.join(QStringLiteral(", ")), t.name);
        // Rows are sorted by the identity column when the table has one. Otherwise they come in
        // the engine's own order.
        if (const ColumnDef* id = t.identity())
            sql += QStringLiteral(" order by ") + id->name;
        auto rows = db.select(sql);
        while (rows.next()) {
            QStringList row;
            for (int i = 0; i < int(defs.size()); ++i)
                row << cell(rows.value(i), *defs[std::size_t(i)]);
            out << t.name + u':' + row.join(u'|');
        }
    }
    return out;
}

void expectSameRows(const QStringList& a, const QStringList& b)
{
    // Only the common length is compared, and the first differing row ends the check. The sizes
    // are compared only when no row differs.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "row " << i << " differs:\n  " << a[i].toStdString() << "\n  "
                          << b[i].toStdString();
            return;
        }
    EXPECT_EQ(a.size(), b.size());
}
