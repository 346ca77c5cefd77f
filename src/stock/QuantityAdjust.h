#pragma once

#include "data/Dataset.h"

#include <QDate>

class Notifier;
class TDM;

// The "StockAdjust" page: an amount ("Adjust by") and a direction ("+/-")
// typed per item, each written to Stock as it is typed, and applied on Save
// as relative level changes with a log row per item.
class QuantityAdjust {
public:
    QuantityAdjust(TDM& dm, Notifier& notifier);

    // QtyAdjustClick: refused with no items, or when the user keeps a stock
    // count in progress (both pages type into Stock.StkCount); otherwise
    // clears every mark and lists the items by department.
    bool open();
    Dataset& items() { return m_items; }
    // btnApplyAdjClick: true when the adjustments were applied. The log date
    // is the day given (today), without time.
    bool save(const QString& user, const QDate& date = QDate::currentDate());
    void close() { m_items.close(); }

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_items;
};
