#pragma once

#include "support/TestDb.h"
#include "ui/RunValues.h"

// A shop with departments and items, and the schema's 96 empty department
// buttons and 36 empty item rows; the user may add records.
class QuickTouchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run.rights[RunValues::kRAdd] = true;
        run.departmentPageNames = {QStringLiteral("FOOD"), QStringLiteral("DRINKS"), QString(), QString()};
    }
    void addDept(const QString& name)
    {
        db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
    }
    int deptId(const QString& name)
    {
        return db().scalar(QStringLiteral("select ID from Dept where DeptName = :n"), {{"n", name}}).toInt();
    }
    void addItem(const QString& code, const QString& desc, const QString& dept, bool retail = true)
    {
        db().exec(
            QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkRetail, StkPurch, StkRecipe, "
                           "StkMode, StkCost, StkPrice1, StkLevel) values (:c, :d, :dept, :r, 0, 0, "
                           "'Retail', 1, 2, 0)"),
            {{"c", code}, {"d", desc}, {"dept", dept}, {"r", retail}});
    }
    // Department button n shows the department (as a drop and a save would leave it).
    void putDepartmentOn(int n, const QString& name)
    {
        db().exec(QStringLiteral("update QTDSelect set QTdDesc = :d, QTdCaption = :d, QTdCode = :k "
                                 "where QTdIdx = :n"),
                  {{"d", name}, {"k", QString::number(deptId(name))}, {"n", n}});
    }
    // One stored item button of department button `category`.
    void storeItemButton(int category, int index, const QString& desc, const QString& code, int face = 255)
    {
        db().exec(QStringLiteral("insert into QTSelect (QTIdx, QTDesc, QTCaption, QTCode, QTBtnColor, "
                                 "QTFontColor, QTDIdx) values (:i, :d, :d, :k, :f, 0, :q)"),
                  {{"i", index}, {"d", desc}, {"k", code}, {"f", face}, {"q", category}});
    }
    // The shop most tests start from: FOOD on department button 1, DRINKS on 2.
    void stockTheShop()
    {
        addDept("FOOD");
        addDept("DRINKS");
        addItem("B1", "BURGER", "FOOD");
        addItem("B2", "BURGUNDY PIE", "FOOD");
        addItem("C1", "COLA", "DRINKS");
        addItem("W1", "BURGER WRAP", "FOOD", false);
        putDepartmentOn(1, "FOOD");
        putDepartmentOn(2, "DRINKS");
    }
    // The shop with BURGER as the only stored item button of FOOD, at `index`.
    void stockWithBurgerStoredAt(int index)
    {
        stockTheShop();
        db().exec("delete from QTSelect");
        storeItemButton(1, index, "BURGER", "B1");
    }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }

    RunValues run;
};
