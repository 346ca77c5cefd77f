#pragma once

#include "data/Dataset.h"

#include <functional>

class Notifier;
class TDM;

// The item editor's "Kitchen Instructions" tab: the instruction groups linked
// to the item ("Selected Modifier List") and the groups not yet linked
// ("Available Modifiers"). Links are written at once, apart from the item's Save.
class ItemInstructions {
public:
    ItemInstructions(TDM& dm, Notifier& notifier);

    // Loads the links of an item; an empty code (a new item) lists none.
    void openFor(const QString& code);
    // ResetPopChoice: the groups not linked to the item.
    void ResetPopChoice();
    // Links the current group of the available list to the item as its code now stands.
    bool linkCurrent(const QString& code);
    bool linkGroup(const QString& code, int groupId, const QString& groupName);
    // Asks, then removes the link in that row of the item's list.
    bool unlink(int row);
    void close();

    Dataset& links() { return m_links; }
    Dataset& available() { return m_available; }
    const QString& code() const { return m_code; }

private:
    void reloadLinks();

    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_links;
    Dataset m_available;
    QString m_code;
};
