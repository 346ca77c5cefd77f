#pragma once

#include "demo/DemoGenerator.h"
#include "support/TestDb.h"

#include <QDate>

// A fresh database per engine holding a small demo shop: a week of trading
// with about 25 sales a day, always the same rows for the same seed. Tests
// compare what a page or report shows with figures they compute themselves
// from the raw rows. The shop is written once per run into a template of its
// own and copied like the schema.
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

    SchemaTemplate* startingTemplate() const override
    {
        static SchemaTemplate shop = demoTemplate(QStringLiteral("demo shop"), demoOptions());
        return &shop;
    }

    // A template of its own holding the demo shop these options make; a test
    // that needs another shop keeps one in a static of its startingTemplate().
    static SchemaTemplate demoTemplate(const QString& name, const DemoOptions& options)
    {
        return SchemaTemplate::ofThisProgram(name, [options](Database& db) {
            try {
                DemoGenerator(db, options).run();
            } catch (const DemoError& e) {
                throw DbError(QStringLiteral("demo shop refused: ") + e.text());
            }
        });
    }

    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }
};
