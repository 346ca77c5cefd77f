#pragma once

#include <QDate>
#include <QStringList>

class Database;

// The day report store, the table DOPrint: one row per printed day report,
// cash-ups ("C") and POS X-reports ("X") written by the tills and day-end
// reports ("D") written by the day end.
class DayReportStore {
public:
    explicit DayReportStore(Database& db) : m_db(db) {}

    // UpdatePrintFile: stores the report text (its lines joined by CR LF) as a
    // new row of the type, dated the trading date at the clock time of
    // writing, for all tills ("All") and serial 0. Returns its PrID.
    int UpdatePrintFile(const QString& prType, const QDate& tradingDate, const QStringList& text,
                        const QTime& at = QTime::currentTime());
    // The stored text of a row, one line per line; empty when there is no such row.
    QStringList lines(int prId);

private:
    Database& m_db;
};
