#pragma once

#include "data/Dataset.h"
#include "ui/kit/LikeSearch.h"

class Notifier;
class TDM;

// The "StockGroup" page (combos and groupings): master items, the items
// linked to the current master with their quantities, and the items that can
// still be linked. A master with links is in invoice mode "Lookup".
class StockGroups {
public:
    // Where CheckStkMode applies: on the combos page, not on the recipe pages.
    enum class ChoiceMode { Combos, Recipes };

    StockGroups(TDM& dm, Notifier& notifier);

    // ComboGroupsClick. Refused with no items at all.
    bool open(bool fromStockList);
    bool openedFromStockList() const { return m_fromStockList; }
    void setChoiceMode(ChoiceMode m) { m_mode = m; }

    // GridStkMastFocusedRecordChanged: the current master's links and available items.
    void masterChanged();
    // The available-items statement for a search text (StkGrpTimerTimer).
    Statement buildAvailable(const QString& text) const;
    void searchAvailable(const QString& text);
    // ResetStkChoice: the available list again with the last search text.
    void ResetStkChoice() { searchAvailable(m_searchText); }

    // StkSlvGridDragDrop with the available list's current row.
    bool dropCurrentAvailable();
    bool linkItem(const QString& code);
    // StkSlvGrdDelPropertiesButtonClick.
    bool deleteLink(int row);
    void CheckStkMode();
    void close();

    Dataset& masters() { return m_masters; }
    Dataset& links() { return m_links; }
    Dataset& available() { return m_available; }
    QString masterCode() const;
    const Statement& lastAvailable() const { return m_lastAvailable; }

private:
    void reloadLinks();

    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_masters;
    Dataset m_links;
    Dataset m_available;
    ChoiceMode m_mode = ChoiceMode::Combos;
    bool m_fromStockList = false;
    QString m_searchText;
    QHash<QString, QString> m_descriptions; // link code -> item description
    Statement m_lastAvailable;
};
