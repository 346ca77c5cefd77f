/*
 * Describes the stock items and the departments as spreadsheet entities: each pairs a table and
 * its key column with the fields to show, a function that fills a new row and a function that
 * checks a row before it is saved. The item check chains the ItemRules checks with two of its own
 * and stops at the first refusal, so a rejected row reports one message. Both entities are built
 * on first call and handed out by reference from then on.
 */
#include "inventory/InventorySheets.h"

#include "data/Database.h"
#include "data/Values.h"
#include "inventory/ItemRules.h"

#include <QRegularExpression>

namespace {
using Kind = SheetField::Kind;

// A text field with its length limit, the upper flag passed in SheetField's member order; members
// not listed keep their defaults.
SheetField text(const char* column, const char* caption, int length, bool upper = false)
{
    return {QString::fromLatin1(column), QString::fromLatin1(caption), Kind::Text, length, upper};
}

// A field with no length or upper flag, for the flags, numbers, integers and choices.
SheetField field(const char* column, const char* caption, Kind kind)
{
    return {QString::fromLatin1(column), QString::fromLatin1(caption), kind};
}

// The item columns in sheet order; the captions are those of the item editor, so a sheet's headers
// match what the editor shows.
QList<SheetField> itemFields()
{
    QList<SheetField> f{
        text("StkCode", "PLU/Code", 10, true),           text("StkBarCode", "Barcode", 16),
        text("StkDesc", "Description", 25, true),        text("StkDept", "Department", 20, true),
        field("StkMode", "Invoice Mode", Kind::Choice),  field("StkRetail", "Retail Item?", Kind::Flag),
        field("StkPurch", "Purchase Item?", Kind::Flag), field("StkRecipe", "Recipe Item?", Kind::Flag),
    };
    // Index 4 is StkMode, the only Choice field in the list above; a field inserted before it
    // would move these choices onto another column.
    f[4].choices = {QStringLiteral("Retail"), QStringLiteral("Lookup")};
    // The six print-routing flags get the captions "Section 1" to "Section 6"; the last two column
    // names have no Stk prefix, the same names printRoutingColumns uses.
    const char* sections[] = {"StkPrintKit",  "StkPrintBar", "StkPrintSec3",
                              "StkPrintSec4", "PrintSec5",   "PrintSec6"};
    for (int i = 0; i < 6; ++i)
        f << SheetField{QString::fromLatin1(sections[i]), QStringLiteral("Section %1").arg(i + 1),
                        Kind::Flag};
    f << text("StkBinLoc", "Bin/Location", 15) << field("StkCost", "Cost Price", Kind::Number)
      << field("StkLevel", "Current Level", Kind::Number)
      << field("StkLowLevel", "Reorder Level", Kind::Integer) << field("StkVAT", "VAT included?", Kind::Flag)
      << field("StkPrice1", "Retail Price", Kind::Number) << field("StkSpec1", "Promo Price", Kind::Number);
    // The retail price matrix: level 1 is the retail and promo price above.
    f << field("StkT1", "QTY To 1", Kind::Integer) << field("StkT2", "QTY To 2", Kind::Integer)
      << field("StkPrice2", "Retail (ea) 2", Kind::Number)
      << field("StkSpec2", "Promo Price (ea) 2", Kind::Number)
      << field("StkPrice3", "Retail (ea) 3", Kind::Number)
      << field("StkSpec3", "Promo Price (ea) 3", Kind::Number);
    return f;
}

// EditStockPage's "new": what the editor sets before anything is typed, and
// the levels its save fills in.
void newItem(QVariantMap& row)
{
    // Replaces whatever the row held with the editor's starting values, then adds both stock
    // levels as 0 so a new item starts with them set.
    row = ItemRules::newItemValues();
    row.insert(QStringLiteral("StkLevel"), 0);
    row.insert(QStringLiteral("StkLowLevel"), 0);
}

// What the code box lets through: letters, digits and "-".
FieldCheck checkCodeTyped(const QString& code)
{
    // Static so the pattern is built once. Anchored with *, it lets an empty code through, and
    // lower-case letters fail it.
    static const QRegularExpression typed(QStringLiteral("^[A-Z0-9-]*$"));
    if (typed.match(code).hasMatch())
        return {};
    return FieldRefusal{QStringLiteral("\"PLU/Code\" may hold only letters, digits and \"-\""),
                        QStringLiteral("StkCode")};
}

// The department box offers only the departments on file.
FieldCheck checkDepartment(Database& db, const QString& dept)
{
    // Exact name match; any non-null result means the department is on file.
    const QVariant found = db.scalar(QStringLiteral("select 1 from Dept where DeptName = :dept limit 1"),
                                     {{QStringLiteral("dept"), dept}});
    if (!found.isNull())
        return {};
    return FieldRefusal{QStringLiteral("Department \"%1\" is not on file").arg(dept),
                        QStringLiteral("StkDept")};
}

// The cost below the recipe's cost needs a confirmation on the page; an
// import cannot ask, so it refuses.
FieldCheck checkRecipeCost(Database& db, const QString& code, const QVariant& cost, bool adding)
{
    // When adding, the recipe cost is taken as 0, which skips the comparison for a new item.
    // Example: cost 12.49 against a recipe of 12.50 gives 1249 below 1250 cents and is refused;
    // 12.50 against 12.50 passes.
    const double recipe = adding ? 0.0 : ItemRules::recipeCost(db, code);
    if (recipe != 0 && ItemRules::belowInCents(Values::toDouble(cost), recipe))
        return FieldRefusal{QStringLiteral("Cost Price is lower than Raw Material Cost"),
                            QStringLiteral("StkCost")};
    return {};
}

// Runs the checks in order and returns the first refusal's message, or an empty string when the
// row passes. The code checks run only when adding. ItemRules::checkCost throws DbError on a cost
// that is not a number, and that exception leaves this function.
QString checkItem(Database& db, const QVariantMap& row, bool adding)
{
    // Looks a column up by name; a column missing from the row yields an invalid QVariant.
    const auto v = [&row](const char* column) { return row.value(QString::fromLatin1(column)); };
    const QString code = Values::toString(v("StkCode"));
    const QString dept = Values::toString(v("StkDept"));
    // ItemRules::checkCode runs before the character check, so an empty, leading-zero, duplicate
    // or reserved code is reported before a bad character.
    FieldCheck refused = adding ? ItemRules::checkCode(db, code) : FieldCheck();
    if (!refused && adding)
        refused = checkCodeTyped(code);
    if (!refused)
        refused =
            ItemRules::checkFields(Values::toString(v("StkDesc")), dept, Values::toString(v("StkMode")));
    if (!refused)
        refused = checkDepartment(db, dept);
    if (!refused)
        refused = ItemRules::checkCost(v("StkCost"));
    if (!refused)
        refused = checkRecipeCost(db, code, v("StkCost"), adding);
    if (!refused)
        refused = ItemRules::checkPrice(v("StkPrice1"));
    // Only the message is returned; the field named in the refusal is not passed on.
    return refused ? refused->message : QString();
}
} // namespace

// Built on first call and kept from then on: the Stock table, key column ID, the item fields,
// newItem and checkItem.
const SheetEntity& InventorySheets::items()
{
    static const SheetEntity entity{QStringLiteral("items"),
                                    QStringLiteral("Stock"),
                                    QStringLiteral("ID"),
                                    itemFields(),
                                    newItem,
                                    checkItem};
    return entity;
}

const SheetEntity& InventorySheets::departments()
{
    // The department page keeps names in upper case and has no other check.
    static const SheetEntity entity{QStringLiteral("departments"),
                                    QStringLiteral("Dept"),
                                    QStringLiteral("ID"),
                                    {text("DeptName", "DEPARTMENT", 20, true)},
                                    {},
                                    {}};
    return entity;
}
