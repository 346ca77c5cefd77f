#pragma once

#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <vector>

// One month whose sales are summed in TurnoverMonth, with what a report needs
// to know before it uses the sums: the dates and times of its invoices.
struct SummarisedMonth {
    QDate start;         // the month's first day
    int invoices = 0;    // none: the month had no sales when it was summed
    QDateTime firstDate; // the earliest and latest InvDate (null without invoices)
    QDateTime lastDate;
    QString firstTime; // the earliest and latest InvTime, "" standing for an invoice without a time
    QString lastTime;
};

// Sales lines with a positive total, summed per month, till, item code and
// description (TurnoverMonth), for the turnover reports over long periods:
// years of lines come down to a few thousand rows.
//
// A month is summed only once every day of it is before the trading date, so
// the tills no longer write to it. TurnoverMonthDone lists the summed months.
// Triggers on InvHead and InvDetails (whoever writes them, the tills included)
// strike a month off that list when one of its sales is written, changed or
// removed; its lines are then read again until it is summed anew. A report
// therefore never uses sums that differ from the lines.
class TurnoverSummary {
public:
    explicit TurnoverSummary(Database& db) : m_db(db) {}

    // The two tables and the triggers are there.
    bool present();
    // Makes what is missing (the tables empty), under a savepoint of the
    // caller's transaction. Returns the note for the system log when the
    // server refused, else empty.
    QString create();
    // Sums every month before `tradeDate`'s month that is not summed yet,
    // each in a short transaction of its own. Returns how many were summed.
    // Nothing is done inside an open transaction or on a read-only
    // connection. The summary must be present.
    int refresh(const QDate& tradeDate);
    // The same up to System.TradeDate (today when none is set).
    int refresh();
    // The months summed, in order.
    std::vector<SummarisedMonth> months();

    // "yyyy-MM", the key of the month that holds `day`.
    static QString monthKey(const QDate& day);

private:
    bool tablesPresent();
    bool definitionsAsMade();
    QDate firstSaleMonth();
    void summariseMonth(const QDate& start);

    Database& m_db;
};
