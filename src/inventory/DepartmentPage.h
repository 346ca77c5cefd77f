/*
 * Declares the department page: the grid and buttons built in its constructor, the Departments
 * logic it forwards to, and accessors that hand these to callers.
 */
#pragma once

#include "inventory/Departments.h"
#include "ui/Page.h"

class QPushButton;
namespace kit {
class DataGrid;
}

// The "Department" page: the department names in an editable grid.
class DepartmentPage : public Page {
    Q_OBJECT
public:
    explicit DepartmentPage(PageContext& ctx, QWidget* parent = nullptr);

    // DepartmentSetup1Click.
    void enter() override;
    void leave() override;

    Departments& logic() { return m_logic; }
    kit::DataGrid* grid() const { return m_grid; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* undoButton() const { return m_undo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editCurrent();

    // Held by reference, so the context must outlive the page.
    PageContext& m_ctx;
    Departments m_logic;
    kit::DataGrid* m_grid;
    QPushButton *m_add, *m_undo, *m_exit;
};
