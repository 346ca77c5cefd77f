#pragma once

#include "data/Dataset.h"

#include <QDate>

class TDM;

// A debtor's invoices and payments over a period, as the debtor form's
// history tabs and the "Dbt Pay History" page show them. Payments carry the
// time of day, so the period runs up to the start of the day after its last
// day: a payment at 16:30 on the last day is in it.
class AccountHistory {
public:
    explicit AccountHistory(TDM& dm) : m_dm(dm) {}

    // The first and last day of the month of `day`.
    static QDate monthStart(const QDate& day) { return QDate(day.year(), day.month(), 1); }
    static QDate monthEnd(const QDate& day) { return monthStart(day).addMonths(1).addDays(-1); }

    // Runs both lists for the account and period, newest first, each read a
    // page at a time.
    void open(const QString& account, const QDate& from, const QDate& to);
    // The refresh buttons: the same account, a new period.
    void refresh(const QDate& from, const QDate& to) { open(m_account, from, to); }
    void close();

    Dataset& invoices() { return m_invoices; }
    Dataset& payments() { return m_payments; }
    const QString& account() const { return m_account; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

private:
    TDM& m_dm;
    Dataset m_invoices, m_payments;
    QString m_account;
    QDate m_from, m_to;
};
