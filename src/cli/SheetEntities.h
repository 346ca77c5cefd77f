#pragma once

#include "reports/TableImport.h"

// What export and import work on, by the name the command line gives it.
const SheetEntity* sheetEntity(const QString& name);
// "items|departments|..."
QString sheetEntityNames();
