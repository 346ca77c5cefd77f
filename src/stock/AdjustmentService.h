#pragma once

#include <QDate>
#include <QString>

class Database;

// Applies quantity adjustments: each marked item (an amount in Stock.StkCount
// and a direction in Stock.StkAdj) has its level raised or lowered by the
// amount, and the change is logged in StkAdjustHist with the levels before
// and after. One transaction: every level and every log row, or nothing.
class AdjustmentService {
public:
    // The log is written in multi-row inserts of at most this many rows.
    static constexpr int kLogRowsPerStatement = 1000;
    static constexpr int kUserWidth = 20; // AdjUser

    explicit AdjustmentService(Database& db) : m_db(db) {}

    // Items with an amount and a direction: what a Save applies.
    int markedCount();
    // Counted items of a stock count not yet applied: a count but no direction.
    int countsInProgress();
    // QtyAdjustClick: clears every amount and direction.
    void clearMarks();
    // btnApplyAdjClick: returns the number of items adjusted.
    int apply(const QString& user, const QDate& date);

private:
    Database& m_db;
};
