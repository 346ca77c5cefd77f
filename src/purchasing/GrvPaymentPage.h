#pragma once

#include "purchasing/GrvPayment.h"
#include "ui/Page.h"

class QComboBox;
class QLabel;
class QTableView;

// "GRV Payment": the open GRVs of a supplier and the tenders typed against them.
class GrvPaymentPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("GRV Payment");

    explicit GrvPaymentPage(PageContext& ctx, QWidget* parent = nullptr);

    // GRVPaymentClick.
    void enter() override;
    void leave() override;
    // cmbClientsPropertiesCloseUp.
    void choose(const QString& choice);
    // btnGrvPaySaveClick: then back to the home page, saved or not.
    void save();

    GrvPayment& logic() { return m_logic; }
    QComboBox* supplierBox() const { return m_supplier; }
    QTableView* grid() const { return m_grid; }

private:
    void showChoice();

    GrvPayment m_logic;
    QComboBox* m_supplier;
    QList<QLabel*> m_address;
    QLabel* m_account;
    QTableView* m_grid;
};
