#pragma once

#include "data/Database.h"
#include "data/Values.h"

#include <optional>
#include <QDateTime>

// One row of the day report store (DOPrint): a cash-up ("C") or POS X-report
// ("X") a till printed, or a day-end report ("D") the day end stored.
struct StoredDayReport {
    int id = 0;     // PrID
    QString type;   // PrType
    QDateTime date; // PrDate: its date is the trading date reported, its time when it was printed
    QString till;   // PrTill: the station, "All" for a day end
    int serial = 0; // PrSerial: the cash-up serial, 0 for the others
    QString waiter; // PRWaiter
    QString memo;   // PrMemo, read only by find()
};

// Reading the day report store.
namespace StoredDayReports {
inline const QString kCashup = QStringLiteral("C");
inline const QString kXReport = QStringLiteral("X");
inline const QString kDayEnd = QStringLiteral("D");
// The three types in the order the menus offer them.
const QStringList& types();

// Which stored reports a list shows; an empty type or an invalid date leaves that condition out.
struct Filter {
    QString type;
    QDate from, to; // the days of PrDate, both included
};

// The list statement, newest first (ties in the order written, newest first),
// without the stored texts; its values bound.
QString listSql(const Filter& filter);
Params listParams(const Filter& filter);
QList<StoredDayReport> list(Database& db, const Filter& filter);

// One stored report with its text, or nullopt when no row has that id.
std::optional<StoredDayReport> find(Database& db, int id);

// The stored text as lines (it is stored with CR LF between them).
QStringList memoLines(const QString& memo);

// The report on the current row of a result or a dataset that selected the list's columns.
template <class Row> StoredDayReport read(const Row& row)
{
    StoredDayReport r;
    r.id = Values::toInt(row.value(QStringLiteral("PrID")));
    r.type = Values::toString(row.value(QStringLiteral("PrType")));
    r.date = Values::toDateTime(row.value(QStringLiteral("PrDate")));
    r.till = Values::toString(row.value(QStringLiteral("PrTill")));
    r.serial = Values::toInt(row.value(QStringLiteral("PrSerial")));
    r.waiter = Values::toString(row.value(QStringLiteral("PRWaiter")));
    return r;
}
} // namespace StoredDayReports
