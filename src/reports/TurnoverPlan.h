#pragma once

#include "data/Database.h"
#include "data/TurnoverSummary.h"

#include <QDate>
#include <QString>
#include <vector>

// Sales dates from `from` (included) to `until`, which is included only when
// `untilIncluded` (the period's own last day); the bounds are midnights,
// compared with InvDate as the period's statement compares them.
struct DateSpan {
    QDate from;
    QDate until;
    bool untilIncluded = false;
    bool operator==(const DateSpan&) const = default;
};

// Consecutive months read from the sums, by their keys ("yyyy-MM").
struct MonthRun {
    QString first;
    QString last;
    bool operator==(const MonthRun&) const = default;
};

// How the item turnover list reads a period when months of it are summed:
// the summed months whose invoices all lie in the period come from the sums;
// from those, the lines of invoices outside the time window are taken off
// where the month has any; every other day is read line by line. The result
// equals the list read from the lines alone.
struct TurnoverPlan {
    std::vector<MonthRun> summed;
    std::vector<DateSpan> corrected; // summed months whose sales outside the time window come off
    std::vector<DateSpan> live;

    // `timeFrom` and `timeTo` are the window as the statement compares it ("HH:mm").
    static TurnoverPlan make(const QDate& from, const QDate& to, const QString& timeFrom,
                             const QString& timeTo, const std::vector<SummarisedMonth>& months);
};

// The parts of the item turnover list's statement that do not depend on where
// its rows come from.
struct TurnoverFilters {
    QString item; // empty: every item (and so on)
    QString department;
    QString till;
};

// The item turnover list's statement over a plan: the same columns, rows and
// order as the statement over the lines. Adds its values to `params`, which
// already binds :timeFrom, :timeTo, :item, :dept and :till as the filters need.
QString turnoverPlanSql(const TurnoverPlan& plan, const TurnoverFilters& filters, Params& params);
