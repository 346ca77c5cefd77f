#include "inventory/StockEditor.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

#include <cmath>

namespace {
const QString kCode = QStringLiteral("StkCode");

// Money compared in whole cents, so that 12.50 equals the 12.50 a sum gives.
qint64 cents(double v)
{
    return std::llround(v * 100.0);
}
} // namespace

StockEditor::StockEditor(TDM& dm, Notifier& notifier)
    : m_dm(dm), m_notifier(notifier), m_instructions(dm, notifier)
{
}

Dataset& StockEditor::item()
{
    return m_dm.qStock;
}
Dataset& StockEditor::recipeLines()
{
    return m_dm.qRMComp;
}

bool StockEditor::reservedCode(const QString& code)
{
    return code == QLatin1String("9999999999") || code == QLatin1String("9999999998") ||
           code == QLatin1String("9999999997");
}

bool StockEditor::loadDepartments()
{
    Dataset& d = m_dm.qDept;
    d.setSql(QStringLiteral("select * from Dept order by DeptName"));
    d.open();
    m_departments.clear();
    for (d.first(); !d.eof(); d.next())
        m_departments << d.field(QStringLiteral("DeptName")).asString();
    d.first();
    return !d.isEmpty();
}

// Recipe lines, linked items and instruction links of the item with that code.
void StockEditor::openDetails(const QString& code)
{
    Database& db = m_dm.DBConnect();
    const Params p{{QStringLiteral("code"), code}};
    m_dm.qRMComp.setSql(QStringLiteral("Select * from RMComps where RmStock = :code"));
    m_dm.qRMComp.open(p);
    m_dm.qStkSlave.setSql(QStringLiteral("Select * from StockSlave where StkSlvMaster = :code"));
    m_dm.qStkSlave.open(p);
    m_recipeTotal =
        code.isEmpty()
            ? 0.0
            : Values::toDouble(db.scalar(
                  QStringLiteral("Select Sum(RmCost) as RmTot from RMComps where RmStock = :code"), p));
    m_modeLocked = !m_dm.qStkSlave.isEmpty();
    m_instructions.openFor(code);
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
    if (!q.isOpen()) {
        q.setSql(QStringLiteral("Select * from Stock where 1 = 0"));
        q.open();
    }
    q.append();
    openDetails(QString());
    m_modeLocked = false;
    q.setValue(QStringLiteral("StkMode"), QStringLiteral("Retail"));
    q.setValue(QStringLiteral("StkF1"), 1);
    q.setValue(QStringLiteral("StkT1"), 1);
    q.setValue(QStringLiteral("StkCost"), 0);
    q.setValue(QStringLiteral("StkRetail"), true);
    q.setValue(QStringLiteral("StkPrice1"), 0);
    q.setValue(QStringLiteral("StkVAT"), true);
    m_recipeTotal = 0;
    m_adding = true;
    m_focus = Focus::Code;
    m_tab = ItemTab;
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
    m_focus = Focus::Description;
    m_tab = ItemTab;
    return true;
}

bool StockEditor::refuse(const QString& message, Focus focus, int tab)
{
    m_notifier.errorCloses(message);
    m_focus = focus;
    if (tab >= 0)
        m_tab = tab;
    return false;
}

bool StockEditor::checkCode()
{
    const QString code = item().field(kCode).asString();
    if (code.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a PLU/Inventory Code"), Focus::Code, ItemTab);
    if (code.startsWith(u'0'))
        return refuse(QStringLiteral("Inventory Code cannot being with a \"0\""), Focus::Code, ItemTab);
    const QVariant onFile =
        m_dm.DBConnect().scalar(QStringLiteral("Select 1 from Stock where StkCode = :code limit 1"),
                                {{QStringLiteral("code"), code}});
    if (!onFile.isNull())
        return refuse(QStringLiteral("This Inventory Code is already on file"), Focus::Code, ItemTab);
    if (reservedCode(code))
        return refuse(QStringLiteral("\"9999999999\", \"9999999998\" and \"9999999997\" are reserved codes"),
                      Focus::Code, ItemTab);
    return true;
}

bool StockEditor::checkFields()
{
    Dataset& q = item();
    if (q.field(QStringLiteral("StkDesc")).asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Description"), Focus::Description, ItemTab);
    if (q.field(QStringLiteral("StkDept")).asString().isEmpty())
        return refuse(QStringLiteral("Please select a Department "), Focus::Department, -1);
    if (q.field(QStringLiteral("StkMode")).asString().isEmpty())
        return refuse(QStringLiteral("Please select a Invoice Mode"), Focus::Mode, -1);
    return true;
}

// The cost price must be given and be a number; below the recipe's cost it needs a confirmation.
bool StockEditor::checkCost()
{
    Dataset& q = item();
    const QVariant cost = q.field(QStringLiteral("StkCost")).value();
    if (cost.isNull() || cost.toString().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Cost Price"), Focus::Cost, PriceTab);
    bool ok = false;
    const double value = cost.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid number").arg(cost.toString()));
    if (m_recipeTotal != 0 && cents(value) < cents(m_recipeTotal) &&
        !m_notifier.ask(QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?"))) {
        m_focus = Focus::Cost;
        m_tab = PriceTab;
        return false;
    }
    return true;
}

bool StockEditor::save()
{
    m_saveFailed = true;
    Dataset& q = item();
    try {
        if (!q.isEditing())
            return false;
        if (m_adding && !checkCode())
            return false;
        if (!checkFields() || !checkCost())
            return false;
        if (q.field(QStringLiteral("StkPrice1")).asString().trimmed().isEmpty())
            return refuse(QStringLiteral("Please enter a Retail Price"), Focus::Price, PriceTab);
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
    m_focus = Focus::None;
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
    m_dm.qDept.close();
    m_dm.qStkSlave.close();
    m_instructions.close();
    m_adding = false;
    return true;
}
