/*
 * Fixture that fills a test database with stock items, invoice headers, invoice lines, tenders,
 * cash removals, the float, stored report rows and cash-up lines. Each helper runs a single insert
 * or update through VERIFY_SQL, so a failed statement fails the test with the server's message.
 * tradingDay() builds a fixed day from these helpers: stock comes before the lines that name its
 * codes, and invoice headers come before their lines and tenders.
 */
#pragma once

#include "dayend/StoredDayReports.h"
#include "support/TestDb.h"

// A database with stored day reports and the sales they report on, written
// as the tills and the day end write them.
class ReprintFixture : public EngineTest {
protected:
    // Runs statements and checks; a database error fails the test with the server's message.
    template <class F> void withDb(F&& f) { VERIFY_SQL(f()); }

    // One InvDetails row: invNo links it to an InvHead row written by invoice(), and trnType is
    // stored as given in InvDetTrnType.
    struct Sale {
        int invNo;
        const char* plu;
        double qty, price, origPrice, total, cost;
        const char* trnType;
    };

    // Writes only code, description and department, so a line whose PLU has no Stock row has no
    // department.
    void item(const char* code, const char* desc, const char* dept)
    {
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :dept)"),
                      {{"c", code}, {"d", desc}, {"dept", dept}}));
    }
    // Every header gets the same time, till and cashier and a VAT amount of 0, so only number,
    // date and total tell headers apart.
    void invoice(int no, const QDate& date, double total)
    {
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvCashier, "
                                     "InvTotal, InvVATAmt) values (:n, :d, '12:00', 'TILL1', 'ANN', :t, 0)"),
                      {{"n", no}, {"d", date}, {"t", total}}));
    }
    void line(const Sale& s)
    {
        VERIFY_SQL(db().exec(
            QStringLiteral(
                "insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetQty, InvDetPrice, InvDetOrigPrice, "
                "InvDetTotal, InvDetCost, InvDetTrnType) values (:n, :plu, :q, :p, :o, :t, :c, :trn)"),
            {{"n", s.invNo},
             {"plu", s.plu},
             {"q", s.qty},
             {"p", s.price},
             {"o", s.origPrice},
             {"t", s.total},
             {"c", s.cost},
             {"trn", s.trnType}}));
    }
    void tender(int invNo, const QDate& date, const char* mode, double amount)
    {
        VERIFY_SQL(db().exec(QStringLiteral("insert into InvTender (PayInvNo, PayMode, PayAmount, PayDate) "
                                            "values (:n, :m, :a, :d)"),
                             {{"n", invNo}, {"m", mode}, {"a", amount}, {"d", date}}));
    }
    void petty(const QDate& date, const char* track, const char* time, double amount)
    {
        VERIFY_SQL(db().exec(QStringLiteral("insert into CashRemove (CPDate, CpTrackNo, CPTime, CPAmount) "
                                            "values (:d, :k, :t, :a)"),
                             {{"d", date}, {"k", track}, {"t", time}, {"a", amount}}));
    }
    // Has no where clause, so it sets the float on every System row.
    void setFloat(double amount)
    {
        VERIFY_SQL(db().exec(QStringLiteral("update System set Float = :f"), {{"f", amount}}));
    }
    // A DOPrint row; returns its PrID.
    int stored(const char* type, const QDateTime& when, const char* till, int serial,
               const QVariant& waiter = {}, const QString& memo = {})
    {
        // Stays 0 if the insert or the read fails, and the test is then already failing.
        int id = 0;
        withDb([&] {
            db().exec(
                QStringLiteral("insert into DOPrint (PrType, PrDate, PrMemo, PrTill, PrSerial, PRWaiter) "
                               "values (:t, :d, :m, :till, :s, :w)"),
                {{"t", type}, {"d", when}, {"m", memo}, {"till", till}, {"s", serial}, {"w", waiter}});
            // Reads the new id back as the largest PrID, which is the inserted row's only when
            // PrIDs grow with each insert.
            id = db().scalar(QStringLiteral("select max(PrID) from DOPrint")).toInt();
        });
        return id;
    }
    // Each line gets the same CUDateTime of 22:00 on 5 June 2024, and unused fields are stored as
    // empty strings rather than null.
    void cashupLine(int serial, const char* desc, const char* f1, const char* f2 = "", const char* f3 = "")
    {
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into CUReport (CUDateTime, CUDesc, CUFld1, CUFld2, CUFld3, "
                                     "CUSerial) values (:w, :d, :f1, :f2, :f3, :s)"),
                      {{"w", QDateTime(QDate(2024, 6, 5), QTime(22, 0))},
                       {"d", desc},
                       {"f1", f1},
                       {"f2", f2},
                       {"f3", f3},
                       {"s", serial}}));
    }

    // The trading day of 5 June 2024 whose every figure the tests worked out
    // by hand, and a day before it that must not count.
    void tradingDay()
    {
        const QDate day(2024, 6, 5), before(2024, 6, 4);
        item("100", "Coffee", "DRINKS");
        item("200", "Cake", "BAKERY");
        item("300", "Mug", "GIFTS");
        item("400", "Bun", "BAKERY");
        // Headers match their lines: invoice 1 is 25.00 + 30.00 + 2.00 = 57.00, and invoice 2 is
        // 6.25 + 20.00 - 2.00 + 12.50 - 12.50 = 24.25.
        invoice(1, day, 57.00);
        invoice(2, day, 24.25);
        invoice(3, day, -30.00);
        invoice(9, before, 62.50);
        const Sale sales[] = {
            {1, "100", 2, 12.50, 12.50, 25.00, 4.00, "S"},
            {1, "200", 1, 30.00, 35.00, 30.00, 11.25, "S"}, // a price override
            {1, "9999999999", 1, 2.00, 2.00, 2.00, 0, "S"}, // a modifier: no department
            {2, "100", 0.5, 12.50, 12.50, 6.25, 4.00, "S"},
            {2, "400", 2, 10.00, 10.00, 20.00, 3.00, "S"},
            {2, "400", 0, -2.00, -2.00, -2.00, 0, "D"}, // a discount
            {2, "100", 1, 12.50, 12.50, 12.50, 4.00, "S"},
            {2, "100", -1, -12.50, -12.50, -12.50, 4.00, "V"}, // its void
            {3, "300", -2, 15.00, 15.00, -30.00, 6.00, "S"},   // a return: the department has nothing else
            {9, "100", 5, 12.50, 12.50, 62.50, 4.00, "S"},
        };
        for (const Sale& s : sales)
            line(s);
        // The cash tender of 60.00 exceeds invoice 1's 57.00 by 3.00; the other tenders equal
        // their invoice totals.
        tender(1, day, "CASH", 60.00);
        tender(2, day, "CARD", 24.25);
        tender(3, day, "CASH", -30.00);
        tender(9, before, "CASH", 62.50);
        // Removals on the day come to 100.00 + 25.50 = 125.50; the 7.00 of the day before must
        // stay out of it.
        petty(day, "T-001", "10:15", 100.00);
        petty(day, "T-002", "16:40", 25.50);
        petty(before, "T-000", "09:00", 7.00);
        setFloat(500.00);
    }
};
