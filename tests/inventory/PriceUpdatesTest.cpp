/*
 * Checks the quick price-update page against two departments and three items, one of them with a
 * quote in its description. The codes helper walks a dataset from first row to end and returns the
 * item codes sorted, so comparisons ignore row order. The tests cover opening and searching, an
 * edit posted through the page's item dataset and read back by a separately built stock list, and
 * the printer hints read from the System table.
 */
#include "inventory/PriceUpdates.h"
#include "data/Values.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockList.h"
#include "InventoryFixture.h"

namespace {

class PriceUpdatesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skipped or failed base setup leaves no database to fill, so the fixture stops before
        // adding rows.
        if (IsSkipped() || HasFatalFailure())
            return;
        addDept("FOOD");
        addDept("BAR");
        addItem({"B2", "BURGER"});
        addItem({"C3", "CHEESEBURGER"});
        addItem({"D4", "O'BRIEN ALE", "BAR"});
    }
    static QStringList codes(Dataset& ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("StkCode").asString();
        out.sort();
        return out;
    }
};

TEST_P(PriceUpdatesTest, OpeningListsEveryItemAndTheSearchBindsItsText)
{
    PriceUpdates quick(*dm);
    quick.open();
    EXPECT_EQ(codes(quick.items()), QStringList({"B2", "C3", "D4"}));
    EXPECT_EQ(quick.departments().recordCount(), 2);

    struct Case {
        QString text;
        QStringList codes;
    };
    // Texts of one or two characters, a lone percent sign included, leave the list unfiltered;
    // longer text matches inside the description regardless of case.
    const Case cases[] = {
        {"bu", {"B2", "C3", "D4"}}, // too short: everything
        {"burg", {"B2", "C3"}},     // any case, anywhere in the description
        {"o'b", {"D4"}},            // a quote is a value, not SQL
        {"%", {"B2", "C3", "D4"}},
        {"cheese", {"C3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        quick.search(c.text);
        EXPECT_EQ(codes(quick.items()), c.codes);
    }
    EXPECT_EQ(quick.buildSearch("bu").sql, "Select * from Stock");
    EXPECT_TRUE(quick.buildSearch("bu").params.isEmpty());
    // The text reaches the query as a bound parameter wrapped in wildcards, so the quote needs no
    // escaping.
    EXPECT_EQ(quick.buildSearch("o'b").params, Params({{"search", "%o'b%"}}));
    quick.close();
    EXPECT_FALSE(quick.items().isOpen());
}

TEST_P(PriceUpdatesTest, AnEditedRowIsWrittenWhenPostedAndTheStockListShowsIt)
{
    PriceUpdates quick(*dm);
    quick.open();
    ItemQueries shared(*dm);
    StockList list(*dm, shared, notifier);
    list.search({});

    Dataset& items = quick.items();
    ASSERT_TRUE(items.locate("StkCode", "C3"));
    items.edit();
    items.setValue("StkPrice1", 2345.5);
    items.setValue("StkPrice3", 9.25);
    items.setValue("StkPrintBar", true);
    ASSERT_TRUE(items.post());
    EXPECT_DOUBLE_EQ(db().scalar("select StkPrice1 from Stock where StkCode = 'C3'").toDouble(), 2345.5);
    EXPECT_EQ(count("select count(*) from Stock where StkPrintBar = 1"), 1);

    list.search({}); // the stock list as it shows when opened again
    ASSERT_TRUE(list.items().locate("StkCode", "C3"));
    EXPECT_DOUBLE_EQ(Values::toDouble(list.items().value("StkPrice1")), 2345.5);
    EXPECT_DOUBLE_EQ(Values::toDouble(list.items().value("StkPrice3")), 9.25);
    ASSERT_TRUE(list.items().locate("StkCode", "B2"));
    // B2 still has the fixture's default price, showing the post changed only the located row.
    EXPECT_DOUBLE_EQ(Values::toDouble(list.items().value("StkPrice1")), 2.0); // other rows untouched
}

TEST_P(PriceUpdatesTest, ThePrintColumnHintsAreTheFirstFourPrintSections)
{
    db().exec(
        "update System set Printer1 = 'KITCHEN', Printer2 = 'BAR', Printer4 = 'PIZZA', Printer5 = 'PATIO'");
    PriceUpdates quick(*dm);
    // Printer3 is unset and Printer5 lies past the fourth section, so the third hint is empty and
    // PATIO is left out.
    EXPECT_EQ(quick.printerHints(), QStringList({"KITCHEN", "BAR", "", "PIZZA"}));
}

} // namespace

BRINVOLT_ENGINES(PriceUpdatesTest);
