#pragma once

#include "data/FieldRefusal.h"

#include <QVariantMap>

class Database;

// The item editor's save checks (StockSaveClick) on values, so that the
// editor and the spreadsheet import refuse the same items with the same messages.
namespace ItemRules {
// What a new item starts with before anything is typed (StockNewClick).
QVariantMap newItemValues();
bool reservedCode(const QString& code);
// A new item's code: given, not starting with "0", not on file, not reserved.
FieldCheck checkCode(Database& db, const QString& code);
// Description, department and invoice mode given.
FieldCheck checkFields(const QString& description, const QString& department, const QString& mode);
// The cost price given and a number; throws DbError when it is not a number.
FieldCheck checkCost(const QVariant& cost);
FieldCheck checkPrice(const QVariant& price);
// The item's recipe cost (the sum of its raw materials' costs), 0 without a recipe.
double recipeCost(Database& db, const QString& code);
// Money compared in whole cents, so that 12.50 equals the 12.50 a sum gives.
bool belowInCents(double value, double other);
} // namespace ItemRules
