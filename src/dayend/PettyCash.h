#pragma once

#include "data/Dataset.h"
#include "reports/ReportDef.h"

#include <optional>
#include <QDate>
#include <QStringList>

class Notifier;
class TDM;

// The petty cash dialog's rules (TfrmPettyCash): the cash removals the tills
// recorded for a period and a reason, newest first; the voucher of one of
// them and the summary of the list.
class PettyCash {
public:
    PettyCash(TDM& dm, Notifier& notifier);

    // On show: both dates today, "All", the reasons and the list read afresh.
    void open(const QDate& today);
    // "All" followed by every PettyReason.PDesc in the table's order.
    const QStringList& reasons() const { return m_reasons; }
    // A date or the reason chosen: the list of that period and reason. A To
    // Date before the From Date is refused ("Incorrect Date Sequence") and the
    // list stays as it was.
    bool choose(const QDate& from, const QDate& to, const QString& reason);

    Dataset& list() { return m_list; }
    // The period and reason of the rows listed (what the summary prints).
    const QDate& from() const { return m_from; }
    const QDate& to() const { return m_to; }
    const QString& reason() const { return m_reason; }

    // "Print Selected": the voucher of the current row; with no row chosen the error, and nothing.
    std::optional<ReportDef> printSelected(const QString& businessName);
    // "Print Summary": the summary of the rows listed; an empty list has nothing to print.
    std::optional<ReportDef> printSummary(const QString& businessName);
    // "Cancel", and after printing: the list is closed.
    void close() { m_list.close(); }

    static inline const QString kAll = QStringLiteral("All");
    static inline const QString kDateSequence = QStringLiteral("Incorrect Date Sequence");
    static inline const QString kSelectVoucher = QStringLiteral("Please select a voucher to print");
    static inline const QString kNothingToPrint = QStringLiteral("No information to print");

private:
    TDM& m_dm;
    Notifier& m_notifier;
    QStringList m_reasons;
    QDate m_from, m_to;
    QString m_reason = kAll;
    Dataset m_list;
};
