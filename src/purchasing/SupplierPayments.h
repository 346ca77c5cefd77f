#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVector>

class Database;

// A GRV not fully paid, with the amount tendered against it in this run.
struct OpenGrv {
    QString number;
    QVariant date; // as read; turned into a date only when shown
    QString supplierAcc;
    QString supplierName;
    double total = 0;
    double paid = 0;
    double tender = 0;
    double balance() const { return total - paid; }
};

// A payment run: the open GRVs of one supplier (or of all) and the tenders
// typed against them. The tenders live here, not in a shared column, so two
// workstations paying at once never see or apply each other's; Save writes
// the history rows and the paid amounts of this run's GRVs in one transaction.
class PaymentRun {
public:
    // The open GRVs of the supplier with that account; an empty account: of every supplier.
    static QVector<OpenGrv> openGrvs(Database& db, const QString& account);
    // btnGrvPaySaveClick's writes: one PayHistory row per GRV tendered (a
    // tender of 0 writes nothing) and its tender added to that GRV's
    // PurPaid. Either all of it or none. Returns the number of GRVs paid.
    static int save(Database& db, const QVector<OpenGrv>& grvs, const QDateTime& when);
};

// The open GRVs in the payment page's grid: only "Tender" is editable.
class OpenGrvModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, Supplier, Total, Paid, Balance, Tender, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void setGrvs(QVector<OpenGrv> grvs);
    const QVector<OpenGrv>& grvs() const { return m_grvs; }
    bool setTender(int row, double amount);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<OpenGrv> m_grvs;
};
