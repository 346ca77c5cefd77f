/*
 * Sets up the adjustment page on the shared frame: two typed columns over QuantityAdjust's
 * dataset, each with its own editor. Save is routed to QuantityAdjust::save under the run's user
 * name.
 */
#include "stock/StockAdjustPage.h"

#include "stock/DirectionDelegate.h"
#include "stock/StockColumns.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/RunValues.h"

StockAdjustPage::StockAdjustPage(PageContext& ctx, QWidget* parent)
    : ItemGridPage(QStringLiteral("StockAdjust"), QStringLiteral("Stock Information"),
                   QStringLiteral("Adjust the stock levels and log the changes"), parent),
      m_ctx(ctx), m_logic(ctx.dm, ctx.notifier)
{
    showItems(m_logic.items(),
              {{QStringLiteral("StkCount"), QStringLiteral("Adjust by"), true, stockColumns::quantity,
                Qt::AlignRight | Qt::AlignVCenter},
               {QStringLiteral("StkAdj"), QStringLiteral("+/-"), true, {}, Qt::AlignCenter}});
    // The amount's editor is given 0 to 9999999.99, the magnitude limit CountImport also uses; the
    // sign comes from the "+/-" column.
    grid()->setItemDelegateForColumn(stockColumns::kFirstTyped,
                                     new kit::SpinDelegate(0, 9999999.99, 1, 2, grid()));
    grid()->setItemDelegateForColumn(stockColumns::kFirstTyped + 1, new DirectionDelegate(grid()));
}

// btnApplyAdjClick
bool StockAdjustPage::saveItems()
{
    return m_logic.save(m_ctx.run.userName);
}
