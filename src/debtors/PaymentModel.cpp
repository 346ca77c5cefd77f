/*
 * Shows the open invoices held by DebtorPayments as a table, reading each cell straight from that
 * list rather than keeping a copy. Only the Tendered column can be edited: a typed amount is
 * parsed, passed to setTender, and the cell is reported as changed. After the list is read again
 * or cleared, reload() tells the views to start over.
 */
#include "debtors/PaymentModel.h"

#include "debtors/DebtorPayments.h"

#include <QLocale>

namespace {
QString money(double v)
{
    return QLocale().toString(v, 'f', 2);
}

// What was typed as an amount: the locale's form or a plain one; nothing else.
bool parseAmount(const QVariant& value, double* out)
{
    // A number from the editor is taken as it is. Text is trimmed and a blank means 0. Otherwise
    // the locale's form is tried before the plain C form, so a plain 12.50 is still accepted when
    // the locale's parse fails.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
        *out = value.toDouble();
        return true;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = QLocale().toDouble(text, &ok);
    if (!ok)
        *out = QLocale::c().toDouble(text, &ok);
    return ok;
}
} // namespace

PaymentModel::PaymentModel(DebtorPayments& payments, QObject* parent)
    : QAbstractTableModel(parent), m_payments(payments)
{
}

void PaymentModel::reload()
{
    // The invoices live in DebtorPayments, so a reset with nothing in between is enough to make
    // views ask for rows and cells again.
    beginResetModel();
    endResetModel();
}

int PaymentModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_payments.invoices().size());
}

int PaymentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PaymentModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end of the list give nothing, in case a view still holds an index from before
    // a reload.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OpenInvoice& inv = m_payments.invoices().at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Total ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::EditRole && index.column() == Tendered)
        return inv.tendered;
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(index.column())) {
    case InvoiceNo:
        return inv.invNo;
    case Date:
        return inv.date.toString(QStringLiteral("dd/MM/yyyy"));
    case Debtor:
        return inv.name;
    case Total:
        return money(inv.total);
    case Paid:
        return money(inv.paid);
    case Balance:
        return money(inv.balance());
    case Tendered:
        return money(inv.tendered);
    case ColumnCount:
        break;
    }
    return {};
}

QVariant PaymentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by Column, so the captions must follow the enum's order.
    static const char* captions[] = {"Invoice No", "Date", "Debtor", "Total", "Paid", "Balance", "Tendered"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(captions[section]);
}

Qt::ItemFlags PaymentModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Tendered)
        f |= Qt::ItemIsEditable;
    return f;
}

bool PaymentModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    double amount = 0;
    // Input that is rejected leaves the tender unchanged and returns false.
    if (role != Qt::EditRole || !index.isValid() || index.column() != Tendered ||
        !parseAmount(value, &amount))
        return false;
    m_payments.setTender(index.row(), amount);
    // Only this cell changes, since Balance is total minus paid and leaves out the tender.
    Q_EMIT dataChanged(index, index);
    return true;
}
