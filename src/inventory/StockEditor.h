#pragma once

#include "inventory/ItemInstructions.h"

#include <QStringList>

class Dataset;
class Notifier;
class TDM;

// The item editor ("EditStockPage"): a new item or the list's current item,
// edited in place in the data module's item query, with its recipe lines
// (read-only here), its linked items and its kitchen-instruction links.
class StockEditor {
public:
    // The fields a refused save puts the focus on, and the editor's tabs.
    enum class Focus { None, Code, Description, Department, Mode, Cost, Price };
    enum Tab { ItemTab = 0, PriceTab = 1, InstructionsTab = 2, RecipeTab = 3 };

    StockEditor(TDM& dm, Notifier& notifier);

    // StockNewClick: refused without departments.
    bool newItem();
    // StockEditClick on the item query's current row; nothing without the right.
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
    Focus focus() const { return m_focus; }
    int tab() const { return m_tab; }
    const QStringList& departments() const { return m_departments; }

    Dataset& item();
    Dataset& recipeLines();
    ItemInstructions& instructions() { return m_instructions; }

    static bool reservedCode(const QString& code);

private:
    bool loadDepartments();
    void openDetails(const QString& code);
    bool refuse(const QString& message, Focus focus, int tab);
    bool checkCode();
    bool checkFields();
    bool checkCost();
    void finishSave();

    TDM& m_dm;
    Notifier& m_notifier;
    ItemInstructions m_instructions;
    QStringList m_departments;
    bool m_adding = false;
    bool m_saveFailed = false;
    bool m_modeLocked = false;
    double m_recipeTotal = 0;
    Focus m_focus = Focus::None;
    int m_tab = ItemTab;
};
