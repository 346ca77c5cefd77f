#pragma once

#include "demo/DemoGenerator.h"
#include "support/TestDb.h"

#include <QDate>

// A fresh database per engine holding a small demo shop: a week of trading
// with about 25 sales a day, always the same rows for the same seed. Tests
// compare what a page or report shows with figures they compute themselves
// from the raw rows.
class DemoShopTest : public EngineTest {
protected:
    static DemoOptions demoOptions()
    {
        DemoOptions o;
        o.seed = 7;
        o.days = 7;
        o.invoicesPerDay = 25;
        o.items = 80;
        o.endDate = QDate(2024, 5, 12);
        return o;
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        try {
            DemoGenerator(db(), demoOptions()).run();
        } catch (const DbError& e) {
            FAIL() << "demo shop not written: " << e.message().toStdString();
        } catch (const DemoError& e) {
            FAIL() << "demo shop refused: " << e.text().toStdString();
        }
        notifier.clear();
    }

    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }
};
