#include "inventory/StockEditor.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "inventory/ItemQueries.h"
#include "inventory/OpenQuery.h"

#include <cmath>

namespace {
// The columns the editor's checks send the focus to; the widget names each
// control after the column it edits.
const QString kCode = QStringLiteral("StkCode");
const QString kDesc = QStringLiteral("StkDesc");
const QString kDept = QStringLiteral("StkDept");
const QString kMode = QStringLiteral("StkMode");
const QString kCost = QStringLiteral("StkCost");
const QString kPrice = QStringLiteral("StkPrice1");

// Money compared in whole cents, so that 12.50 equals the 12.50 a sum gives.
qint64 cents(double v)
{
    return std::llround(v * 100.0);
}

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
    return code == QLatin1String("9999999999") || code == QLatin1String("9999999998") ||
           code == QLatin1String("9999999997");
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
    m_recipeTotal =
        code.isEmpty()
            ? 0.0
            : Values::toDouble(db.scalar(
                  QStringLiteral("Select Sum(RmCost) as RmTot from RMComps where RmStock = :code"), p));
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
    q.setValue(QStringLiteral("StkMode"), QStringLiteral("Retail"));
    q.setValue(QStringLiteral("StkF1"), 1);
    q.setValue(QStringLiteral("StkT1"), 1);
    q.setValue(QStringLiteral("StkCost"), 0);
    q.setValue(QStringLiteral("StkRetail"), true);
    q.setValue(QStringLiteral("StkPrice1"), 0);
    q.setValue(QStringLiteral("StkVAT"), true);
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

kit::Check StockEditor::checkCode()
{
    const QString code = item().field(kCode).asString();
    if (code.trimmed().isEmpty())
        return refusal(QStringLiteral("Please enter a PLU/Inventory Code"), kCode, ItemTab);
    if (code.startsWith(u'0'))
        return refusal(QStringLiteral("Inventory Code cannot being with a \"0\""), kCode, ItemTab);
    const QVariant onFile =
        m_dm.DBConnect().scalar(QStringLiteral("Select 1 from Stock where StkCode = :code limit 1"),
                                {{QStringLiteral("code"), code}});
    if (!onFile.isNull())
        return refusal(QStringLiteral("This Inventory Code is already on file"), kCode, ItemTab);
    if (reservedCode(code))
        return refusal(QStringLiteral("\"9999999999\", \"9999999998\" and \"9999999997\" are reserved codes"),
                       kCode, ItemTab);
    return {};
}

kit::Check StockEditor::checkFields()
{
    Dataset& q = item();
    if (q.field(kDesc).asString().trimmed().isEmpty())
        return refusal(QStringLiteral("Please enter a Description"), kDesc, ItemTab);
    if (q.field(kDept).asString().isEmpty())
        return refusal(QStringLiteral("Please select a Department "), kDept, -1);
    if (q.field(kMode).asString().isEmpty())
        return refusal(QStringLiteral("Please select a Invoice Mode"), kMode, -1);
    return {};
}

// The cost price must be given and be a number; below the recipe's cost it
// needs a confirmation, and a No sends the user to it without a message.
kit::Check StockEditor::checkCost()
{
    const QVariant cost = item().field(kCost).value();
    if (cost.isNull() || cost.toString().trimmed().isEmpty())
        return refusal(QStringLiteral("Please enter a Cost Price"), kCost, PriceTab);
    bool ok = false;
    const double value = cost.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid number").arg(cost.toString()));
    if (m_recipeTotal != 0 && cents(value) < cents(m_recipeTotal) &&
        !m_notifier.ask(QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?")))
        return refusal({}, kCost, PriceTab);
    return {};
}

kit::Check StockEditor::checkPrice()
{
    if (item().field(kPrice).asString().trimmed().isEmpty())
        return refusal(QStringLiteral("Please enter a Retail Price"), kPrice, PriceTab);
    return {};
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
