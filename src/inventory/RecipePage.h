#pragma once

#include "inventory/Recipes.h"
#include "ui/Page.h"

class QLineEdit;
class QPushButton;
namespace kit {
class DataGrid;
class SearchTimer;
} // namespace kit

// The "RM Compose" page ("Bill of Materials"): items, the current item's
// recipe lines, and the raw materials to drag onto them.
class RecipePage : public Page {
    Q_OBJECT
public:
    explicit RecipePage(PageContext& ctx, QWidget* parent = nullptr);

    bool tryEnter() override;
    void leave() override;

    Recipes& logic() { return m_logic; }
    kit::DataGrid* itemsGrid() const { return m_items; }
    kit::DataGrid* linesGrid() const { return m_lines; }
    kit::DataGrid* materialsGrid() const { return m_materials; }
    QLineEdit* searchBox() const { return m_search; }
    kit::SearchTimer* searchTimer() const { return m_timer; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }

private:
    void buildLayout();

    Recipes m_logic;
    kit::DataGrid *m_items, *m_lines, *m_materials;
    QLineEdit* m_search;
    kit::SearchTimer* m_timer;
    QPushButton *m_save, *m_exit;
};
