#pragma once

#include "inventory/PriceUpdates.h"
#include "ui/Page.h"

class GroupedRowsModel;
class QCheckBox;
class QLineEdit;
class RowGroups;
namespace kit {
class DataGrid;
class SearchTimer;
} // namespace kit

// The "Stock Price" page (quick edit): two grids side by side over the same
// item rows, the description, department and cost on the left, the prices
// and print routing on the right, scrolled, moved, grouped by department,
// expanded and collapsed together.
class StockPricePage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Stock Price");

    explicit StockPricePage(PageContext& ctx, QWidget* parent = nullptr);

    void enter() override; // UpdatePrice1Click
    void leave() override;

    PriceUpdates& logic() { return m_logic; }
    kit::DataGrid* leftGrid() const { return m_left; }
    kit::DataGrid* rightGrid() const { return m_right; }
    QLineEdit* searchBox() const { return m_search; }
    QCheckBox* groupBox() const { return m_group; }
    RowGroups* groups() const { return m_groups; }
    kit::SearchTimer* searchTimer() const { return m_timer; }

protected:
    // The wheel over either grid does nothing, so the two never drift apart.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRightColumns(const QStringList& hints);
    void keepInStep();
    void groupInStep();
    void spanGroupLines(kit::DataGrid* grid);

    PageContext& m_ctx;
    PriceUpdates m_logic;
    kit::DataGrid *m_left, *m_right;
    QLineEdit* m_search;
    QCheckBox* m_group;
    RowGroups* m_groups;
    kit::SearchTimer* m_timer;
};
