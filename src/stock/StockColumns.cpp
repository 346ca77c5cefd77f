/*
 * Formats quantities and lists the four item columns shared by the count and adjustment grids;
 * only the level is formatted and right-aligned.
 */
#include "stock/StockColumns.h"

#include "data/Values.h"

QString stockColumns::quantity(const QVariant& v)
{
    // The format ignores the locale: 3 shows as "3.00", null as blank.
    return v.isNull() ? QString() : QString::number(Values::toDouble(v), 'f', 2);
}

QList<DatasetModel::Column> stockColumns::itemColumns()
{
    return {{QStringLiteral("StkDept"), QStringLiteral("Department")},
            {QStringLiteral("StkCode"), QStringLiteral("Code")},
            {QStringLiteral("StkDesc"), QStringLiteral("Description")},
            {QStringLiteral("StkLevel"), QStringLiteral("Curr Lev"), false, quantity,
             Qt::AlignRight | Qt::AlignVCenter}};
}
