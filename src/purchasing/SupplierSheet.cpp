/*
 * Describes the supplier sheet's fields and checks a supplier row before it is saved.
 * SupplierRules::check reads values through a lookup function, and the entity built in suppliers()
 * adapts its row map to that lookup and turns a refusal into its message.
 */
#include "purchasing/SupplierSheet.h"

#include "data/Database.h"

namespace {
FieldCheck refused(const char* message, const char* field)
{
    // A refusal names the field it concerns along with the message.
    return FieldRefusal{QString::fromLatin1(message), QString::fromLatin1(field)};
}

SheetField text(const char* column, const char* caption, int length)
{
    return {QString::fromLatin1(column), QString::fromLatin1(caption), SheetField::Kind::Text, length};
}
} // namespace

FieldCheck SupplierRules::check(Database& db, const std::function<QVariant(const QString&)>& value,
                                bool adding)
{
    const auto text = [&value](const char* column) {
        return value(QString::fromLatin1(column)).toString().trimmed();
    };
    // Only a new supplier needs an account, and one not already taken; on edit the account is not
    // checked.
    if (adding) {
        if (text("SuppAcc").isEmpty())
            return refused("Please enter an Account Number", "SuppAcc");
        const QVariant found =
            db.scalar(QStringLiteral("select SuppCompany from Supplier where SuppAcc = :acc"),
                      {{QStringLiteral("acc"), value(QStringLiteral("SuppAcc"))}});
        // A non-null company means a supplier with this account exists.
        if (!found.isNull())
            return refused("This Account Number is already on file", "SuppAcc");
    }
    // Checks stop at the first failure, so their order decides which message is shown.
    if (text("SuppCompany").isEmpty())
        return refused("Please enter a Company Name", "SuppCompany");
    if (text("SuppMobile").isEmpty())
        return refused("Please enter a Mobile Number", "SuppMobile");
    if (text("SuppContact").isEmpty())
        return refused("Please enter a Contact Person", "SuppContact");
    return {};
}

// Built once, on the first call, and returned by reference to that same static object. The number
// after each caption is the field's length.
const SheetEntity& SupplierSheet::suppliers()
{
    // The form leaves the second and third address lines without a caption.
    static const SheetEntity entity{QStringLiteral("suppliers"),
                                    QStringLiteral("Supplier"),
                                    QStringLiteral("SuppID"),
                                    {text("SuppAcc", "Account No", 15), text("SuppCompany", "Company", 30),
                                     text("SuppAdd1", "Address", 30), text("SuppAdd2", "Address 2", 30),
                                     text("SuppAdd3", "Address 3", 30), text("SuppPAdd", "Postal code", 4),
                                     text("SuppTel", "Telephone", 10), text("SuppMobile", "Mobile", 10),
                                     text("SuppFax", "Fax", 10), text("SuppContact", "Contact Person", 20),
                                     text("SuppEmail", "e-mail address", 50)},
                                    {},
                                    [](Database& db, const QVariantMap& row, bool adding) {
                                        const FieldCheck r = SupplierRules::check(
                                            db, [&row](const QString& c) { return row.value(c); }, adding);
                                        // An empty FieldCheck means the row passed and becomes an
                                        // empty string; a refusal gives only its message, dropping
                                        // the field.
                                        return r ? r->message : QString();
                                    }};
    return entity;
}
