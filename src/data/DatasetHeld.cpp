// The held-changes mode of Dataset: edits kept in memory and written in one
// transaction when the page saves.
#include "data/DatasetHeld.h"

#include "data/Dataset.h"
#include "data/Values.h"

// ---- HeldChanges ---------------------------------------------------------------

int HeldChanges::posted(int tag, bool inserted, const QVariant& readKey, const QSet<int>& columns)
{
    // Any new posting makes the last write's stored values stale, so acceptWrittenChanges refuses
    // them until writeHeldChanges runs again.
    m_written.reset();
    const auto it = m_changes.find(tag);
    // A row that is already tagged keeps its tag, its inserted flag and the key it was first read
    // with, and only its columns accumulate: edits to columns {2} and then {5} give one update of
    // {2,5}.
    if (it != m_changes.end()) {
        it->second.columns.unite(columns);
        return tag;
    }
    // Tags start at 1, so a Row whose held is 0 is one not yet changed. Because tags only grow,
    // the map's order is the order in which rows were first changed.
    tag = ++m_lastTag;
    // An insert has no key to find it by, because it is written from its row.
    m_changes[tag] = {inserted, inserted ? QVariant() : readKey, columns};
    return tag;
}

void HeldChanges::removed(int tag, const QVariant& key)
{
    m_written.reset();
    const auto it = m_changes.find(tag);
    // An untagged row was never changed while held, so it is deleted by the key it has now.
    if (it == m_changes.end()) {
        m_deletes << key;
        return;
    }
    // A held insert is only forgotten, since nothing was written for it. A held update is deleted
    // by its read key, because the row's current key may have been edited.
    if (!it->second.inserted)
        m_deletes << it->second.key;
    m_changes.erase(it);
}

void HeldChanges::clear()
{
    m_changes.clear();
    m_deletes.clear();
    m_written.reset();
}

// ---- Dataset -------------------------------------------------------------------

void Dataset::holdChanges(bool on)
{
    // Asking for the mode already in force does nothing.
    if (on == isHoldingChanges())
        return;
    if (!on) {
        // Leaving the mode throws while unsaved changes exist, so they are never dropped silently.
        requireNothingHeld();
        m_held.reset();
        m_readRows.clear();
        return;
    }
    if (isEditing())
        throw DbError(
            QStringLiteral("Post or cancel the edit before holding the changes of %1").arg(m_table));
    // Updates and deletes find rows by key, so a named table without a key cannot hold changes. A
    // dataset with no table name passes this check.
    if (!m_table.isEmpty() && m_key.isEmpty())
        throw DbError(QStringLiteral("Changes to %1 cannot be held: it has no key column").arg(m_table));
    if (isPaged())
        throw DbError(QStringLiteral("A dataset reading by pages cannot hold its changes"));
    m_held = std::make_unique<HeldChanges>();
    // The rows as read are kept so that dropHeldChanges can go back to them.
    m_readRows = m_rows;
}

bool Dataset::hasHeldChanges() const
{
    return m_held && !m_held->isEmpty();
}

void Dataset::requireNothingHeld() const
{
    if (hasHeldChanges())
        throw DbError(
            QStringLiteral("The changes held for %1 are not saved: save or discard them first").arg(m_table));
}

// Rebuilt on each call, because inserting and removing rows shift the data-row indexes while tags
// stay put. Untagged rows (held 0) are left out.
QHash<int, int> Dataset::heldRows() const
{
    QHash<int, int> out;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[std::size_t(i)].held)
            out.insert(m_rows[std::size_t(i)].held, i);
    return out;
}

void Dataset::holdPosted(int dataRow)
{
    const bool inserted = m_state == State::Insert;
    if (!inserted && m_modified.isEmpty())
        return;
    // Even a change to no written column is recorded, so that the row keeps the key it was read with.
    Row& row = m_rows[std::size_t(dataRow)];
    // m_original has the values from before this edit, so a key changed in the edit is still found
    // by its old value. A row that is already tagged ignores this value.
    const QVariant readKey = inserted ? QVariant() : m_original.value(fieldIndex(m_key));
    row.held = m_held->posted(row.held, inserted, readKey, m_modified);
}

void Dataset::holdRemoved(int dataRow)
{
    m_held->removed(m_rows[std::size_t(dataRow)].held, cellValue(dataRow, fieldIndex(m_key)));
}

void Dataset::writeHeldChanges()
{
    if (!m_held)
        throw DbError(QStringLiteral("%1 does not hold its changes").arg(m_table));
    if (isEditing())
        throw DbError(QStringLiteral("Post or cancel the edit of %1 before saving").arg(m_table));
    // An empty written list lets acceptWrittenChanges run and simply clear.
    if (m_held->isEmpty()) {
        m_held->setWritten({});
        return;
    }
    if (!m_db || !m_db->inTransaction())
        throw DbError(
            QStringLiteral("The changes held for %1 are written inside a transaction").arg(m_table));
    // Taken before any statement runs, so each tag still names its row.
    const QHash<int, int> rows = heldRows();
    std::vector<HeldChanges::Stored> stored;
    // Deletes first, then updates, then inserts: a row deleted (or renamed) and
    // added again with the same unique code is written without a clash between them.
    for (const QVariant& key : m_held->deletes())
        deleteRow(key);
    for (const auto& [tag, change] : m_held->changes()) {
        if (change.inserted)
            continue;
        // An update that reports false still records its tag and key, with no stored values.
        const bool updated = updateRow(rows.value(tag), change.columns, change.key);
        stored.push_back(
            {tag, change.key, updated ? storedValues(change.key) : QList<QPair<int, QVariant>>()});
    }
    for (const auto& [tag, change] : m_held->changes()) {
        if (!change.inserted)
            continue;
        // The insert's key comes back from insertRow, and the values are re-read by it.
        const QVariant key = insertRow(rows.value(tag));
        stored.push_back({tag, key, storedValues(key)});
    }
    // Nothing in memory changes here. The held changes stay until acceptWrittenChanges, so a
    // failed transaction leaves them ready to be written again.
    m_held->setWritten(std::move(stored));
}

void Dataset::acceptWrittenChanges()
{
    const std::vector<HeldChanges::Stored>* written = m_held ? m_held->written() : nullptr;
    if (!written)
        throw DbError(
            QStringLiteral("The changes held for %1 were not written as they now stand").arg(m_table));
    const QHash<int, int> rows = heldRows();
    const int keyIndex = fieldIndex(m_key);
    QSet<int> changed;
    for (const HeldChanges::Stored& s : *written) {
        const int dataRow = rows.value(s.tag, -1);
        if (dataRow < 0)
            continue;
        // The stored values are copied into the row as the database now has them, and calcRow then
        // recomputes the row.
        QVector<QVariant>& values = materialise(dataRow);
        if (keyIndex >= 0 && !s.key.isNull())
            values[keyIndex] = Values::toInt(s.key);
        for (const auto& [f, v] : s.values)
            values[f] = v;
        calcRow(dataRow);
        changed.insert(dataRow);
    }
    // Every row becomes "as read" again: tags are reset to 0, the log is emptied and the snapshot
    // is taken anew.
    for (Row& row : m_rows)
        row.held = 0;
    m_held->clear();
    m_readRows = m_rows;
    // Visible record i maps to data row m_visible[i], so the signal is sent only for changed rows
    // that are shown.
    for (int i = 0; i < recordCount(); ++i)
        if (changed.contains(m_visible[std::size_t(i)]))
            Q_EMIT rowChanged(i);
}

void Dataset::dropHeldChanges()
{
    if (!m_held)
        return;
    // An open edit is cancelled even when nothing is held.
    if (isEditing())
        cancel();
    if (m_held->isEmpty())
        return;
    // The position and key are taken before the rows are replaced, because after that the current
    // row may be gone.
    const int keep = m_current;
    const QVariant key = currentKey();
    // Going back to the snapshot discards the held inserts, deletes and edits together.
    m_rows = m_readRows;
    m_held->clear();
    applyFilter();
    Q_EMIT reset();
    setCurrent(m_visible.empty() ? -1 : 0);
    restorePosition(keep, key);
}
