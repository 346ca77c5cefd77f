#pragma once

#include "reports/TableImport.h"

// The item list and the departments as spreadsheets: the columns named by the
// captions of the item editor and the department page, imported through the
// same save checks.
namespace InventorySheets {
const SheetEntity& items();
const SheetEntity& departments();
} // namespace InventorySheets
