#pragma once

#include "debtors/AccountHistory.h"
#include "ui/Page.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace kit {
class DataGrid;
} // namespace kit

// The "Dbt Pay History" page: one debtor's invoices and payments over a
// period, printed with "Print List".
class DebtorHistoryPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Dbt Pay History");
    enum Tab { InvoiceTab = 0, PaymentTab = 1 };

    explicit DebtorHistoryPage(PageContext& ctx, QWidget* parent = nullptr);

    // cxButton24Click: the debtor {account, name} of the request, this month.
    bool openFor(const PageRequest& request) override;
    void leave() override;
    void refresh();
    // cxButton22Click: the report of the tab showing, for the account and period.
    void printList();
    // The catalog entry "Print List" prints for the tab showing.
    QString reportForTab() const;

    AccountHistory& history() { return m_history; }
    QTabWidget* tabs() const { return m_tabs; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* accountEdit() const { return m_account; }
    QLineEdit* companyEdit() const { return m_company; }
    kit::DataGrid* invoiceGrid() const { return m_invoices; }
    kit::DataGrid* paymentGrid() const { return m_payments; }

private:
    QLayout* buildTop();
    QWidget* buildInvoices();
    QWidget* buildPayments();

    PageContext& m_ctx;
    AccountHistory m_history;
    QTabWidget* m_tabs = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QLineEdit *m_account = nullptr, *m_company = nullptr;
    kit::DataGrid *m_invoices = nullptr, *m_payments = nullptr;
};
