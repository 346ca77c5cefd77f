/*
 * SupplierList holds one dataset of all Supplier rows, ordered by SuppID. SupplierEditor edits
 * that dataset's current row in place, beside a SupplierHistory that is open only while an
 * existing supplier is edited. Saving runs SupplierRules::check on the row's column values, then
 * posts the row.
 */
#include "purchasing/Suppliers.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "purchasing/SupplierSheet.h"
#include "ui/Page.h"

namespace {
const QString kAcc = QStringLiteral("SuppAcc");
} // namespace

SupplierList::SupplierList(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

SupplierList::SupplierList(PageContext& ctx) : SupplierList(ctx.dm, ctx.notifier) {}

void SupplierList::open()
{
    m_suppliers.setDatabase(&m_dm.DBConnect());
    m_suppliers.setSql(QStringLiteral("select * from Supplier order by SuppID"));
    m_suppliers.open();
}

void SupplierList::close()
{
    m_suppliers.close();
}

QString SupplierList::currentAccount() const
{
    // An empty list yields an empty string instead of reading a row.
    return isEmpty() ? QString() : m_suppliers.value(kAcc).toString();
}

QString SupplierList::currentCompany() const
{
    return isEmpty() ? QString() : m_suppliers.value(QStringLiteral("SuppCompany")).toString();
}

bool SupplierList::deleteCurrent()
{
    if (!m_suppliers.isOpen() || isEmpty())
        return false;
    // Any purchase head naming this account blocks the delete. The limit of 1 is there because
    // only existence matters, and a null result is read as none.
    const QVariant grv =
        m_dm.DBConnect().scalar(QStringLiteral("select PurNo from PurHead where PurSupplier = :acc limit 1"),
                                {{QStringLiteral("acc"), currentAccount()}});
    if (!grv.isNull()) {
        m_notifier.errorCloses(QStringLiteral("Cannot Delete\rSupplier has Invoicing history"));
        return false;
    }
    // The question comes only after the history check, so a refused delete never asks.
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    m_suppliers.remove();
    return true;
}

SupplierEditor::SupplierEditor(SupplierList& list)
    : kit::RecordEditor(list.suppliers(), list.notifier()), m_list(list), m_history(list.dm())
{
}

bool SupplierEditor::newSupplier()
{
    if (!supplier().isOpen())
        m_list.open();
    discard();
    // A new supplier has no history, so the previous supplier's history is closed.
    m_history.close();
    return add();
}

bool SupplierEditor::editCurrent()
{
    if (!supplier().isOpen() || m_list.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("Supplier Master File is empty"));
        return false;
    }
    discard();
    m_history.openAll(m_list.currentAccount());
    return edit();
}

kit::Check SupplierEditor::check() const
{
    // The checks read the row being edited by column, and are told whether it is a new one.
    const FieldCheck refused = SupplierRules::check(
        *m_ds.database(), [this](const QString& column) { return m_ds.value(column); },
        mode() == Mode::Adding);
    if (!refused)
        return std::nullopt;
    return kit::Refusal{refused->message, refused->field, SupplierEditor::GeneralTab,
                        kit::Refusal::Shown::Closes};
}

bool SupplierEditor::save()
{
    // check runs inside saveAllowed, and postChange runs only when that passes.
    if (!saveAllowed([this] { return check(); }) || !postChange())
        return false;
    m_notifier.infoCloses(QStringLiteral("Information saved"));
    return true;
}

void SupplierEditor::exit()
{
    discard();
    m_history.close();
}
