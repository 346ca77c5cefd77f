/*
 * Test base that writes till records straight into the engine's database: petty-cash reasons, cash
 * removals, invoice heads and GRV heads, each through one parameterised insert checked by
 * VERIFY_SQL. Columns the tests do not vary are fixed, such as till TILL1, a VAT of zero, and for
 * GRVs supplier S1 with no payment. Derived fixtures call these helpers from SetUp after the base
 * SetUp has run.
 */
#pragma once

#include "support/TestDb.h"

#include <QDateTime>

// A database holding what the tills write about money leaving or passing
// through the shop: cash removals with their reasons, invoices and GRVs.
class CashFixture : public EngineTest {
protected:
    struct Removal {
        // Bound as a full date-time, so a removal on a date with a time of day still keeps its
        // time part in CPDate.
        QDateTime date; // the trading date, sometimes with a time of day
        // CPTime is stored separately as text, for example "10:15".
        const char* time;
        const char* reason;
        double amount;
        const char* track;
        // Station, user, authoriser and details default to fixed values, so a test need only give
        // date, time, reason, amount and track number.
        const char* station = "TILL1";
        const char* user = "ANN";
        const char* auth = "MGR";
        const char* details = "";
    };

    void reason(const QString& desc)
    {
        VERIFY_SQL(db().exec(QStringLiteral("insert into PettyReason (PDesc) values (:d)"), {{"d", desc}}));
    }
    void removal(const Removal& r)
    {
        VERIFY_SQL(db().exec(
            QStringLiteral("insert into CashRemove (CPStation, CPReason, CPDesc, CPAmount, CPUser, CPAuth, "
                           "CPDate, CPTime, CpTrackNo) values (:st, :r, :d, :a, :u, :au, :dt, :t, :k)"),
            {{"st", r.station},
             {"r", QString::fromUtf8(r.reason)},
             {"d", r.details},
             {"a", r.amount},
             {"u", r.user},
             {"au", r.auth},
             {"dt", r.date},
             {"t", r.time},
             {"k", r.track}}));
    }
    void invoice(int no, const QDateTime& date, double total)
    {
        // Every invoice is written at 12:00 on TILL1 with no VAT; only its number, date and total
        // vary.
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, "
                                     "InvVATAmt) values (:n, :d, '12:00', 'TILL1', :t, 0)"),
                      {{"n", no}, {"d", date}, {"t", total}}));
    }
    void grv(const QString& no, const QDateTime& date, double total)
    {
        // The GRV number is a string, for example "G1" or "GRV11", and paid, tendered and credit
        // amounts are all zero.
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurTotal, PurVAT, "
                                     "PurPaid, PurTend, PurCredits) values (:n, :d, 'S1', :t, 0, 0, 0, 0)"),
                      {{"n", no}, {"d", date}, {"t", total}}));
    }
    // Without an hour and minute the result is midnight on that day, for example at(2024-06-05)
    // gives 2024-06-05 00:00.
    static QDateTime at(const QDate& d, int h = 0, int m = 0) { return QDateTime(d, QTime(h, m)); }
};
