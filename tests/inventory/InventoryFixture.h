/*
 * Extends EngineTest for inventory tests with a RunValues whose rights all start granted, and with
 * insert helpers whose defaults make a stock item with only a code and a description. Tests write
 * rows through these helpers, drive the code under test, and then read the results back with
 * count.
 */
#pragma once

#include "support/TestDb.h"
#include "ui/RunValues.h"

// A fresh database per engine with small helpers that write rows with bound inserts.
class InventoryTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Runs after the base set-up. Every right starts granted, and a test that needs a right
        // missing clears that one entry.
        run.rights.fill(true);
    }

    void addDept(const QString& name)
    {
        db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
    }

    // Aggregate initialisation such as {code, desc} keeps the defaults: department FOOD, retail
    // only, Retail mode, cost 1.0.
    struct Item {
        QString code;
        QString desc;
        QString dept = QStringLiteral("FOOD");
        bool retail = true;
        bool purch = false;
        bool recipe = false;
        QString mode = QStringLiteral("Retail");
        double cost = 1.0;
    };
    // Every item is written with StkPrice1 2 and StkLevel 0, whatever the Item holds.
    void addItem(const Item& i)
    {
        db().exec(
            QStringLiteral(
                "insert into Stock (StkCode, StkDesc, StkDept, StkRetail, StkPurch, StkRecipe, StkMode, "
                "StkCost, StkPrice1, StkLevel) values (:c, :d, :dept, :r, :p, :rc, :m, :cost, 2, 0)"),
            {{"c", i.code},
             {"d", i.desc},
             {"dept", i.dept},
             {"r", i.retail},
             {"p", i.purch},
             {"rc", i.recipe},
             {"m", i.mode},
             {"cost", i.cost}});
    }
    // The raw item code is also written as its description. With quantity 1, the unit cost and the
    // line cost are the same value.
    void addRecipeLine(const QString& item, const QString& raw, double cost)
    {
        db().exec(
            QStringLiteral("insert into RMComps (RMStock, RMRawItem, RMRawDesc, RMQty, RMUnitCost, RMCost) "
                           "values (:s, :r, :r, 1, :c, :c)"),
            {{"s", item}, {"r", raw}, {"c", cost}});
    }
    // Every line goes to invoice number 1 with quantity 1.
    void addInvoiceLine(const QString& code)
    {
        db().exec(
            QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetQty) values (1, :c, 1)"),
            {{"c", code}});
    }
    // Returns the first column of the first row as an int.
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }

    // PagesTest hands this to PageContext, so a test that changes rights or the price mode here
    // changes what a page sees when it enters.
    RunValues run;
};
