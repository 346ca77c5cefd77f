#pragma once

#include "data/Database.h"

#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

// The days a demo shop has traded.
struct DemoPeriod {
    QDate first;      // the first trading day
    QDate lastClosed; // the last day closed by a day end (before `first` when none is)
    QDate trading;    // the current trading date, the day after lastClosed
    QTime salesUntil; // when valid, the current trading date holds the day's sales up to this time
};

// What demo shop to build. The same options (seed, and the end date or the
// time of generation, included) give the same database contents on every
// engine.
struct DemoOptions {
    quint64 seed = 1;
    int days = 90;            // trading days, the last one on the end date
    int invoicesPerDay = 120; // average sales per trading day
    int items = 150;          // inventory items in all (raw materials and combos included)
    // The last closed trading day; the day after it is the current trading
    // date, without sales. Invalid: the period ends on `now`'s date, the
    // current trading date, with the day's sales up to `now`'s time.
    QDate endDate;
    // The time of generation of a shop without an end date; invalid means the
    // clock when the generator runs.
    QDateTime now;
    bool force = false; // replace what a database already holds
    // Till state left on the current trading date (what the day end audits):
    int stationsLoggedIn = 0;   // stations still logged in
    int openTables = 0;         // restaurant tables still open
    int waitersNotCashedUp = 0; // waiters with sales today who have not cashed up

    static constexpr int kMinItems = 50;
    static constexpr int kMaxItems = 5000;
    static constexpr int kMaxDaysAhead = 365; // the latest end date, from today
    static QDate earliestEndDate() { return QDate(2000, 1, 1); }
    // Why the options cannot be used, or an empty text.
    QString problem() const;
    DemoPeriod period() const;
};

// A refusal: the options or the database do not allow the demo (one line of text).
class DemoError : public std::runtime_error {
public:
    explicit DemoError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

struct DemoShop;

// Fills a database (schema and default rows already in place) with the master
// data of a working shop and its trading history, as the tills and this
// program would have written them, in one transaction.
class DemoGenerator {
public:
    DemoGenerator(Database& db, DemoOptions options);
    ~DemoGenerator();

    // Builds the shop; throws DemoError when the options are bad or the
    // database already holds data and force is not set, DbError on a failure
    // (nothing is then written).
    void run();
    qint64 rowsWritten() const;
    // The days the shop covers (after run(), for a shop without end date, as
    // of the time it was generated).
    DemoPeriod period() const { return m_options.period(); }

    // Till state on the current trading date, for a database this generator
    // filled (run() first). Each call writes in its own transaction.
    void leaveStationsLoggedIn(int count);
    void leaveTablesOpen(int count);
    void leaveWaitersNotCashedUp(int count);

    // Rows that mean the database is in use already: sales, items, departments,
    // suppliers, debtors, purchases, stations, users other than the default one.
    static qint64 existingData(Database& db);

private:
    void clearExisting();
    void finishTillState();
    void applyTillState(const DemoOptions& only, bool waiters);

    Database& m_db;
    DemoOptions m_options;
    std::unique_ptr<DemoShop> m_shop;
};
