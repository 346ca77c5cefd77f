#pragma once

#include "data/Database.h"

#include <QDate>
#include <QStringList>
#include <vector>

// PrintZReport: the Z report of one trading day as fixed-width text lines,
// appended below the day end's header and audit lines: turnover by
// department (with the modifier and instruction lines), the invoice credits,
// the cash removed, the payment modes and the cash that should be on hand.
class ZReport {
public:
    ZReport(Database& db, const QDate& tradingDate) : m_db(db), m_date(tradingDate) {}

    // Appends the lines as they are made, so that a failing statement
    // (DbError) leaves the lines made so far in the text.
    void appendTo(QStringList& text);

    // Every select the report runs, with its bound values: what the
    // benchmark measures the report against.
    struct Query {
        QString sql;
        Params params;
    };
    static std::vector<Query> queries(const QDate& tradingDate);

private:
    struct Totals {
        qint64 qty = 0;   // whole items
        qint64 turn = 0;  // cents
        qint64 petty = 0; // cents
    };
    void turnover(QStringList& text, Totals& t);
    void credits(QStringList& text);
    void pettyCash(QStringList& text, Totals& t);
    void paymentModes(QStringList& text, const Totals& t);

    Database& m_db;
    QDate m_date;
};
