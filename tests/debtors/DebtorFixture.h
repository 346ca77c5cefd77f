/*
 * Test helpers that insert debtor accounts, invoice heads and debtor-history payments with bound
 * parameters, and read back an invoice's paid amount or a single scalar. Every helper goes through
 * db(), inherited from OtherUserTest, so the rows are visible to the code under test on that same
 * connection. Fixed filler values keep each call short while still satisfying the columns the
 * pages and reports read.
 */
#pragma once

#include "support/TestDb.h"

#include <QDateTime>

// A fresh database per engine with helpers that write debtors, invoices and
// payments with bound inserts.
class DebtorTest : public OtherUserTest {
protected:
    void addDebtor(const QString& acc, const QString& name, double balance = 0)
    {
        db().exec(
            QStringLiteral("insert into Debtors (DbtAcc, DbtCompany, DbtTel, DbtAdd1, DbtAdd2, DbtAdd3, "
                           "DbtBalance, DbtLimMode) values (:a, :n, '021', :a1, 'Street', 'Town', :b, '1')"),
            {{"a", acc}, {"n", name}, {"a1", name + QStringLiteral(" House")}, {"b", balance}});
    }
    // An invoice of `debtor` (null for none) with its total and paid amount (null for none).
    void addInvoice(int no, const QVariant& debtor, double total, const QVariant& paid,
                    const QDate& date = QDate(2024, 5, 10))
    {
        // Time, till, VAT and tender are fixed, so only number, date, total, debtor and paid vary.
        // A null QVariant for debtor or paid writes SQL NULL.
        db().exec(
            QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill, "
                           "InvDebtor, InvPaid, InvTend) values (:no, :d, '12:00', :t, 0, 'TILL01', "
                           ":debtor, :paid, 0)"),
            {{"no", no}, {"d", date}, {"t", total}, {"debtor", debtor}, {"paid", paid}});
    }
    void addPayment(const QString& acc, const QDateTime& at, double amount, int invNo, int receipt)
    {
        // The invoice number is stored as text, because tests match DbtHistInvNo against quoted
        // values such as '2'. The history name is always 'X'.
        db().exec(
            QStringLiteral("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistName, DbtHistAmount, "
                           "DbtHistInvNo, DbtReceipt) values (:at, :acc, 'X', :amt, :inv, :r)"),
            {{"at", at}, {"acc", acc}, {"amt", amount}, {"inv", QString::number(invNo)}, {"r", receipt}});
    }
    void setReceiptNo(int n) { db().exec(QStringLiteral("update System set ReceiptNo = :n"), {{"n", n}}); }
    double paidOf(int invNo)
    {
        return db()
            .scalar(QStringLiteral("select InvPaid from InvHead where InvNo = :n"), {{"n", invNo}})
            .toDouble();
    }
    // Returns the first column of the first row as an int. Tests use it for counts and also for
    // single values such as System.ReceiptNo.
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
};
