/*
 * Holds the petty cash dialog's state: the reason choices, the period and reason filter, and a
 * dataset listing the matching cash removals. open fills the reasons and lists today's removals
 * for all reasons. choose reopens the list and only then records the filter, so the summary prints
 * the period of the rows shown.
 */
#include "dayend/PettyCash.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "reports/CashReports.h"

PettyCash::PettyCash(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

void PettyCash::open(const QDate& today)
{
    // The list is rebuilt from "All" on every open, so reopening the dialog does not repeat the
    // reasons.
    m_reasons = QStringList{kAll};
    auto q = m_dm.DBConnect().select(QStringLiteral("select PDesc from PettyReason order by PId"));
    while (q.next())
        m_reasons << Values::toString(q.value(0));
    m_from = m_to = QDate();
    choose(today, today, kAll);
}

bool PettyCash::choose(const QDate& from, const QDate& to, const QString& reason)
{
    // Equal dates pass, giving a single-day period.
    if (to < from) {
        m_notifier.errorCloses(kDateSequence);
        return false;
    }
    const CashReports::Statement s = CashReports::pettyCashList(from, to, reason);
    // The dataset is closed before its SQL is replaced and is bound to the connection again each
    // time.
    m_list.close();
    m_list.setDatabase(&m_dm.DBConnect());
    m_list.setSql(s.sql);
    m_list.open(s.params);
    // These are set only after the list has opened, so from(), to() and reason() describe the rows
    // shown.
    m_from = from;
    m_to = to;
    m_reason = reason;
    return true;
}

std::optional<ReportDef> PettyCash::printSelected(const QString& businessName)
{
    // A negative recNo means the list has no current row.
    if (!m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0) {
        m_notifier.errorCloses(kSelectVoucher);
        return std::nullopt;
    }
    ReportRequest r;
    r.businessName = businessName;
    r.voucher = Values::toString(m_list.value(QStringLiteral("CpTrackNo")));
    return CashReports::pettyCashVoucher(r);
}

std::optional<ReportDef> PettyCash::printSummary(const QString& businessName)
{
    // The summary needs no current row, only a list that is open and not empty.
    if (!m_list.isOpen() || m_list.isEmpty()) {
        m_notifier.errorCloses(kNothingToPrint);
        return std::nullopt;
    }
    ReportRequest r;
    r.businessName = businessName;
    r.sel.RangeFrom = m_from;
    r.sel.RangeTo = m_to;
    r.reason = m_reason;
    return CashReports::pettyCashSummary(r);
}
