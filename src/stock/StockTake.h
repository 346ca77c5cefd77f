#pragma once

#include "data/Dataset.h"
#include "ui/kit/Refusal.h"

class Notifier;
class TDM;

// The "Stock Take" page: a new count typed into the item list (each count
// written to Stock.StkCount as it is typed, so it survives leaving the page)
// and applied on Save.
class StockTake {
public:
    // The object names of the fields a refusal focuses.
    static inline const QString kCountedBy = QStringLiteral("CountedBy");
    static inline const QString kCountName = QStringLiteral("CountName");

    StockTake(TDM& dm, Notifier& notifier);

    // CaptureNew1Click: refused with no items; clears the working counts and
    // lists every item by department.
    bool open();
    Dataset& items() { return m_items; }
    // The first check of Save that fails, in the page's order.
    kit::Check checkSave(const QString& countedBy, const QString& countName);
    // cxButton9Click: checks, asks, applies. True when the count was applied;
    // refusal() holds a failed check (already shown).
    bool save(const QString& capturedBy, const QString& countedBy, const QString& countName);
    const kit::Check& refusal() const { return m_refusal; }
    void close() { m_items.close(); }

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_items;
    kit::Check m_refusal;
};
