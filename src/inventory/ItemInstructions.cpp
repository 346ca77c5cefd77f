/*
 * Keeps two lists for one item's kitchen instructions: the Popups rows linking the item to
 * instruction groups, and the ModHead groups not yet linked to it. openFor comes first, as it
 * points both lists at the database and records the code. Linking and unlinking write to Popups at
 * once and then reopen both lists, so a group moves from one list to the other straight away.
 */
#include "inventory/ItemInstructions.h"

#include "data/Notifier.h"
#include "data/TDM.h"

ItemInstructions::ItemInstructions(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

void ItemInstructions::openFor(const QString& code)
{
    m_code = code;
    m_links.setDatabase(&m_dm.DBConnect());
    m_available.setDatabase(&m_dm.DBConnect());
    reloadLinks();
    ResetPopChoice();
}

void ItemInstructions::reloadLinks()
{
    // A new item has no code, so its list is the Popups rows whose PopStock is null rather than a
    // match on an empty code.
    if (m_code.isEmpty()) {
        m_links.setSql(QStringLiteral("Select * from Popups where PopStock is Null"));
        m_links.open();
        return;
    }
    m_links.setSql(QStringLiteral("Select * from Popups where PopStock = :code"));
    m_links.open({{QStringLiteral("code"), m_code}});
}

void ItemInstructions::ResetPopChoice()
{
    // A group counts as linked when a Popups row names it (PopModifiers = ModName) for this item;
    // the match is by name, not by ModID.
    m_available.setSql(QStringLiteral("Select * from ModHead M where (Not Exists(Select * from Popups where "
                                      "PopModifiers = M.ModName and PopStock = :code))"));
    m_available.open({{QStringLiteral("code"), m_code}});
}

bool ItemInstructions::linkCurrent(const QString& code)
{
    // Nothing to link when the available list is closed or empty; the group linked is that list's
    // current row.
    if (!m_available.isOpen() || m_available.isEmpty())
        return false;
    return linkGroup(code, m_available.field(QStringLiteral("ModID")).asInt(),
                     m_available.field(QStringLiteral("ModName")).asString());
}

bool ItemInstructions::linkGroup(const QString& code, int groupId, const QString& groupName)
{
    // Without a code the link would belong to no item.
    if (code.isEmpty())
        return false;
    // The code is kept so the reloads below show the links of the code just given, e.g. a new item
    // opened with an empty code whose code was typed afterwards.
    m_code = code;
    m_dm.DBConnect().exec(
        QStringLiteral("insert into Popups (PopStock, PopModifiers, PopHead) values (:code, :name, :head)"),
        {{QStringLiteral("code"), code},
         {QStringLiteral("name"), groupName},
         {QStringLiteral("head"), groupId}});
    reloadLinks();
    ResetPopChoice();
    return true;
}

bool ItemInstructions::unlink(int row)
{
    if (!m_links.isOpen() || row < 0 || row >= m_links.recordCount())
        return false;
    // The row is made current so its PopStock and PopModifiers can be read for the delete.
    m_links.moveTo(row);
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    // Deletes by item and group name, so every link of that group to the item goes, a repeated
    // link included.
    m_dm.DBConnect().exec(
        QStringLiteral("Delete from Popups where PopStock = :code and PopModifiers = :name"),
        {{QStringLiteral("code"), m_links.field(QStringLiteral("PopStock")).asString()},
         {QStringLiteral("name"), m_links.field(QStringLiteral("PopModifiers")).asString()}});
    ResetPopChoice();
    reloadLinks();
    return true;
}

void ItemInstructions::close()
{
    m_links.close();
    m_available.close();
}
