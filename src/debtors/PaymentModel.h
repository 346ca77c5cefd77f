#pragma once

#include <QAbstractTableModel>

class DebtorPayments;

// The payment page's invoice list: "Invoice No", "Date", "Debtor", "Total",
// "Paid", "Balance" and "Tendered", the only column the user edits.
class PaymentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { InvoiceNo, Date, Debtor, Total, Paid, Balance, Tendered, ColumnCount };

    explicit PaymentModel(DebtorPayments& payments, QObject* parent = nullptr);

    // After the list was read again or cleared.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    DebtorPayments& m_payments;
};
