#pragma once

#include "data/Dataset.h"

#include <QStringList>

class Notifier;
class TDM;
struct RunValues;

// The GRV list ("SuppInvList"): every saved GRV, newest number first, read
// a page at a time as the grid is scrolled.
class GrvList {
public:
    GrvList(TDM& dm, Notifier& notifier, const RunValues& run);

    // NewSuppInvoiceClick: removes the remains of broken captures, opens the list.
    void open();
    void close();
    Dataset& grvs() { return m_grvs; }
    // "Add New" and "Print List" need a supplier on file and the right.
    bool canAdd() const;
    bool canPrint() const;
    // SuppInvPrintClick: the GRV numbers of the rows chosen; refused when none.
    bool checkPrint(const QList<int>& rows, QStringList* numbers) const;

private:
    TDM& m_dm;
    Notifier& m_notifier;
    const RunValues& m_run; // the rights of whoever is logged in now
    bool m_hasSuppliers = false;
    Dataset m_grvs;
};
