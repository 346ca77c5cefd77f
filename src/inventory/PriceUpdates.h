#pragma once

#include "data/Dataset.h"
#include "ui/kit/LikeSearch.h"

#include <QStringList>

class TDM;

// The "Stock Price" page (quick edit): the prices and print routing of many
// items edited in a grid. Each edited row is written when it is posted; there
// is no page-level save.
class PriceUpdates {
public:
    explicit PriceUpdates(TDM& dm);

    // UpdatePrice1Click: the departments and every item.
    void open();
    // The statement the search runs for a search text (StockEditTimerTimer).
    Statement buildSearch(const QString& text) const;
    void search(const QString& text);
    const Statement& lastStatement() const { return m_last; }
    // The header hints of "Pr1" to "Pr4": the names of the first four print sections.
    QStringList printerHints() const;
    // btnCloseStockClick.
    void close();

    Dataset& items() { return m_items; }
    Dataset& departments() { return m_depts; }

private:
    TDM& m_dm;
    Dataset m_items;
    Dataset m_depts;
    Statement m_last;
};
