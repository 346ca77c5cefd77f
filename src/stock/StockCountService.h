#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// Applies stock counts: the level of every counted item becomes its count
// (an absolute assignment) and the count is kept as a StkTakeHead row with
// one StkTakeDet line per counted item. The page's Save and the scanner
// import both apply through here, each count in one transaction: all levels
// and all history, or nothing.
class StockCountService {
public:
    struct Head {
        QString name;       // StMDept, "Stock Count Name"
        QString countedBy;  // StMCountBy
        QString capturedBy; // StMCapBy, the logged-in user
        QDateTime at = QDateTime::currentDateTime();
    };
    struct Line {
        QString code; // StkCode
        double count = 0;
    };

    // Widths of the head's columns; longer values are stored cut.
    static constexpr int kNameWidth = 20;
    static constexpr int kPersonWidth = 15;

    explicit StockCountService(Database& db) : m_db(db) {}

    // Items whose working count (Stock.StkCount) is not 0: a count typed on the page.
    int capturedCount();
    // cxButton9Click: applies the working counts and clears them, so that an
    // applied count no longer shows as one in progress. Returns the head's StMID.
    int applyCaptured(const Head& head);
    // Applies counts given per item code without touching the working
    // column; a count of 0 is not applied, as on the page. Returns the StMID.
    int applyLines(const Head& head, const QList<Line>& lines);

private:
    int insertHead(const Head& head);

    Database& m_db;
};
