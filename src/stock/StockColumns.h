#pragma once

#include "data/DatasetModel.h"

// The item columns the count and adjustment grids share: department (the
// grids list the items by department), code, description and current level.
namespace stockColumns {
QString quantity(const QVariant& v);
QList<DatasetModel::Column> itemColumns();
inline const QList<int> kWidths{150, 100, 260, 90, 90, 60};
// The first column after the item columns: what the page types into.
constexpr int kFirstTyped = 4;
} // namespace stockColumns
