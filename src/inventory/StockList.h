#pragma once

#include "data/Dataset.h"
#include "ui/kit/LikeSearch.h"

class ItemQueries;
class Notifier;
class TDM;

// The item kinds the list can be narrowed to (the " Show items " buttons).
enum class StockFilter { All, Purchase, Retail, Recipe };

// The "Stock" list: the search over description, code and department, the
// filter by item kind, and deleting an item. The list is the inventory's
// item list, which the item editor edits in place.
class StockList {
public:
    StockList(TDM& dm, ItemQueries& items, Notifier& notifier);

    // The items read at first: more than a grid shows; the rest are read as
    // the list is scrolled, so a keystroke costs the same however many items match.
    static constexpr int kPageRows = Dataset::kListPageRows;

    static QString filterClause(StockFilter filter);
    void setFilter(StockFilter filter) { m_filter = filter; }
    StockFilter filter() const { return m_filter; }

    // The statement the search runs for a search text with the current filter.
    Statement buildSearch(const QString& text) const;
    // Runs the search, reading the items as they are now.
    void search(const QString& text);
    // What the timer does when it fires after a keystroke: the search, except
    // that a text too short to search, typed while the whole list is shown,
    // reads nothing.
    void searchAsTyped(const QString& text);
    const Statement& lastStatement() const { return m_last; }
    const QString& lastText() const { return m_lastText; }

    Dataset& items();
    // Makes the item with that key current, reading on to it; false when the
    // list does not hold it.
    bool goToItem(const QVariant& id);
    bool isEmpty() const;
    // StockDelClick: refused for an item with invoicing history; asks first.
    bool deleteCurrent();
    void close();

private:
    void run(Statement statement, const QString& text);
    bool firstPageNearby(const QString& condition, const Params& params) const;

    TDM& m_dm;
    ItemQueries& m_items;
    Notifier& m_notifier;
    StockFilter m_filter = StockFilter::All;
    Statement m_last;
    QString m_lastText;
};
