#pragma once

#include "data/FieldRefusal.h"
#include "reports/TableImport.h"

#include <functional>

class Database;

// The supplier form's save checks (clientSaveClick) on values read by column,
// shared by the form and the spreadsheet import.
namespace SupplierRules {
FieldCheck check(Database& db, const std::function<QVariant(const QString&)>& value, bool adding);
}

// The suppliers as a spreadsheet: the columns named by the supplier form's captions.
namespace SupplierSheet {
const SheetEntity& suppliers();
}
