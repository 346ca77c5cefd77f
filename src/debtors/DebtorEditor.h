#pragma once

#include "debtors/AccountHistory.h"

#include <optional>
#include <QDate>
#include <QString>

class DebtorList;
class Notifier;
class TDM;

// The debtor form ("EditDebtorPage"): a new debtor or the list's current
// debtor, edited in place in the debtor list, with its invoice and payment
// history for a period.
class DebtorEditor {
public:
    enum Tab { GeneralTab = 0, InvoiceTab = 1, PaymentTab = 2 };
    // What the till does at the credit limit; stored as "0" and "1" in DbtLimMode.
    enum class LimitMode { Warn = 0, Block = 1 };
    // Where the form puts the cursor: the control named after the column it
    // edits, on its tab; after a refused save also the message shown.
    struct Focus {
        QString field;
        int tab = GeneralTab;
        QString message;
    };

    DebtorEditor(TDM& dm, DebtorList& list, Notifier& notifier);

    // btnNewClientClick: a blank debtor, "Block" at the limit, no history.
    bool newDebtor();
    // btnEditCLientClick on the list's current debtor, with the history of
    // the month of `today`.
    bool editDebtor(const QDate& today);
    // btnSaveClientsClick: the checks in order; after a save while adding the
    // next new debtor starts at once. True when the debtor was saved.
    bool save();
    // btnCltExitClick: drops the change without asking.
    void exitEditor();
    // The history tabs' refresh: the same debtor over a new period.
    void refreshHistory(const QDate& from, const QDate& to);

    LimitMode limitMode() const { return m_limitMode; }
    void setLimitMode(LimitMode mode) { m_limitMode = mode; }
    // A stored DbtLimMode: a non-zero number blocks; anything else warns.
    static LimitMode modeOf(const QVariant& stored);

    bool isAdding() const { return m_adding; }
    bool isEditing() const;
    const Focus& focus() const { return m_focus; }
    Dataset& debtor();
    AccountHistory& history() { return m_history; }

private:
    std::optional<Focus> check();

    TDM& m_dm;
    DebtorList& m_list;
    Notifier& m_notifier;
    AccountHistory m_history;
    LimitMode m_limitMode = LimitMode::Block;
    bool m_adding = false;
    Focus m_focus;
};
