#pragma once

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "ui/kit/LikeSearch.h"

#include <QStringList>

class TDM;
struct PageContext;

// The item list of the inventory pages: the "Stock" list shows it and the
// item editor edits its current row in place. The pages share one through
// the page context; only they set its statement.
class ItemQueries {
public:
    explicit ItemQueries(TDM& dm);
    explicit ItemQueries(PageContext& ctx);

    Dataset& items() { return m_items; }
    // Opens the list with the statement and its bound values; with pageRows,
    // reads that many items at first and more as the list is scrolled.
    void open(const Statement& st, int pageRows = 0);
    void close() { m_items.close(); }
    bool isEmpty() const { return !m_items.isOpen() || m_items.isEmpty(); }
    // The six print-section names (System.Printer1 to Printer6).
    QStringList printSectionNames() const;

private:
    TDM& m_dm;
    Dataset m_items;
};

// The six print-section names (System.Printer1 to Printer6).
QStringList printSectionNames(TDM& dm);

// The grid columns "Pr1" to "Pr6" over the six print-routing flags, each
// header hinted with its print section's name.
QList<DatasetModel::Column> printRoutingColumns(const QStringList& sectionNames, bool editable);
