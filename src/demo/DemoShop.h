#pragma once

#include "data/BulkInsert.h"
#include "demo/DemoGenerator.h"
#include "demo/DemoRandom.h"

#include <map>
#include <memory>
#include <QDateTime>
#include <set>
#include <vector>

// The demo shop while it is generated: master data in memory, the running
// counters of the tills and the writers of every table. Internal to the demo.
struct DemoItem {
    QString code, barcode, desc, dept;
    int deptIdx = 0;
    qint64 cost = 0, price1 = 0, price2 = 0, price3 = 0, spec1 = 0, spec2 = 0, spec3 = 0;
    bool vat = true, retail = true, purch = false, raw = false, weighed = false, combo = false;
    int route = 0, supplier = -1, lowLevel = 0;
    std::vector<std::pair<int, int>> recipe; // raw item, hundredths per unit
    std::vector<qint64> recipeCost;          // RMCost of each recipe line, cents
    std::vector<std::pair<int, int>> links;  // linked item, hundredths per master
    std::vector<int> groups;                 // kitchen instruction groups offered
    qint64 level = 0;                        // thousandths
    qint64 dailyUse = 0;                     // expected use per day, thousandths
    QDate lastPurchase;
};

struct DemoUser {
    int uid = 0;
    QString name, pin, profile;
};

struct DemoSpecial {
    int item = 0;
    QDate start, end;
};

struct DemoPayment {
    bool debtor = false; // else a supplier payment
    int party = 0;
    QString docNo;
    qint64 amount = 0;
    QTime time;
};

// Day figures for the till reports.
struct DemoTotals {
    int invoices = 0;
    qint64 total = 0, change = 0, removed = 0;
    std::map<QString, qint64> modes;
    QTime first, last; // the first and the last sale

    void add(const DemoTotals& other);
};

// A waiter's sales on the current trading date so far, what a cash-up declares.
struct DemoOpenWaiter {
    DemoTotals totals;
    int station = 0;
};

struct DemoDay {
    QDate date;
    bool inTurn = false;                 // the waiters take the sales in turn (else at random)
    int rung = 0;                        // sales rung so far
    std::vector<int> waiters;            // user indices working
    std::map<int, int> stationOf;        // waiter -> station index
    std::map<int, DemoTotals> byWaiter;  // waiter -> totals
    std::map<int, DemoTotals> byStation; // station -> totals
    DemoTotals all;
    std::map<QString, std::pair<qint64, qint64>> depts; // name -> |qty| thousandths, turnover
    qint64 modQty = 0, modTotal = 0, insQty = 0, insTotal = 0;
    int overrides = 0, discounts = 0, voids = 0;
    qint64 overrideAmt = 0, discountAmt = 0, voidAmt = 0;
    std::vector<std::pair<QString, qint64>> petty; // tracking number + time, amount
};

struct DemoShop {
    DemoShop(Database& db, const DemoOptions& options);

    Database& db;
    DemoOptions opt;
    DemoRandom rnd;
    qint64 vatBp = 1500;        // VAT rate in hundredths of a percent
    qint64 floatCents = 100000; // till float
    QDate firstDay, lastDay;    // the first trading day and the last one closed
    QTime salesUntil;           // valid: the current trading date has the day's sales up to then

    std::vector<DemoItem> items;
    std::vector<int> sellable;
    std::vector<qint64> sellWeights; // cumulative
    std::vector<DemoUser> users;     // 0 is Super
    std::vector<int> waiters, managers;
    std::vector<QString> modGroupNames;
    std::vector<int> modGroupIds;
    std::vector<std::vector<std::pair<QString, qint64>>> modDets;
    std::vector<DemoSpecial> specials;
    std::map<QDate, std::vector<DemoPayment>> payments;
    std::vector<qint64> debtorBalance;
    std::map<std::pair<int, int>, std::pair<qint64, qint64>> usage; // (item, raw) -> used, cost
    std::set<int> touched;                 // items whose level changed since Stock was written
    std::map<int, DemoOpenWaiter> openDay; // waiter -> sales on the current trading date
    std::set<int> notCashedUp;             // waiters left without a cash-up on that date
    bool stockWritten = false;

    int invoiceNo = 0, receiptNo = 1, cuSerial = 0, grvNo = 0, trackNo = 0;

    std::map<QString, std::unique_ptr<BulkInsert>> writers;
    BulkInsert& writer(const QString& table, const QStringList& columns);
    void flushAll();
    // Drops the writers and their prepared statements (without writing what
    // they hold) while the connection is still open; counts what they wrote.
    void closeWriters();
    qint64 rows = 0; // rows written by writers already closed

    // Master data (DemoMaster.cpp).
    void buildCatalogue();
    void writeMaster();
    void writeStock();
    void writeQuickTouch();
    void writeSystem();
    void writeUsers();
    void writeDebtorBalances();

    // Trading (DemoTrading.cpp, DemoTills.cpp).
    void trade();
    void tradeDay(const QDate& date, int invoiceCount, bool closeDay, std::vector<int> onlyWaiters = {});
    std::vector<QTime> saleTimes(int invoiceCount, bool closeDay);
    void keepOpenDay(const DemoDay& day);
    void deliveries(const QDate& date, int dayIndex);
    void payRuns(const QDate& date);
    void invoice(DemoDay& day, const QTime& time);
    void consume(const QDate& date, int item, qint64 milli, int invNo, int product);
    void cashRemovals(DemoDay& day);
    void clockings(const DemoDay& day, bool shiftEnded);
    void cashUps(DemoDay& day);
    void cashUp(int waiter, const DemoTotals& t, int station, const QDateTime& when);
    void cashUpOpenDay();
    void xReadings(const DemoDay& day);
    void dayEnd(const DemoDay& day);
    void updateLevels();
    void writeUsage(const QDate& date);

    qint64 vatOf(qint64 cents) const;
    const DemoSpecial* specialOn(int item, const QDate& date) const;
};
