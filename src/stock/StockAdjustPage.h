#pragma once

#include "stock/ItemGridPage.h"
#include "stock/QuantityAdjust.h"

// The "StockAdjust" page ("Quantity Adjustment"): the item list with
// "Adjust by" and "+/-".
class StockAdjustPage : public ItemGridPage {
    Q_OBJECT
public:
    explicit StockAdjustPage(PageContext& ctx, QWidget* parent = nullptr);

    QuantityAdjust& logic() { return m_logic; }

protected:
    // QtyAdjustClick
    bool openItems() override { return m_logic.open(); }
    bool saveItems() override;
    void closeItems() override { m_logic.close(); }

private:
    PageContext& m_ctx;
    QuantityAdjust m_logic;
};
