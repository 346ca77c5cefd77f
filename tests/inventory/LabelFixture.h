#pragma once

#include "data/TextUtil.h"
#include "InventoryFixture.h"
#include "support/CliRun.h"

#include <QLocale>

// A shop whose business name needs escaping on a label, with prices written
// as the C locale writes numbers.
class LabelTest : public InventoryTest {
protected:
    static inline const QString kBusiness = QStringLiteral("Joe's \"Best\" Deli");

    void SetUp() override
    {
        InventoryTest::SetUp();
        QLocale::setDefault(QLocale::c());
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("update System set Company = :c", {{"c", ComplementText(kBusiness)}});
        addDept("FOOD");
    }
    void addPricedItem(const QString& code, const QString& desc, double price)
    {
        addItem({code, desc});
        db().exec("update Stock set StkPrice1 = :p where StkCode = :c", {{"p", price}, {"c", code}});
    }
    CliRun onDb(const QStringList& args)
    {
        return cli(QStringList{"--db", testDb->url().toString(true)} + args);
    }
};
