#pragma once

#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Notifier;
class TDM;

// An account invoice that is not fully paid, with what the user tendered
// against it in this run. The tenders live here, in the page, until Save.
struct OpenInvoice {
    int invNo = 0;
    QDate date;
    QString account; // InvDebtor
    QString name;    // the debtor's DbtCompany
    double total = 0;
    double paid = 0;
    double tendered = 0;
    double balance() const { return total - paid; }
};

// The "DebtorPayment" page: choose a debtor (or all), type the amounts
// tendered against its unpaid invoices, and record them on Save.
class DebtorPayments {
public:
    static inline const QString kAllDebtors = QStringLiteral("All Debtors");
    static inline const QString kNoAccount = QStringLiteral("<none>");

    DebtorPayments(TDM& dm, Notifier& notifier);

    // "All Debtors", then every debtor's name in table order.
    QStringList debtorChoices() const;
    // cmbDebtorsPropertiesCloseUp: lists the unpaid invoices of the debtor
    // (or of all debtors). Reads only: the tenders of a run are not kept in
    // the database. With no unpaid invoice the choice is cleared again.
    bool choose(const QString& choice);
    // Back to nothing chosen (the page opened from the menu).
    void clear();

    const QString& chosen() const { return m_chosen; }
    bool hasList() const { return !m_chosen.isEmpty(); }
    bool showsDebtorColumn() const { return m_chosen == kAllDebtors; }
    const QStringList& address() const { return m_address; }
    const QString& account() const { return m_account; }

    const QList<OpenInvoice>& invoices() const { return m_invoices; }
    void setTender(int row, double amount);
    int tenderCount() const;

    // Save: asks first; on Yes records the run (recordRun) and says so. The
    // list is closed either way; a database error leaves every tender as it
    // was for a retry.
    void save();

    // The statement that lists the unpaid invoices of one account (all
    // accounts when empty): number, date, account, total, paid, debtor name.
    static std::pair<QString, Params> listStatement(const QString& account);

    // The run in one transaction: the receipt numbers are taken under the
    // write lock on the System row, each tender becomes a DbtHistory row with
    // its own receipt number and is added to its invoice's InvPaid. Returns
    // the first receipt number, -1 when nothing was tendered.
    static int recordRun(Database& db, const QList<OpenInvoice>& lines, const QDateTime& at);

private:
    void readInvoices(const QString& account);

    TDM& m_dm;
    Notifier& m_notifier;
    QString m_chosen;
    QString m_account = kNoAccount;
    QStringList m_address{QString(), QString(), QString()};
    QList<OpenInvoice> m_invoices;
};
