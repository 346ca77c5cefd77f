#pragma once

#include "data/FieldRefusal.h"
#include "reports/TableImport.h"

#include <functional>

class Database;

// The debtor form's save checks (btnSaveClientsClick) on values read by
// column, shared by the form and the spreadsheet import.
namespace DebtorRules {
FieldCheck check(Database& db, const std::function<QVariant(const QString&)>& value, bool adding);
}

// The debtors as a spreadsheet: the columns named by the debtor form's captions.
namespace DebtorSheet {
const SheetEntity& debtors();
}
