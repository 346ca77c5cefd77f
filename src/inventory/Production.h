#pragma once

#include "data/Dataset.h"
#include "ui/kit/PageTransaction.h"

#include <QDate>

class Notifier;
class TDM;

// The production page ("Inventory Production"): the items that have a
// recipe with the quantity to produce of each ("Produce"). The quantities
// stay in the page until Save produces them in one short transaction:
// the produced items' levels rise, their raw materials' levels fall, and
// each raw material used is recorded in RMUProd.
class Production {
public:
    Production(TDM& dm, Notifier& notifier);

    // RMProduce: refused when no item has a recipe.
    bool open();
    Dataset& items() { return m_items; }
    // btnRMProdClick: true when the page is left. The usage rows carry the date given (today).
    bool save(const QDate& date = QDate::currentDate());
    // btnRMProdExitClick: true when the page is left.
    bool exit();
    void close();

private:
    struct Run {
        QString code;
        QString description;
        double quantity;
    };
    QList<Run> runs();
    static void produce(Database& db, const QList<Run>& runs, const QDate& date);

    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_items;
    kit::PageTransaction m_tx{{&m_items}};
};
