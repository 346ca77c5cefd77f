#pragma once

#include <map>
#include <optional>
#include <QList>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <vector>

// What a dataset holding its changes must write when the page saves. A row is
// known by the tag it is given when first changed, which stays with it while
// other rows are added and removed.
class HeldChanges {
public:
    struct Change {
        bool inserted = false;
        QVariant key;      // an updated row's key as read: the update finds the row by it
        QSet<int> columns; // an updated row's changed columns
    };
    // What the database stored for a written row, kept aside until the commit.
    struct Stored {
        int tag = 0;
        QVariant key;
        QList<QPair<int, QVariant>> values; // by field index
    };

    bool isEmpty() const { return m_changes.empty() && m_deletes.isEmpty(); }
    // Records a posted row and returns its tag (a new one for a row not yet
    // changed). An inserted row stays one insert however often it is edited.
    int posted(int tag, bool inserted, const QVariant& readKey, const QSet<int>& columns);
    // Records a removed row: one only inserted in memory is forgotten; any
    // other is deleted by the key it was read with.
    void removed(int tag, const QVariant& key);
    // In the order the rows were first changed.
    const std::map<int, Change>& changes() const { return m_changes; }
    const QVariantList& deletes() const { return m_deletes; }

    void setWritten(std::vector<Stored> stored) { m_written = std::move(stored); }
    // What the last write stored; null once anything changed since.
    const std::vector<Stored>* written() const { return m_written ? &*m_written : nullptr; }
    void clear();

private:
    std::map<int, Change> m_changes; // by tag
    QVariantList m_deletes;
    std::optional<std::vector<Stored>> m_written;
    int m_lastTag = 0;
};
