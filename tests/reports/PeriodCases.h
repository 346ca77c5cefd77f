#pragma once

#include "reports/ReportRequest.h"

#include <QDate>

// The periods a date-range report is checked over: several days, one day and
// a period without sales, against fixtures selling from 28/02 to 04/03/2019.
struct PeriodCase {
    const char* what;
    QDate from, to;
    bool inside(const QDate& d) const { return d >= from && d <= to; }
    ReportRequest request(const QString& mode = {}) const
    {
        ReportRequest r;
        r.sel.RangeFrom = from;
        r.sel.RangeTo = to;
        r.businessName = QStringLiteral("Cafe");
        r.mode = mode;
        return r;
    }
};

inline const PeriodCase kPeriods[] = {{"the period", QDate(2019, 3, 1), QDate(2019, 3, 3)},
                                      {"one day", QDate(2019, 3, 2), QDate(2019, 3, 2)},
                                      {"no sales", QDate(2020, 1, 1), QDate(2020, 1, 31)}};
