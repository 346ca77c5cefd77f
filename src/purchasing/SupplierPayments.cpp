/*
 * Loads the open GRVs for a payment run, holds them in a table model whose Tender column the user
 * edits, and writes the tenders back. openGrvs reads PurHead into OpenGrv values with a tender of
 * 0 and the model shows them. PaymentRun::save then takes the model's GRVs and, in one
 * transaction, writes a PayHistory row and raises PurPaid for each GRV that has a tender.
 */
#include "purchasing/SupplierPayments.h"

#include "data/Database.h"
#include "data/Values.h"

QVector<OpenGrv> PaymentRun::openGrvs(Database& db, const QString& account)
{
    // An overpaid GRV is open too: its balance is not 0.
    QString sql =
        QStringLiteral("select PurNo, PurDate, PurSupplier, PurName, PurTotal, PurPaid from PurHead "
                       "where (PurTotal - PurPaid <> 0)");
    Params params;
    if (!account.isEmpty()) {
        sql += QStringLiteral(" and (PurSupplier = :acc)");
        params.insert(QStringLiteral("acc"), account);
    }
    sql += QStringLiteral(" order by PurID");
    // Read in one pass, as the engine gives it: the page may list thousands of GRVs.
    const std::unique_ptr<ResultTable> rows = db.fetchAll(sql, params);
    QVector<OpenGrv> out;
    out.reserve(rows->rowCount());
    // Values are read by position, so the select's columns must stay in the order of the OpenGrv
    // fields: number, date, account, name, total, paid.
    for (int i = 0; i < rows->rowCount(); ++i)
        out.append({Values::toString(rows->value(i, 0)), rows->value(i, 1),
                    Values::toString(rows->value(i, 2)), Values::toString(rows->value(i, 3)),
                    Values::toDouble(rows->value(i, 4)), Values::toDouble(rows->value(i, 5)), 0.0});
    return out;
}

int PaymentRun::save(Database& db, const QVector<OpenGrv>& grvs, const QDateTime& when)
{
    int paid = 0;
    Transaction tx(db);
    for (const OpenGrv& g : grvs) {
        // Example: tenders of 50.00 and 0 on two GRVs write one history row and one update, and
        // save returns 1.
        if (g.tender == 0.0)
            continue;
        db.exec(QStringLiteral("insert into PayHistory (PayHistDate, PayHistSupplier, PayHistSuppName, "
                               "PayHistAmount, PayHistInvNo) values (:when, :acc, :name, :amount, :no)"),
                {{QStringLiteral("when"), when},
                 {QStringLiteral("acc"), g.supplierAcc},
                 {QStringLiteral("name"), g.supplierName},
                 {QStringLiteral("amount"), g.tender},
                 {QStringLiteral("no"), g.number}});
        // Added to what is stored now, so a payment saved meanwhile elsewhere is kept.
        db.exec(QStringLiteral("update PurHead set PurPaid = PurPaid + :amount where PurNo = :no"),
                {{QStringLiteral("amount"), g.tender}, {QStringLiteral("no"), g.number}});
        ++paid;
    }
    // A single commit after the loop keeps every history row and update together.
    tx.commit();
    return paid;
}

void OpenGrvModel::setGrvs(QVector<OpenGrv> grvs)
{
    beginResetModel();
    m_grvs = std::move(grvs);
    endResetModel();
}

bool OpenGrvModel::setTender(int row, double amount)
{
    // A row outside the list is refused and no change is signalled.
    if (row < 0 || row >= m_grvs.size())
        return false;
    m_grvs[row].tender = amount;
    // Only the Tender cell is reported as changed, because Balance does not depend on the tender.
    Q_EMIT dataChanged(index(row, Tender), index(row, Tender));
    return true;
}

int OpenGrvModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_grvs.size());
}

int OpenGrvModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OpenGrvModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_grvs.size())
        return {};
    const OpenGrv& g = m_grvs.at(index.row());
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    // The columns from Total onward (Total, Paid, Balance and Tender) are right-aligned as
    // amounts.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Total ? int(Qt::AlignRight | Qt::AlignVCenter)
                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
    // The editor gets the raw number, not the two-decimal text used for display.
    if (role == Qt::EditRole && index.column() == Tender)
        return g.tender;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Number:
        return g.number;
    case Date:
        // The date stays as it was read until this point, and is shown day first.
        return Values::toDate(g.date).toString(QStringLiteral("dd/MM/yyyy"));
    case Supplier:
        return g.supplierName;
    case Total:
        return money(g.total);
    case Paid:
        return money(g.paid);
    case Balance:
        return money(g.balance());
    case Tender:
        return money(g.tender);
    default:
        return {};
    }
}

bool OpenGrvModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Tender || role != Qt::EditRole)
        return false;
    bool ok = false;
    // Text that is not a number is refused, and the tender stays as it was.
    const double amount = value.toDouble(&ok);
    return ok && setTender(index.row(), amount);
}

Qt::ItemFlags OpenGrvModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Tender)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant OpenGrvModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[] = {"GRV/Invoice No", "Date",  "Supplier/Creditor", "Total", "Paid",
                                           "Balance",        "Tender"};
    // The captions follow the order of the Column enum. Other orientations and roles fall back to
    // the base class, and out-of-range sections give an empty value.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}
