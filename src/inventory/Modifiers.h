#pragma once

#include "data/Dataset.h"

class Notifier;
class TDM;

// The "Modifiers" page: kitchen-instruction groups and the instructions of
// the selected group, both edited in place and written row by row.
class Modifiers {
public:
    Modifiers(TDM& dm, Notifier& notifier);

    // forItems1Click: opens the groups (and so the first group's instructions)
    // and puts both lists into edit.
    void open();
    // Loads the selected group's instructions; an empty group starts a blank row.
    void loadInstructions();
    // Asks, then deletes the group and its instructions (item links stay).
    bool deleteGroup(int row);
    // Asks, then deletes the instruction.
    bool deleteInstruction(int row);
    // deptCloseClick: posts what is typed and closes both lists.
    void exit();

    Dataset& groups() { return m_groups; }
    Dataset& instructions() { return m_instructions; }
    int currentGroupId();

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_groups;
    Dataset m_instructions;
};

// The "Global Instructions" page: instructions offered for every item.
class GlobalInstructions {
public:
    GlobalInstructions(TDM& dm, Notifier& notifier);
    // Global1Click: opens the list and puts it into edit.
    void open();
    bool deleteRow(int row);
    void exit();
    Dataset& instructions();

private:
    TDM& m_dm;
    Notifier& m_notifier;
};
