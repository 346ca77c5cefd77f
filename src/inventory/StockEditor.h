#pragma once

#include "data/FieldRefusal.h"
#include "inventory/ItemInstructions.h"
#include "ui/kit/Refusal.h"

#include <QStringList>

class ItemQueries;
class Notifier;
class TDM;

// The item editor ("EditStockPage"): a new item or the list's current item,
// edited in place in the inventory's item list, with its recipe lines
// (read-only here) and its kitchen-instruction links.
class StockEditor {
public:
    // The editor's tabs.
    enum Tab { ItemTab = 0, PriceTab = 1, InstructionsTab = 2, RecipeTab = 3 };

    StockEditor(TDM& dm, ItemQueries& items, Notifier& notifier);

    // StockNewClick: refused without departments.
    bool newItem();
    // StockEditClick on the item list's current row; nothing without the right.
    bool editItem(bool canEdit);
    // StockSaveClick. True when the item was saved; while adding, the next new item is then started.
    bool save();
    // StockCancelClick. True when the editor is left for the list.
    bool exitEditor();

    bool isAdding() const { return m_adding; }
    bool saveFailed() const { return m_saveFailed; }
    void clearSaveFailed() { m_saveFailed = false; }
    double recipeCostTotal() const { return m_recipeTotal; }
    // "Invoice Mode" is locked while the item has linked items.
    bool modeLocked() const { return m_modeLocked; }
    // Where the widget puts the user: the control to focus (named by the
    // column it edits, empty for none) and the tab to show; after a refused
    // save also its message.
    const kit::Refusal& focus() const { return m_focus; }
    const QString& focusField() const { return m_focus.field; }
    int tab() const { return m_focus.tab; }
    const QStringList& departments() const { return m_departments; }

    Dataset& item();
    Dataset& recipeLines() { return m_recipeLines; }
    ItemInstructions& instructions() { return m_instructions; }

    static bool reservedCode(const QString& code);

private:
    bool loadDepartments();
    void openDetails(const QString& code);
    void sendTo(const QString& field, int tab);
    bool refuse(const kit::Refusal& refusal);
    static kit::Check onTab(const FieldCheck& check);
    kit::Check checkCode();
    kit::Check checkFields();
    kit::Check checkCost();
    kit::Check checkPrice();
    void finishSave();

    TDM& m_dm;
    ItemQueries& m_items;
    Notifier& m_notifier;
    Dataset m_recipeLines;
    ItemInstructions m_instructions;
    QStringList m_departments;
    bool m_adding = false;
    bool m_saveFailed = false;
    bool m_modeLocked = false;
    double m_recipeTotal = 0;
    kit::Refusal m_focus{{}, {}, ItemTab};
};
