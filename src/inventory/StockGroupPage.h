#pragma once

#include "inventory/StockGroups.h"
#include "ui/Page.h"

class QLineEdit;
class QPushButton;
namespace kit {
class DataGrid;
class SearchTimer;
} // namespace kit

// The "StockGroup" page (combos and groupings): masters, their linked items
// and the items that can be dropped onto them.
class StockGroupPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("StockGroup");
    // Opened from the "Stock" page's "Combos": Exit goes back to that page.
    static inline const QString kFromList = QStringLiteral("fromList");

    explicit StockGroupPage(PageContext& ctx, QWidget* parent = nullptr);

    // ComboGroupsClick: false when refused (no items); show the page only on true.
    bool open(bool fromStockList);
    // Opened from the menu: Exit returns to the home page.
    bool tryEnter() override { return open(false); }
    bool openFor(const PageRequest& request) override { return open(request.action == kFromList); }
    void leave() override;

    StockGroups& logic() { return m_logic; }
    kit::DataGrid* mastersGrid() const { return m_masters; }
    kit::DataGrid* linksGrid() const { return m_links; }
    kit::DataGrid* availableGrid() const { return m_available; }
    QLineEdit* searchBox() const { return m_search; }
    kit::SearchTimer* searchTimer() const { return m_timer; }

private:
    PageContext& m_ctx;
    StockGroups m_logic;
    kit::DataGrid *m_masters, *m_links, *m_available;
    QLineEdit* m_search;
    kit::SearchTimer* m_timer;
    QPushButton* m_exit;
};
