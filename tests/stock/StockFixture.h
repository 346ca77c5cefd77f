/*
 * Base fixture for the stock tests. On top of the engine's fresh database it grants every right
 * and names the user MANAGER. It writes items with bound inserts and sets working counts on them.
 * It reads back levels, counts and a snapshot, which tests compare before and after an operation
 * to show that nothing changed.
 */
#pragma once

#include "support/InjectFailure.h"
#include "support/TestDb.h"
#include "ui/RunValues.h"

#include <QDateTime>

// A fresh database per engine with items written by bound inserts, and the
// readings the stock tests compare.
class StockTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Every right is granted, so no page refuses for lack of permission. The user name is what
        // the count page shows as captured by.
        run.rights.fill(true);
        run.userName = QStringLiteral("MANAGER");
    }

    struct Item {
        QString code;
        QString desc;
        double level = 0;
        QString dept = QStringLiteral("FOOD");
        // An empty barcode is written as NULL rather than as an empty string.
        QString barcode = {};
    };
    void addItem(const Item& i)
    {
        // Every item starts with no working count (StkCount 0) and a cost of 1.
        db().exec(
            QStringLiteral("insert into Stock (StkCode, StkBarCode, StkDesc, StkDept, StkLevel, StkCount, "
                           "StkCost) values (:c, :b, :d, :dept, :l, 0, 1)"),
            {{"c", i.code},
             {"b", i.barcode.isEmpty() ? QVariant() : QVariant(i.barcode)},
             {"d", i.desc},
             {"dept", i.dept},
             {"l", i.level}});
    }
    // Stands for a count typed on a page earlier: the working count and, if given, a direction.
    // The default writes StkAdj as NULL.
    void setWorking(const QString& code, double count, const QVariant& direction = {})
    {
        db().exec(QStringLiteral("update Stock set StkCount = :n, StkAdj = :a where StkCode = :c"),
                  {{"n", count}, {"a", direction}, {"c", code}});
    }
    double level(const QString& code)
    {
        return db()
            .scalar(QStringLiteral("select StkLevel from Stock where StkCode = :c"), {{"c", code}})
            .toDouble();
    }
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    // Every item's code, level and working columns, and the history tables' row counts.
    QStringList snapshot()
    {
        QStringList out;
        Database::Rows r = db().select(
            QStringLiteral("select StkCode, StkLevel, StkCount, StkAdj from Stock order by StkCode"));
        while (r.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(0).toString())
                       .arg(r.value(1).toDouble())
                       .arg(r.value(2).toDouble())
                       .arg(r.value(3).toString());
        // Only row counts are kept for the history tables, so any row written or removed shows up
        // as a changed number.
        for (const char* t : {"StkTakeHead", "StkTakeDet", "StkAdjustHist"})
            out << QStringLiteral("%1 %2")
                       .arg(QLatin1String(t))
                       .arg(count(QStringLiteral("select count(*) from ") + QLatin1String(t)));
        return out;
    }

    RunValues run;
};
