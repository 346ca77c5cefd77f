/*
 * Edits instruction groups (ModHead) with the instructions of the current group (ModDets), and
 * apart from them the general instructions (GenInstruct). Each list is kept in edit for the grids.
 * Moving to or adding a group reloads its instructions, posting typed changes first; an
 * instruction's post first posts a group still being inserted, so the instruction can carry its
 * ModID. Deletes ask, remove the rows by SQL and reload. exit posts what is pending before
 * closing.
 */
#include "inventory/Modifiers.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "inventory/OpenQuery.h"

namespace {
const QString kModId = QStringLiteral("ModID");
const QString kDelete = QStringLiteral("Are you sure you want to delete this record?");

// Puts a list into edit at once, as the grids expect: a blank row on an empty list.
void startEdit(Dataset& ds)
{
    // An empty list gets an appended row; otherwise the current row goes into edit.
    if (ds.isEmpty())
        ds.append();
    else
        ds.edit();
}
} // namespace

Modifiers::Modifiers(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier)
{
    // Every move in the groups list reloads the instructions for the group now current.
    m_groups.afterScroll = [this](Dataset&) { loadInstructions(); };
    // A new group shows no instructions yet: a blank row to start with.
    m_groups.afterInsert = [this](Dataset&) { loadInstructions(); };
    // New instructions start with ModAmt 0.
    m_instructions.onNewRecord = [](Dataset& ds) { ds.setValue(QStringLiteral("ModAmt"), 0); };
    m_instructions.beforePost = [this](Dataset& ds) {
        // A group still being typed is written first, so that its instructions have its number.
        if (m_groups.state() == Dataset::State::Insert && !m_groups.post())
            return false;
        // Set on each post from the group current at that moment, so the instruction is stored
        // under that group.
        ds.setValue(QStringLiteral("ModHead"), currentGroupId());
        return true;
    };
}

int Modifiers::currentGroupId()
{
    Dataset& g = groups();
    // 0 when the groups list is closed or empty.
    return g.isOpen() && !g.isEmpty() ? g.field(kModId).asInt() : 0;
}

void Modifiers::open()
{
    Dataset& g = groups();
    openQuery(m_dm, g, QStringLiteral("Select * from ModHead")); // its first row loads the instructions
    // An empty result moves to no row, so the instructions are loaded here.
    if (g.isEmpty())
        loadInstructions();
    startEdit(g);
}

void Modifiers::loadInstructions()
{
    Dataset& d = instructions();
    // What was typed into the list of the group left behind is kept.
    if (TDM::UpdatesPending(d))
        d.post();
    // A group being inserted has no ModID yet; head 0 is used for it.
    const bool newGroup = groups().state() == Dataset::State::Insert;
    openQuery(m_dm, d, QStringLiteral("Select * from ModDets where ModHead = :head"),
              {{QStringLiteral("head"), newGroup ? 0 : currentGroupId()}});
    startEdit(d);
}

bool Modifiers::deleteGroup(int row)
{
    Dataset& g = groups();
    if (!g.isOpen() || row < 0 || row >= g.recordCount())
        return false;
    if (!m_notifier.ask(QStringLiteral("Instructions in this group will also be deleted.\r\r") + kDelete))
        return false;
    // The row being inserted is only cancelled; nothing is on file for it.
    if (g.state() == Dataset::State::Insert && row == g.recNo()) {
        g.cancel();
    } else {
        // Pending edits to the current row are dropped before moving to the row to delete.
        if (g.isEditing())
            g.cancel();
        g.moveTo(row);
        const Params p{{QStringLiteral("id"), g.field(kModId).asInt()}};
        Database& db = m_dm.DBConnect();
        // Instructions go before their group, both by the group's ModID.
        db.exec(QStringLiteral("Delete from ModDets where ModHead = :id"), p);
        db.exec(QStringLiteral("Delete from ModHead where ModId = :id"), p);
    }
    // Pending instruction edits are cancelled so that loadInstructions does not post them for a
    // deleted group.
    instructions().cancel();
    g.refresh();
    loadInstructions();
    return true;
}

bool Modifiers::deleteInstruction(int row)
{
    Dataset& d = instructions();
    if (!d.isOpen() || row < 0 || row >= d.recordCount())
        return false;
    if (!m_notifier.ask(kDelete))
        return false;
    // A row still being inserted is only cancelled; an edit elsewhere is dropped before moving.
    if (d.state() == Dataset::State::Insert && row == d.recNo()) {
        d.cancel();
    } else {
        if (d.isEditing())
            d.cancel();
        d.moveTo(row);
        // Removed by its own ModDId, then the group's list is read again.
        m_dm.DBConnect().exec(QStringLiteral("Delete from ModDets where ModDId = :id"),
                              {{QStringLiteral("id"), d.field(QStringLiteral("ModDId")).asInt()}});
    }
    loadInstructions();
    return true;
}

void Modifiers::exit()
{
    Dataset& g = groups();
    Dataset& d = instructions();
    // Groups are posted before instructions, then both are closed, instructions first.
    if (TDM::UpdatesPending(g))
        g.post();
    if (TDM::UpdatesPending(d))
        d.post();
    d.close();
    g.close();
}

// ---- GlobalInstructions ---------------------------------------------------------

GlobalInstructions::GlobalInstructions(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

Dataset& GlobalInstructions::instructions()
{
    // The list lives on the TDM, so its state is shared with anything else using qGenInstr.
    return m_dm.qGenInstr;
}

void GlobalInstructions::open()
{
    Dataset& q = instructions();
    q.setSql(QStringLiteral("select * from GenInstruct"));
    q.open();
    startEdit(q);
}

bool GlobalInstructions::deleteRow(int row)
{
    Dataset& q = instructions();
    if (!q.isOpen() || row < 0 || row >= q.recordCount())
        return false;
    if (!m_notifier.ask(kDelete))
        return false;
    // An edit is dropped; an inserted row stays current so that remove drops it.
    if (q.state() == Dataset::State::Edit)
        q.cancel();
    // Moves only when the row to delete is not the one being inserted.
    if (!(q.state() == Dataset::State::Insert && row == q.recNo()))
        q.moveTo(row);
    q.remove(); // a row not yet written is only dropped
    // Reread after the delete, then back into edit for the grid.
    q.refresh();
    startEdit(q);
    return true;
}

void GlobalInstructions::exit()
{
    Dataset& q = instructions();
    // Typed changes are posted before the list closes.
    if (TDM::UpdatesPending(q))
        q.post();
    q.close();
}
