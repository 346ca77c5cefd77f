#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The values chosen in the selection dialogs. The program keeps one set from
// start to exit; each dialog overwrites only its own fields. "All" is the
// no-filter value of the four filter texts.
struct ReportSelection {
    QDate RangeFrom, RangeTo;
    QString RangeDepartment; // empty when "All" is ticked
    QDate FilterFrom, FilterTo;
    QTime FilterTimeFrom = QTime(0, 1), FilterTimeTo = QTime(23, 0);
    QString FilterDepartment = QStringLiteral("All");
    QString FilterItem = QStringLiteral("All");
    QString FilterTill = QStringLiteral("All");
    QString FilterWaiter = QStringLiteral("All");

    static constexpr int kFilterLength = 30;
    // The program's one set.
    static ReportSelection& instance();
};
