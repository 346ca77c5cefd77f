/*
 * Splits a period into three kinds of pieces and turns them into one statement. make walks the
 * summarised months in order: a usable month is read from its monthly sums, is also listed for
 * correction when some of its invoices fall outside the time window, and every gap between usable
 * months is read live from the invoice lines. turnoverPlanSql unions one select per kind and
 * groups the union by item. Because the values are bound with the prefixes m, l and c, the parts'
 * parameter names never clash.
 */
#include "reports/TurnoverPlan.h"

namespace {
QDateTime midnight(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Every invoice of the month lies in the period, so its sums are exactly the
// period's part of it. A month without invoices needs to lie in the period
// as a whole, or its days are read (and give nothing).
bool usable(const SummarisedMonth& m, const QDate& from, const QDate& to)
{
    // A month with no invoices has no dates of its own, so the whole calendar month must fit: a
    // month starting on the 1st is refused when the period begins on the 5th.
    if (m.invoices == 0)
        return m.start >= from && m.start.addMonths(1).addDays(-1) <= to;
    // The bounds are midnights, so a last invoice stamped after 00:00 on `to` makes the month
    // unusable, and its days are read live instead.
    return m.firstDate.isValid() && m.lastDate.isValid() && m.firstDate >= midnight(from) &&
           m.lastDate <= midnight(to);
}

bool windowHoldsAll(const SummarisedMonth& m, const QString& timeFrom, const QString& timeTo)
{
    // Compared as text, which orders zero-padded "HH:mm" times correctly. A month with no invoices
    // has nothing to take off.
    return m.invoices == 0 || (timeFrom <= m.firstTime && m.lastTime <= timeTo);
}

void addMonth(std::vector<MonthRun>& runs, const QDate& start)
{
    const QString key = TurnoverSummary::monthKey(start);
    // The month joins the last run when that run ends on the month before it: a run ending at
    // month 02 followed by month 03 becomes one run up to 03.
    if (!runs.empty() && runs.back().last == TurnoverSummary::monthKey(start.addMonths(-1)))
        runs.back().last = key;
    else
        runs.push_back({key, key});
}

void addMonthSpan(std::vector<DateSpan>& spans, const QDate& start)
{
    // `until` is the next month's start, used as an exclusive end, so a month whose start equals
    // it follows on directly and extends the span.
    if (!spans.empty() && spans.back().until == start)
        spans.back().until = start.addMonths(1);
    else
        spans.push_back({start, start.addMonths(1), false});
}

// "(H.InvDate >= :p0 and H.InvDate < :p1 or ...)", the values bound under `prefix`.
QString spanCondition(const std::vector<DateSpan>& spans, const QString& prefix, Params& params)
{
    // Span 0 under prefix "l" binds :l0a and :l0b. The parts are bracketed so their "or" does not
    // absorb the "and" that follows. Callers only pass non-empty lists, since an empty one would
    // give "()".
    QStringList parts;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const QString a = QStringLiteral("%1%2a").arg(prefix).arg(i);
        const QString b = QStringLiteral("%1%2b").arg(prefix).arg(i);
        params.insert(a, spans[i].from);
        params.insert(b, spans[i].until);
        parts << QStringLiteral("H.InvDate >= :%1 and H.InvDate %2 :%3")
                     .arg(a, spans[i].untilIncluded ? QStringLiteral("<=") : QStringLiteral("<"), b);
    }
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

QString monthCondition(const std::vector<MonthRun>& runs, Params& params)
{
    // The "yyyy-MM" keys sort in date order as text, so a run is a plain inclusive text range.
    QStringList parts;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QString a = QStringLiteral("m%1a").arg(i);
        const QString b = QStringLiteral("m%1b").arg(i);
        params.insert(a, runs[i].first);
        params.insert(b, runs[i].last);
        parts << QStringLiteral("M.TmMonth >= :%1 and M.TmMonth <= :%2").arg(a, b);
    }
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

QString filterConditions(const TurnoverFilters& f, const QString& desc, const QString& till)
{
    // The item filter matches the description column, not the code. The department filter works in
    // every part because each one joins Stock as S.
    QString sql;
    if (!f.item.isEmpty())
        sql += QStringLiteral(" and %1 = :item").arg(desc);
    if (!f.department.isEmpty())
        sql += QStringLiteral(" and S.StkDept = :dept");
    if (!f.till.isEmpty())
        sql += QStringLiteral(" and %1 = :till").arg(till);
    return sql;
}

// The lines of `spans` with a positive total, their figures multiplied by `sign`.
QString linesPart(const QString& dates, const QString& timeCondition, const QString& sign,
                  const QString& filters)
{
    // With sign "-" every figure, including the constant 1 of Lines, becomes negative, so a
    // corrected part cancels lines that the month sums already counted.
    return QStringLiteral(
               "select D.InvDetPLU as InvDetPLU, D.InvDetDesc as InvDetDesc, %1 1 as Lines, %1 "
               "D.InvDetQty as NoSold, %1 D.InvDetTotal as Turnover, %1 (D.InvDetCost*D.InvDetQty) "
               "as Cost from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo join Stock S on "
               "D.InvDetPLU = S.StkCode where %2 and %3%4 and (D.InvDetTotal > 0)")
        .arg(sign, dates, timeCondition, filters);
}
} // namespace

TurnoverPlan TurnoverPlan::make(const QDate& from, const QDate& to, const QString& timeFrom,
                                const QString& timeTo, const std::vector<SummarisedMonth>& months)
{
    TurnoverPlan plan;
    // `cursor` is the first day not yet covered by a span or a summed month.
    QDate cursor = from;
    for (const SummarisedMonth& m : months) { // in order
        if (!usable(m, from, to))
            continue;
        // The gap before this month is read live, ending at the month's start (exclusive).
        if (m.start > cursor)
            plan.live.push_back({cursor, m.start, false});
        // max keeps the cursor from moving back.
        cursor = std::max(cursor, m.start.addMonths(1));
        addMonth(plan.summed, m.start);
        // The month stays summed. Its lines outside the window are subtracted by the corrected
        // part.
        if (!windowHoldsAll(m, timeFrom, timeTo))
            addMonthSpan(plan.corrected, m.start);
    }
    // The tail up to `to` is read live, with `to` included. When the last summed month runs past
    // `to`, the cursor is the next month's start, which is after `to`, and no tail is added.
    if (cursor <= to)
        plan.live.push_back({cursor, to, true});
    return plan;
}

QString turnoverPlanSql(const TurnoverPlan& plan, const TurnoverFilters& filters, Params& params)
{
    // The live and corrected parts share these line filters.
    const QString lineFilters =
        filterConditions(filters, QStringLiteral("D.InvDetDesc"), QStringLiteral("H.InvTill"));
    QStringList parts;
    if (!plan.summed.empty())
        parts << QStringLiteral(
                     "select M.TmPLU as InvDetPLU, M.TmDesc as InvDetDesc, M.TmLines as Lines, M.TmQty as "
                     "NoSold, M.TmTotal as Turnover, M.TmCost as Cost from TurnoverMonth M join Stock S "
                     "on M.TmPLU = S.StkCode where %1%2")
                     .arg(monthCondition(plan.summed, params),
                          filterConditions(filters, QStringLiteral("M.TmDesc"), QStringLiteral("M.TmTill")));
    if (!plan.live.empty())
        parts << linesPart(spanCondition(plan.live, QStringLiteral("l"), params),
                           QStringLiteral("H.InvTime >= :timeFrom and H.InvTime <= :timeTo"), QString(),
                           lineFilters);
    if (!plan.corrected.empty())
        // An invoice without a time is outside every window.
        parts << linesPart(
            spanCondition(plan.corrected, QStringLiteral("c"), params),
            QStringLiteral("case when H.InvTime >= :timeFrom and H.InvTime <= :timeTo then 0 else 1 "
                           "end = 1"),
            QStringLiteral("-"), lineFilters);
    // Only the line parts name :timeFrom and :timeTo, so when neither part is present they are
    // taken out of `params`.
    if (plan.live.empty() && plan.corrected.empty()) {
        params.remove(QStringLiteral("timeFrom"));
        params.remove(QStringLiteral("timeTo"));
    }
    // Summed as the statement over the lines sums (see itemTurnoverSql).
    return QStringLiteral("select T.InvDetPLU, T.InvDetDesc, round(sum(T.NoSold), 3) as NoSold, round(sum(T.Turnover), "
                          "2) as Turnover, round(sum(T.Cost), 5) as Cost, coalesce(sum(T.Turnover) * 1.0 / "
                          "nullif(round(sum(T.NoSold), 3), 0), 0) as AvgSell from (%1) T group by T.InvDetPLU, "
                          "T.InvDetDesc having sum(T.Lines) > 0 order by T.InvDetPLU, T.InvDetDesc")
        .arg(parts.join(QStringLiteral(" union all ")));
}
