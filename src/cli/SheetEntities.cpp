/*
 * Maps command-line names to the sheet entities that export and import work on, using one fixed
 * list of four. Lookup and the name listing follow that list's order.
 */
#include "cli/SheetEntities.h"

#include "debtors/DebtorSheet.h"
#include "inventory/InventorySheets.h"
#include "purchasing/SupplierSheet.h"

namespace {
const QList<const SheetEntity*>& entities()
{
    // Built once, on the first call.
    static const QList<const SheetEntity*> all{&InventorySheets::items(), &InventorySheets::departments(),
                                               &SupplierSheet::suppliers(), &DebtorSheet::debtors()};
    return all;
}
} // namespace

const SheetEntity* sheetEntity(const QString& name)
{
    for (const SheetEntity* e : entities())
        if (e->name == name)
            return e;
    // An unknown name gives nullptr.
    return nullptr;
}

QString sheetEntityNames()
{
    QStringList names;
    for (const SheetEntity* e : entities())
        names << e->name;
    return names.join(u'|');
}
