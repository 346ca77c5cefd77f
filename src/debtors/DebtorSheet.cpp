/*
 * Describes the debtors table as a spreadsheet entity: its columns and captions, the values a new
 * row starts with, and the checks run on save. DebtorRules::check reads each value through a
 * column-to-value function, so the entity's validator can feed it a row map while another caller
 * can feed it anything else that answers by column. The entity is built once, on the first call to
 * debtors(), and that same instance is returned on every later call.
 */
#include "debtors/DebtorSheet.h"

#include "data/Database.h"
#include "data/Values.h"

namespace {
using Kind = SheetField::Kind;

// Builds a failed check from Latin-1 text: the message to show and the column to blame.
FieldCheck refused(const char* message, const char* field)
{
    return FieldRefusal{QString::fromLatin1(message), QString::fromLatin1(field)};
}

// A length of 0, the default, is what the number, choice and kept columns get, since they set no
// maximum here.
SheetField field(const char* column, const char* caption, Kind kind, int length = 0)
{
    return {QString::fromLatin1(column), QString::fromLatin1(caption), kind, length};
}

QList<SheetField> debtorFields()
{
    // The form leaves the second and third address lines and the postal code without a caption.
    QList<SheetField> f{field("DbtAcc", "Account No", Kind::Text, 15),
                        field("DbtCompany", "Name", Kind::Text, 30),
                        field("DbtAdd1", "Address", Kind::Text, 30),
                        field("DbtAdd2", "Address 2", Kind::Text, 30),
                        field("DbtAdd3", "Address 3", Kind::Text, 30),
                        field("DbtPAdd", "Postal code", Kind::Text, 4),
                        field("DbtTel", "Telephone", Kind::Text, 10),
                        field("DbtMobile", "Mobile", Kind::Text, 10),
                        field("DbtFax", "Fax", Kind::Text, 10),
                        field("DbtCntact", "Contact Person", Kind::Text, 20),
                        field("DbtEmail", "e-mail address", Kind::Text, 50),
                        field("DbtDisc", "Default Discount", Kind::Number),
                        field("DbtCrLim", "Credit Limit", Kind::Number)};
    // Stored as "0" and "1", shown as the form's box shows them.
    SheetField mode = field("DbtLimMode", "Credit Limit Mode", Kind::Choice);
    mode.choices = {QStringLiteral("Warn"), QStringLiteral("Block")};
    // With indexed set, the stored text is the position in choices, so the two names must stay in
    // the order Warn, Block.
    mode.indexed = true;
    // The balance is the tills' to keep: exported, never imported.
    f << mode << field("DbtBalance", "Balance", Kind::Kept);
    return f;
}

// btnNewClientClick: no discount, a zero balance, "Block" at the limit; the save fills in no limit as 0.
void newDebtor(QVariantMap& row)
{
    row.insert(QStringLiteral("DbtDisc"), 0.0);
    row.insert(QStringLiteral("DbtBalance"), 0.0);
    // "1" is the index of Block in the mode field's choices.
    row.insert(QStringLiteral("DbtLimMode"), QStringLiteral("1"));
    row.insert(QStringLiteral("DbtCrLim"), 0.0);
}
} // namespace

// Checks run in a fixed order and the first failure is returned, so a blank name is reported only
// once the account passes. The account checks run only when adding, because an edit keeps its
// account. Values are trimmed, so an entry of only spaces counts as blank. An empty result means
// the row passed.
FieldCheck DebtorRules::check(Database& db, const std::function<QVariant(const QString&)>& value, bool adding)
{
    const auto text = [&value](const char* column) {
        return Values::toString(value(QString::fromLatin1(column)));
    };
    if (adding) {
        const QString acc = text("DbtAcc");
        if (acc.trimmed().isEmpty())
            return refused("Please enter an Account No", "DbtAcc");
        const QVariant onFile =
            db.scalar(QStringLiteral("select DbtCompany from Debtors where DbtAcc = :acc"),
                      {{QStringLiteral("acc"), acc}});
        // The account counts as on file whenever the lookup gives a valid value, whatever the
        // company name holds.
        if (onFile.isValid())
            return refused("This Account No is already on file", "DbtAcc");
    }
    if (text("DbtCompany").trimmed().isEmpty())
        return refused("Please enter a Debtor name", "DbtCompany");
    if (text("DbtTel").trimmed().isEmpty())
        return refused("Please enter a Telephone number", "DbtTel");
    return {};
}

const SheetEntity& DebtorSheet::debtors()
{
    // A function-local static, built on first use. The validator wraps the row map as the column
    // reader and turns a refusal into its message; an empty string means the row is accepted.
    static const SheetEntity entity{QStringLiteral("debtors"),
                                    QStringLiteral("Debtors"),
                                    QStringLiteral("DbtID"),
                                    debtorFields(),
                                    newDebtor,
                                    [](Database& db, const QVariantMap& row, bool adding) {
                                        const FieldCheck r = DebtorRules::check(
                                            db, [&row](const QString& c) { return row.value(c); }, adding);
                                        return r ? r->message : QString();
                                    }};
    return entity;
}
