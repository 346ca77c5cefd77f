/*
 * Column factories for the purchasing grids: right-aligned amounts with two decimals, dates as
 * day/month/year, and plain text with default formatting.
 */
#pragma once

#include "data/DatasetModel.h"

// How the purchasing grids show money and dates.
namespace GridColumns {
inline QString money(const QVariant& v)
{
    // A null shows as blank, not 0.00; otherwise two fixed places with no grouping, e.g. 1234.567
    // gives "1234.57".
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

inline DatasetModel::Column amount(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), false,
            [](const QVariant& v) { return money(v); }, Qt::AlignRight | Qt::AlignVCenter};
}

inline DatasetModel::Column date(const char* field, const char* caption = "Date")
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), false,
            [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }};
}

inline DatasetModel::Column text(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption)};
}
} // namespace GridColumns
