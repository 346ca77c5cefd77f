/*
 * Declares the two kitchen-instruction pages, each holding its logic object by value and holding
 * its grids as child widgets made in the constructor.
 */
#pragma once

#include "inventory/Modifiers.h"
#include "ui/Page.h"

namespace kit {
class DataGrid;
}

// The "Modifiers" page: kitchen-instruction groups and their instructions.
class ModifiersPage : public Page {
    Q_OBJECT
public:
    explicit ModifiersPage(PageContext& ctx, QWidget* parent = nullptr);
    // forItems1Click.
    void enter() override;
    // Closes the lists only if they are still open.
    void leave() override;

    Modifiers& logic() { return m_logic; }
    kit::DataGrid* groupsGrid() const { return m_groups; }
    kit::DataGrid* instructionsGrid() const { return m_instructions; }

private:
    Modifiers m_logic;
    // Both grids are created and parented to the page in its constructor and stay for the page's
    // lifetime.
    kit::DataGrid *m_groups, *m_instructions;
};

// The "Global Instructions" page.
class GlobalInstructionsPage : public Page {
    Q_OBJECT
public:
    explicit GlobalInstructionsPage(PageContext& ctx, QWidget* parent = nullptr);
    // Global1Click.
    void enter() override;
    void leave() override;

    GlobalInstructions& logic() { return m_logic; }
    kit::DataGrid* grid() const { return m_grid; }

private:
    GlobalInstructions m_logic;
    kit::DataGrid* m_grid;
};
