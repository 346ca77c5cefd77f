#pragma once

#include "purchasing/SupplierPayments.h"

#include <QStringList>

class Notifier;
class TDM;

// The "GRV Payment" page: a supplier (or all), its open GRVs and the tenders
// typed against them, kept here until Save.
class GrvPayment {
public:
    static const QString kAllSuppliers;

    GrvPayment(TDM& dm, Notifier& notifier);

    // GRVPaymentClick: "All Suppliers" and every supplier's name; nothing chosen.
    void open();
    const QStringList& choices() const { return m_choices; }
    // cmbClientsPropertiesCloseUp: lists the open GRVs; a choice without any is cleared.
    bool choose(const QString& choice);
    const QString& chosen() const { return m_chosen; }
    bool allSuppliers() const { return m_chosen == kAllSuppliers; }
    // The supplier's three address lines and account ("<none>" unless one supplier is chosen).
    const QStringList& address() const { return m_address; }
    const QString& account() const { return m_account; }
    OpenGrvModel& model() { return m_model; }

    // btnGrvPaySaveClick: asks, then records the whole run at once. True when saved.
    bool save();
    void close();

private:
    void clearChoice();

    TDM& m_dm;
    Notifier& m_notifier;
    QStringList m_choices;
    QString m_chosen;
    QStringList m_address;
    QString m_account;
    OpenGrvModel m_model;
};
