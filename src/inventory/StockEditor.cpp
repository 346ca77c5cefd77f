#include "inventory/StockEditor.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "inventory/ItemQueries.h"
#include "inventory/ItemRules.h"
#include "inventory/OpenQuery.h"

namespace {
// The columns the editor's checks send the focus to; the widget names each
// control after the column it edits.
const QString kCode = QStringLiteral("StkCode");
const QString kDesc = QStringLiteral("StkDesc");
const QString kDept = QStringLiteral("StkDept");
const QString kMode = QStringLiteral("StkMode");
const QString kCost = QStringLiteral("StkCost");
const QString kPrice = QStringLiteral("StkPrice1");

kit::Refusal refusal(const QString& message, const QString& field, int tab)
{
    return {message, field, tab, kit::Refusal::Shown::Closes};
}
} // namespace

StockEditor::StockEditor(TDM& dm, ItemQueries& items, Notifier& notifier)
    : m_dm(dm), m_items(items), m_notifier(notifier), m_instructions(dm, notifier)
{
}

Dataset& StockEditor::item()
{
    return m_items.items();
}

bool StockEditor::reservedCode(const QString& code)
{
    return ItemRules::reservedCode(code);
}

// The names the "Department" box offers.
bool StockEditor::loadDepartments()
{
    m_departments.clear();
    Database::Rows r = m_dm.DBConnect().select(QStringLiteral("select DeptName from Dept order by DeptName"));
    while (r.next())
        m_departments << Values::toString(r.value(0));
    return !m_departments.isEmpty();
}

// Recipe lines, linked items and instruction links of the item with that code.
void StockEditor::openDetails(const QString& code)
{
    Database& db = m_dm.DBConnect();
    const Params p{{QStringLiteral("code"), code}};
    openQuery(m_dm, m_recipeLines, QStringLiteral("Select * from RMComps where RmStock = :code"), p);
    m_recipeTotal = ItemRules::recipeCost(db, code);
    // The linked items themselves are shown on the combos page; here they only lock the mode.
    m_modeLocked =
        !code.isEmpty() &&
        !db.scalar(QStringLiteral("Select 1 from StockSlave where StkSlvMaster = :code limit 1"), p).isNull();
    m_instructions.openFor(code);
}

void StockEditor::sendTo(const QString& field, int tab)
{
    m_focus = refusal({}, field, tab);
}

bool StockEditor::newItem()
{
    if (!loadDepartments()) {
        m_notifier.errorCloses(QStringLiteral("Please set up at least 1 Department"));
        return false;
    }
    Dataset& q = item();
    if (q.isEditing())
        q.cancel();
    if (!q.isOpen())
        m_items.open({QStringLiteral("Select * from Stock where 1 = 0"), {}});
    q.append();
    openDetails(QString());
    const QVariantMap start = ItemRules::newItemValues();
    for (auto it = start.begin(); it != start.end(); ++it)
        q.setValue(it.key(), it.value());
    m_recipeTotal = 0;
    m_adding = true;
    sendTo(kCode, ItemTab);
    return true;
}

bool StockEditor::editItem(bool canEdit)
{
    Dataset& q = item();
    if (!canEdit || !q.isOpen() || q.isEmpty())
        return false;
    q.edit();
    loadDepartments();
    for (const char* f : {"StkF1", "StkT1"})
        if (q.field(QString::fromLatin1(f)).isNull())
            q.setValue(QString::fromLatin1(f), 1);
    if (q.field(QStringLiteral("StkPrice1")).isNull())
        q.setValue(QStringLiteral("StkPrice1"), 0);
    openDetails(q.field(kCode).asString());
    m_adding = false;
    sendTo(kDesc, ItemTab);
    return true;
}

// Shows the refusal's message (a declined question has none) and keeps where
// it sends the user; a refusal without a tab leaves the tab as it was.
bool StockEditor::refuse(const kit::Refusal& r)
{
    if (!r.message.isEmpty())
        kit::showRefusal(m_notifier, r);
    const int tab = r.tab >= 0 ? r.tab : m_focus.tab;
    m_focus = r;
    m_focus.tab = tab;
    return false;
}

// The tab that holds the control a check names; the department and mode boxes leave it as it is.
kit::Check StockEditor::onTab(const FieldCheck& check)
{
    if (!check)
        return {};
    const QString& f = check->field;
    const int tab = f == kCost || f == kPrice ? PriceTab : (f == kDept || f == kMode ? -1 : ItemTab);
    return refusal(check->message, f, tab);
}

kit::Check StockEditor::checkCode()
{
    return onTab(ItemRules::checkCode(m_dm.DBConnect(), item().field(kCode).asString()));
}

kit::Check StockEditor::checkFields()
{
    Dataset& q = item();
    return onTab(ItemRules::checkFields(q.field(kDesc).asString(), q.field(kDept).asString(),
                                        q.field(kMode).asString()));
}

// The cost price must be given and be a number; below the recipe's cost it
// needs a confirmation, and a No sends the user to it without a message.
kit::Check StockEditor::checkCost()
{
    const QVariant cost = item().field(kCost).value();
    if (kit::Check refused = onTab(ItemRules::checkCost(cost)))
        return refused;
    const double value = cost.toString().trimmed().toDouble();
    if (m_recipeTotal != 0 && ItemRules::belowInCents(value, m_recipeTotal) &&
        !m_notifier.ask(QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?")))
        return refusal({}, kCost, PriceTab);
    return {};
}

kit::Check StockEditor::checkPrice()
{
    return onTab(ItemRules::checkPrice(item().field(kPrice).value()));
}

// StockSaveClick: the checks in their order; the first refusal ends the save.
bool StockEditor::save()
{
    m_saveFailed = true;
    Dataset& q = item();
    try {
        if (!q.isEditing())
            return false;
        kit::Check refused = m_adding ? checkCode() : kit::Check();
        if (!refused)
            refused = checkFields();
        if (!refused)
            refused = checkCost(); // may ask: only once everything before it passed
        if (!refused)
            refused = checkPrice();
        if (refused)
            return refuse(*refused);
        for (const char* f : {"StkLevel", "StkLowLevel"})
            if (q.field(QString::fromLatin1(f)).isNull())
                q.setValue(QString::fromLatin1(f), 0);
        if (!q.post())
            return false;
    } catch (const DbError&) {
        // The row keeps what was typed, and a save seen from Exit keeps the editor open.
        m_notifier.errorCloses(QStringLiteral("An error has occurred on save. Please retry"));
        return false;
    }
    m_saveFailed = false;
    m_focus.field.clear();
    m_focus.message.clear();
    m_notifier.infoCloses(QStringLiteral("Information saved"));
    finishSave();
    return true;
}

// After a save: an edited item goes back to the list; while adding, the next new item starts.
void StockEditor::finishSave()
{
    if (m_adding) {
        newItem();
        return;
    }
    m_instructions.close();
    item().close();
}

bool StockEditor::exitEditor()
{
    Dataset& q = item();
    if (TDM::UpdatesPending(q)) {
        if (m_notifier.ask(QStringLiteral("Changes not saved.  Save?"))) {
            save();
            if (m_saveFailed)
                return false;
        }
    }
    // A No, or the blank next item a save while adding started, is dropped.
    if (q.isEditing())
        q.cancel();
    m_instructions.close();
    m_adding = false;
    return true;
}
