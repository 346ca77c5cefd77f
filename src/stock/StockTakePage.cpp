/*
 * Builds the Stock Take page on ItemGridPage: the item grid with an extra Count column over
 * StkCount and a spin editor on it, plus the captured-by label and the counted-by and name fields
 * above the grid. openItems and saveItems are the base page's hooks and pass through to StockTake.
 * openItems also resets the fields. saveItems focuses the field of a failed check, which it finds
 * by the object names set here.
 */
#include "stock/StockTakePage.h"

#include "stock/StockColumns.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/RunValues.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

StockTakePage::StockTakePage(PageContext& ctx, QWidget* parent)
    : ItemGridPage(QStringLiteral("Stock Take"), QStringLiteral("Stock Count Information"),
                   QStringLiteral("Capture Actual stock levels obtained from a Stock Take"), parent),
      m_ctx(ctx), m_logic(ctx.dm, ctx.notifier)
{
    showItems(m_logic.items(), {{QStringLiteral("StkCount"), QStringLiteral("Count"), true,
                                 stockColumns::quantity, Qt::AlignRight | Qt::AlignVCenter}});
    // The editor's range is -9999999.99 to 9999999.99, so a negative count can be typed.
    grid()->setItemDelegateForColumn(stockColumns::kFirstTyped,
                                     new kit::SpinDelegate(-9999999.99, 9999999.99, 1, 2, grid()));
    addAboveGrid(buildFields());
}

QWidget* StockTakePage::buildFields()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    m_capturedBy = new QLabel(box);
    m_capturedBy->setObjectName(QStringLiteral("CapturedBy"));
    m_countedBy = new QLineEdit(box);
    // The object name must equal StockTake::kCountedBy so focusRefusal can find this field; the
    // same holds for kCountName below.
    m_countedBy->setObjectName(StockTake::kCountedBy);
    // The field allows 20 characters, but StockCountService stores who counted at kPersonWidth 15.
    // A 20-character name is therefore stored as its first 15.
    m_countedBy->setMaxLength(20);
    m_name = new QLineEdit(box);
    m_name->setObjectName(StockTake::kCountName);
    // 20 matches StockCountService::kNameWidth, so a name typed here is never cut when stored.
    m_name->setMaxLength(20);
    form->addRow(QStringLiteral("Captured by:"), m_capturedBy);
    form->addRow(QStringLiteral("Counted by:"), m_countedBy);
    form->addRow(QStringLiteral("Stock Count Name:"), m_name);
    return box;
}

// CaptureNew1Click
bool StockTakePage::openItems()
{
    if (!m_logic.open())
        return false;
    // The logged-in user is shown here and passed to save separately, not read back from this
    // label.
    m_capturedBy->setText(m_ctx.run.userName);
    // Both fields start blank on each new count, like the working counts open has just cleared.
    m_countedBy->clear();
    m_name->clear();
    return true;
}

// cxButton9Click
bool StockTakePage::saveItems()
{
    if (m_logic.save(m_ctx.run.userName, m_countedBy->text(), m_name->text()))
        return true;
    // An empty refusal here means the edit could not be posted or the user declined the
    // confirmation, so no field is focused.
    if (m_logic.refusal())
        kit::focusRefusal(*m_logic.refusal(), this);
    return false;
}
