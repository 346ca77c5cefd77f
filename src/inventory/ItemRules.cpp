/*
 * Holds the item save rules as free functions that return a refusal naming a message and the field
 * at fault, or an empty FieldCheck when the value passes. Callers chain them and stop at the first
 * refusal. checkCost throws instead when the cost is given but is not a number. checkCode and
 * recipeCost read the database; the others look only at the values passed in.
 */
#include "inventory/ItemRules.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Values.h"

#include <cmath>

namespace {
// The message is read as UTF-8, the field name as Latin-1.
FieldCheck refused(const char* message, const char* field)
{
    return FieldRefusal{QString::fromUtf8(message), QString::fromLatin1(field)};
}
} // namespace

QVariantMap ItemRules::newItemValues()
{
    // Only the fields preset for a new item; every other column is left out of the map.
    return {{QStringLiteral("StkMode"), QStringLiteral("Retail")},
            {QStringLiteral("StkF1"), 1},
            {QStringLiteral("StkT1"), 1},
            {QStringLiteral("StkCost"), 0},
            {QStringLiteral("StkRetail"), true},
            {QStringLiteral("StkPrice1"), 0},
            {QStringLiteral("StkVAT"), true}};
}

bool ItemRules::reservedCode(const QString& code)
{
    return code == QLatin1String("9999999999") || code == QLatin1String("9999999998") ||
           code == QLatin1String("9999999997");
}

FieldCheck ItemRules::checkCode(Database& db, const QString& code)
{
    // An all-blank code is refused; a code with spaces around it goes on to the later steps
    // unchanged.
    if (code.trimmed().isEmpty())
        return refused("Please enter a PLU/Inventory Code", "StkCode");
    // Checked before the lookup, so "0123" reports the leading zero even when it is on file.
    if (code.startsWith(u'0'))
        return refused("Inventory Code cannot being with a \"0\"", "StkCode");
    const QVariant onFile = db.scalar(QStringLiteral("Select 1 from Stock where StkCode = :code limit 1"),
                                      {{QStringLiteral("code"), code}});
    // Any row with this exact code counts; a null result means none.
    if (!onFile.isNull())
        return refused("This Inventory Code is already on file", "StkCode");
    // Reserved codes are checked after the lookup, so a reserved code already on file is reported
    // as on file.
    if (reservedCode(code))
        return refused("\"9999999999\", \"9999999998\" and \"9999999997\" are reserved codes", "StkCode");
    return {};
}

FieldCheck ItemRules::checkFields(const QString& description, const QString& department, const QString& mode)
{
    if (description.trimmed().isEmpty())
        return refused("Please enter a Description", "StkDesc");
    // Department and mode are not trimmed, unlike the description: a department of only spaces
    // passes here.
    if (department.isEmpty())
        return refused("Please select a Department ", "StkDept");
    if (mode.isEmpty())
        return refused("Please select a Invoice Mode", "StkMode");
    return {};
}

FieldCheck ItemRules::checkCost(const QVariant& cost)
{
    if (cost.isNull() || cost.toString().trimmed().isEmpty())
        return refused("Please enter a Cost Price", "StkCost");
    bool ok = false;
    cost.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid number").arg(cost.toString()));
    return {};
}

FieldCheck ItemRules::checkPrice(const QVariant& price)
{
    // Only presence is checked; a price that is not a number passes.
    if (Values::toString(price).trimmed().isEmpty())
        return refused("Please enter a Retail Price", "StkPrice1");
    return {};
}

double ItemRules::recipeCost(Database& db, const QString& code)
{
    // An empty code skips the query.
    if (code.isEmpty())
        return 0.0;
    // Sum of RmCost over the item's RMComps rows.
    return Values::toDouble(
        db.scalar(QStringLiteral("Select Sum(RmCost) as RmTot from RMComps where RmStock = :code"),
                  {{QStringLiteral("code"), code}}));
}

bool ItemRules::belowInCents(double value, double other)
{
    // Rounds each amount to whole cents before comparing: 12.499999 and 12.5 both give 1250, so
    // neither is below the other, while 12.49 (1249) is below 12.50 (1250).
    return std::llround(value * 100.0) < std::llround(other * 100.0);
}
