#pragma once

#include "data/Dataset.h"
#include "ui/kit/LikeSearch.h"
#include "ui/kit/PageTransaction.h"

class Notifier;
class TDM;

// The recipe page ("Bill of Materials"): the items that can have a recipe,
// the raw materials of the current item's recipe, and the raw materials that
// can still be dropped onto it. Recipe changes stay in the page until Save
// writes them in one short transaction; Exit drops them.
class Recipes {
public:
    Recipes(TDM& dm, Notifier& notifier);

    // ExecRmSetup: refused when no item can have a recipe.
    bool open();
    Dataset& items() { return m_items; }
    Dataset& lines() { return m_lines; }
    Dataset& materials() { return m_materials; }
    QString itemCode() const;

    // cxGridDBTableView12FocusedRecordChanged: the current item's lines and
    // the materials still available to it.
    void itemChanged();
    // RmTimerTimer: the raw-material list's statement for a search text.
    Statement buildMaterials(const QString& text) const;
    void searchMaterials(const QString& text);
    void ResetRMChoice() { searchMaterials(m_searchText); }
    const Statement& lastMaterials() const { return m_lastMaterials; }

    // grdRMCompsDragDrop with the raw-material list's current row.
    bool dropCurrentMaterial();
    bool addMaterial(const QString& code);
    // grdRMCompsDelPropertiesButtonClick.
    bool deleteLine(int row);
    // btnRMSaveClick: true when the page is left (saved, or changes dropped).
    bool save();
    // btnRMExitClick: true when the page is left.
    bool exit();
    bool hasChanges() const { return m_tx.hasChanges(); }
    void close();

    // The data module's rule before every post of a recipe line.
    static void computeLineCost(Dataset& line);

private:
    bool inRecipe(const QString& code) const;
    void showCurrentLines();

    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_items;
    Dataset m_lines;
    Dataset m_materials;
    kit::PageTransaction m_tx{{&m_lines}};
    QString m_searchText;
    Statement m_lastMaterials;
};
