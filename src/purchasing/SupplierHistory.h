#pragma once

#include "data/Dataset.h"

#include <QDate>

class TDM;

// A supplier's GRVs and payments: all of them (the supplier editor's tabs),
// or those of a period (the "Supplier Pay/Grv Hist" page and its prints).
class SupplierHistory {
public:
    explicit SupplierHistory(TDM& dm);

    // Every GRV and payment of the account.
    void openAll(const QString& account);
    // Those of the period, its last day included: PayHistDate carries the
    // time of day, so the bound is "before the day after".
    void openPeriod(const QString& account, const QDate& from, const QDate& to);
    void close();

    Dataset& purchases() { return m_purchases; }
    Dataset& payments() { return m_payments; }

    // The period the history page starts with: the current month.
    static QDate monthStart(const QDate& today) { return QDate(today.year(), today.month(), 1); }
    static QDate monthEnd(const QDate& today) { return monthStart(today).addMonths(1).addDays(-1); }

private:
    void open(const QString& purchasesSql, const QString& paymentsSql, const Params& params);

    TDM& m_dm;
    Dataset m_purchases, m_payments;
};
