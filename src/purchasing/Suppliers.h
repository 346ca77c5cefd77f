#pragma once

#include "data/Dataset.h"
#include "purchasing/SupplierHistory.h"
#include "ui/kit/RecordEditor.h"

class Notifier;
class TDM;
struct PageContext;

// The supplier list ("Supplier" page), shared with the supplier editor,
// which edits its rows in place.
class SupplierList {
public:
    SupplierList(TDM& dm, Notifier& notifier);
    explicit SupplierList(PageContext& ctx);

    // CreditoInfoClick: every supplier, in table order.
    void open();
    void close();
    Dataset& suppliers() { return m_suppliers; }
    bool isEmpty() const { return m_suppliers.isEmpty(); }
    QString currentAccount() const;
    QString currentCompany() const;
    // DelClientClick: refused while the supplier has GRVs; asks first.
    bool deleteCurrent();

    TDM& dm() { return m_dm; }
    Notifier& notifier() { return m_notifier; }

private:
    TDM& m_dm;
    Notifier& m_notifier;
    Dataset m_suppliers;
};

// The supplier form ("EditClientPage"): a new supplier or the list's current
// one, with the current one's purchase and payment history.
class SupplierEditor : public kit::RecordEditor {
public:
    enum Tab { GeneralTab = 0, PurchaseTab = 1, PaymentTab = 2 };

    explicit SupplierEditor(SupplierList& list);

    // NewClientClick.
    bool newSupplier();
    // EditClientClick: refused on an empty list.
    bool editCurrent();
    // clientSaveClick: the checks in their order, then the row is posted.
    bool save();
    // Exit: back to the list without saving.
    void exit();

    kit::Check check() const;
    Dataset& supplier() { return m_list.suppliers(); }
    SupplierHistory& history() { return m_history; }

private:
    SupplierList& m_list;
    SupplierHistory m_history;
};
