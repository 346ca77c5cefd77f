#pragma once

#include "debtors/DebtorPayments.h"
#include "ui/Page.h"

class PaymentModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// The "DebtorPayment" page: a debtor (or all), the unpaid invoices and the
// amounts tendered against them, recorded on Save.
class DebtorPaymentPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("DebtorPayment");
    // Asked for by the debtor list for its current debtor; the value is
    // {account, name}. The page then goes back to the list on Exit.
    static inline const QString kForDebtor = QStringLiteral("debtor");

    explicit DebtorPaymentPage(PageContext& ctx, QWidget* parent = nullptr);

    // DbtPaymentClick: nothing chosen, the way back is the home page.
    void enter() override;
    bool openFor(const PageRequest& request) override;
    void leave() override;

    // cmbDebtorsPropertiesCloseUp.
    void choose(const QString& choice);

    DebtorPayments& logic() { return m_payments; }
    PaymentModel* model() const { return m_model; }
    QComboBox* debtorBox() const { return m_debtor; }
    QTableView* grid() const { return m_grid; }
    QLabel* accountLabel() const { return m_account; }
    QLabel* addressLabel(int i) const { return m_address.value(i); }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }
    bool returnsToList() const { return m_fromList; }

private:
    QLayout* buildChoice();
    void showChoice();
    void saveClicked();
    void exitClicked();

    PageContext& m_ctx;
    DebtorPayments m_payments;
    PaymentModel* m_model;
    QComboBox* m_debtor = nullptr;
    QLabel* m_account = nullptr;
    QList<QLabel*> m_address;
    QTableView* m_grid = nullptr;
    QPushButton *m_save = nullptr, *m_exit = nullptr;
    bool m_fromList = false;
};
