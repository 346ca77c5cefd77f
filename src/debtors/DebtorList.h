#pragma once

#include "data/Dataset.h"

class Notifier;
class TDM;

// The debtor master file as the "Debtors" list shows it; the debtor form
// edits its current row in place, so both pages share one.
class DebtorList {
public:
    DebtorList(TDM& dm, Notifier& notifier);

    Dataset& debtors() { return m_debtors; }
    // "select * from Debtors", opened again on the connection as it stands now.
    void open();
    // Runs the list again, keeping the current row where it can.
    void refresh();
    void close() { m_debtors.close(); }
    bool isEmpty() const { return !m_debtors.isOpen() || m_debtors.isEmpty(); }
    // The current debtor's account number, empty without one.
    QString currentAccount() const;
    // btnDelCLientClick: asks first; the debtor's invoices and payments stay.
    bool deleteCurrent();

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_debtors;
};
