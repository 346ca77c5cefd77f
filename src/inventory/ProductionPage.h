/*
 * Declares the production page, which owns the Production logic and the grid and buttons that
 * drive it.
 */
#pragma once

#include "inventory/Production.h"
#include "ui/Page.h"

class QPushButton;
namespace kit {
class DataGrid;
}

// The "RM Production" page ("Inventory Production").
class ProductionPage : public Page {
    Q_OBJECT
public:
    explicit ProductionPage(PageContext& ctx, QWidget* parent = nullptr);

    // Returns false when there is no item with a recipe, so the page is not shown.
    bool tryEnter() override;
    void leave() override;

    Production& logic() { return m_logic; }
    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }

private:
    Production m_logic;
    kit::DataGrid* m_grid;
    QPushButton *m_save, *m_exit;
};
