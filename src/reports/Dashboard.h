#pragma once

#include "data/Database.h"
#include "data/Dialect.h"
#include <array>

#include <QDate>
#include <QList>
#include <QString>

// The figures of the home page. Amounts are in cents, summed from the same
// columns the reports print, so that a figure and the report it opens agree.
namespace DashboardFigures {

// Sales of one trading date: the invoices' totals and how many there were.
struct DaySales {
    QDate date;
    qint64 cents = 0;
    int invoices = 0;
};

struct Takings {
    DaySales today;    // the trading date so far
    DaySales lastWeek; // the same weekday a week earlier, the whole day
};

// One item of the ranking: turnover is price times quantity, as the top
// items report prints it.
struct TopItem {
    QString plu;
    QString description;
    double quantity = 0;
    qint64 cents = 0;
};

// Everything the home page shows, read in one refresh.
struct Figures {
    QDate tradingDate;
    Takings takings;
    std::array<qint64, 24> byHour{}; // cents per clock hour of the invoices' time
    QList<DaySales> byDay;           // every day of the period, oldest first, days without sales included
    QList<TopItem> topItems;
    int belowReorder = 0;
    qint64 owedToSuppliers = 0;
    qint64 owedByDebtors = 0;
};

constexpr int kDays = 30;   // the sales per day cover the trading date and the 29 days before it
constexpr int kTopDays = 7; // the ranking covers the trading date and the 6 days before it
constexpr int kTopItems = 10;

// Each figure is one statement. A trading date's sales are the invoices whose
// InvDate lies on that day, as the day end counts them.
Takings takings(Database& db, const QDate& day);
std::array<qint64, 24> salesByHour(Database& db, const QDate& day);
QList<DaySales> salesByDay(Database& db, const QDate& last, int days = kDays);
// Ranked by turnover, ties by item code; the reserved and blank item codes are never ranked.
QList<TopItem> topItems(Database& db, const QDate& last, int days = kTopDays, int limit = kTopItems);
// Items whose level lies below a re-order level they have (a level of 0 is none).
int itemsBelowReorder(Database& db);
// What the GRVs still owe: total less paid and credits.
qint64 owedToSuppliers(Database& db);
// What the debtors' account sales still owe: total less paid.
qint64 owedByDebtors(Database& db);

Figures read(Database& db);

// The statement behind each figure as read() runs it for the trading date:
// what the benchmark measures the figures against.
enum class Figure { Takings, ByHour, ByDay, TopItems, BelowReorder, OwedToSuppliers, OwedByDebtors };
constexpr int kFigures = 7;
struct Statement {
    QString sql;
    Params params;
};
Statement statement(const Dialect& dialect, Figure figure, const QDate& tradingDate);

} // namespace DashboardFigures
