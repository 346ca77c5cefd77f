/*
 * Base fixture for spreadsheet tests: after EngineTest's setup it seeds departments DRINKS and
 * FOOD, items COKE and PIE, supplier FRESH01 and debtor D100, each insert with bound values. Tests
 * then use addItem for more rows, snapshot to prove a step wrote nothing, writeFile and readFile
 * for UTF-8 files in a temporary folder of the fixture's own, and onDb to run the command-line
 * tool against the same database the fixture seeded.
 */
#pragma once

#include "support/CliRun.h"
#include "support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

// A small shop on each engine: two departments, two items, a supplier and a
// debtor, written with bound inserts; files in a folder of the test's own.
class SheetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Returns early when the base setup skipped this engine or failed fatally, so the seed
        // inserts run only after a successful base setup.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* d : {"DRINKS", "FOOD"})
            db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", d}});
        addItem("COKE", "COCA COLA 330ML", "DRINKS", 5.5, 12.5);
        addItem("PIE", "STEAK PIE", "FOOD", 11, 29.95);
        db().exec("insert into Supplier (SuppAcc, SuppCompany, SuppContact, SuppMobile, SuppTel) "
                  "values (:a, :c, :p, :m, :t)",
                  {{"a", "FRESH01"},
                   {"c", "Fresh Farms"},
                   {"p", "Anna"},
                   {"m", "0821112222"},
                   {"t", "0215551234"}});
        db().exec(
            "insert into Debtors (DbtAcc, DbtCompany, DbtTel, DbtDisc, DbtCrLim, DbtLimMode, DbtBalance) "
            "values (:a, :c, :t, 0, 500, '1', 120.5)",
            {{"a", "D100"}, {"c", "Harbour Cafe"}, {"t", "0217778888"}});
    }

    void addItem(const QString& code, const QString& desc, const QString& dept, double cost, double price)
    {
        // Besides the given values, every item gets mode 'Retail', level and low level 0, and
        // StkVAT, StkRetail, StkF1 and StkT1 set to 1.
        db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkMode, StkCost, StkPrice1, "
                                 "StkVAT, StkRetail, StkLevel, StkLowLevel, StkF1, StkT1) "
                                 "values (:c, :d, :dept, 'Retail', :cost, :price, 1, 1, 0, 0, 1, 1)"),
                  {{"c", code}, {"d", desc}, {"dept", dept}, {"cost", cost}, {"price", price}});
    }

    // Every row of a table as text, in identity order: what "unchanged" compares.
    QStringList snapshot(const QString& table)
    {
        QStringList rows;
        // Sorting on the first column makes two snapshots of the same rows equal whatever order
        // the engine returns them in; each row becomes its cells joined by '|'.
        Database::Rows r = db().select(QStringLiteral("select * from %1 order by 1").arg(table));
        while (r.next()) {
            QStringList cells;
            for (int i = 0; i < r.columnCount(); ++i)
                cells << r.value(i).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    QString writeFile(const QString& name, const QString& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // The result of open is not checked: the path is returned whether or not the file was
        // written.
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    QString readFile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    CliRun onDb(const QStringList& args)
    {
        // Prepends --db and the test database's URL to the arguments, so every command acts on the
        // database the fixture seeded.
        return cli(QStringList{"--db", testDb->url().toString(true)} + args);
    }

    // One temporary folder per fixture instance, removed with it, so files of one test never reach
    // another.
    QTemporaryDir dir;
};
