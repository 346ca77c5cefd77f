/*
 * Base fixture for the purchasing cases. It builds on OtherUserTest, which provides db() and the
 * second connection. SetUp grants every right and sets VAT to 15 with CPMode 0. The helpers insert
 * suppliers, stock items and GRVs with bound parameters. number, count, level and cost read single
 * values back so the cases can check what the page or report wrote.
 */
#pragma once

#include "support/TestDb.h"
#include "ui/RunValues.h"

// A fresh database per engine, a second connection (another workstation),
// and helpers that write rows with bound inserts.
class PurchasingTest : public OtherUserTest {
protected:
    void SetUp() override
    {
        OtherUserTest::SetUp();
        // Every right is granted, so no case is refused on permissions.
        run.rights.fill(true);
        // VAT is 15 percent and CPMode is 0. A case can call setSystem again to change either.
        setSystem(15, 0);
    }

    void setSystem(double vatRate, int cpMode)
    {
        db().exec(QStringLiteral("update System set VatRate = :v, CPMode = :m"),
                  {{"v", vatRate}, {"m", cpMode}});
    }
    // Mobile, contact and address are fixed values that pass the supplier save checks.
    // PaymentsTest expects "Main Road" as the first address line.
    void addSupplier(const QString& acc, const QString& company)
    {
        db().exec(
            QStringLiteral("insert into Supplier (SuppAcc, SuppCompany, SuppMobile, SuppContact, SuppAdd1) "
                           "values (:a, :c, '082', 'Ann', 'Main Road')"),
            {{"a", acc}, {"c", company}});
    }
    // StkPrice1 is always 9.99 and StkPurch is 1. The barcode defaults to an empty string.
    void addItem(const QString& code, const QString& desc, double level, double cost, bool vat = true,
                 const QString& barcode = {})
    {
        db().exec(
            QStringLiteral("insert into Stock (StkCode, StkDesc, StkBarCode, StkLevel, StkCost, StkPrice1, "
                           "StkVAT, StkPurch) values (:c, :d, :b, :l, :cost, 9.99, :v, 1)"),
            {{"c", code}, {"d", desc}, {"b", barcode}, {"l", level}, {"cost", cost}, {"v", vat}});
    }
    // The purchase name is "Name of " plus the account, and VAT, tender and credits start at 0.
    // The default date of 1 March 2026 falls inside the March periods used by the reports.
    void addGrv(const QString& no, const QString& acc, double total, double paid,
                const QDate& date = QDate(2026, 3, 1))
    {
        db().exec(
            QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurName, PurTotal, PurVAT, "
                           "PurPaid, PurTend, PurCredits) values (:n, :d, :a, :name, :t, 0, :p, 0, 0)"),
            {{"n", no},
             {"d", date},
             {"a", acc},
             {"name", QStringLiteral("Name of ") + acc},
             {"t", total},
             {"p", paid}});
    }
    // The supplier and the two items most cases start from.
    void addFreshFarms()
    {
        addSupplier(QStringLiteral("S01"), QStringLiteral("Fresh Farms"));
        addItem(QStringLiteral("MILK"), QStringLiteral("Milk 1L"), 10.40, 10.00, true,
                QStringLiteral("600100"));
        addItem(QStringLiteral("SALT"), QStringLiteral("Salt"), 0, 2.00, false, QStringLiteral("600200"));
    }
    double number(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toDouble(); }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    double level(const QString& code)
    {
        return number(QStringLiteral("select StkLevel from Stock where StkCode = :c"), {{"c", code}});
    }
    double cost(const QString& code)
    {
        return number(QStringLiteral("select StkCost from Stock where StkCode = :c"), {{"c", code}});
    }

    // The run values whose rights SetUp fills.
    RunValues run;
};
