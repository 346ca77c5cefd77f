/*
 * Tests StockGroups, which links items to a master item through StockSlave rows, using four items
 * A1 to D4. The master is chosen by locating it in masters(). The available list then offers every
 * item except the master and those already linked. A bound search text filters that list from
 * three characters on. Linking and deleting links write StockSlave at once and refresh the
 * available list. The first link switches the master's StkMode to Lookup with a notice, except in
 * recipe choice mode.
 */
#include "inventory/StockGroups.h"
#include "InventoryFixture.h"

namespace {

class StockGroupsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"A1", "COMBO MEAL"});
        addItem({"B2", "BURGER"});
        addItem({"C3", "CHIPS"});
        addItem({"D4", "COLA DRINK"});
    }
    // Walks the dataset with first and next, so it leaves the cursor past the last row.
    static QStringList codes(Dataset& ds, const QString& field = QStringLiteral("StkCode"))
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString();
        out.sort();
        return out;
    }
    bool toMaster(StockGroups& g, const QString& code) { return g.masters().locate("StkCode", code); }
};

TEST_P(StockGroupsTest, OpeningWithoutItemsIsRefused)
{
    db().exec("delete from Stock");
    StockGroups g(*dm, notifier);
    // The argument records whether the page was opened from the stock list.
    EXPECT_FALSE(g.open(false));
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
}

TEST_P(StockGroupsTest, TheAvailableListNeverHoldsTheMasterOrALinkedItem)
{
    StockGroups g(*dm, notifier);
    ASSERT_TRUE(g.open(true));
    EXPECT_TRUE(g.openedFromStockList());
    ASSERT_TRUE(toMaster(g, "A1"));
    EXPECT_EQ(codes(g.available()), QStringList({"B2", "C3", "D4"}));
    ASSERT_TRUE(g.linkItem("B2"));
    EXPECT_EQ(codes(g.available()), QStringList({"C3", "D4"}));
    EXPECT_EQ(codes(g.links(), "StkSlvCode"), QStringList({"B2"}));
    g.links().first();
    EXPECT_EQ(g.links().field("StkDesc").asString(), "BURGER");
    EXPECT_DOUBLE_EQ(g.links().field("StkSlvQty").asFloat(), 1.0);

    g.searchAvailable("CO"); // two characters: everything not linked and not the master
    EXPECT_EQ(codes(g.available()), QStringList({"C3", "D4"}));
    g.searchAvailable("col");
    EXPECT_EQ(codes(g.available()), QStringList({"D4"}));
    g.searchAvailable("com"); // the master itself matches but is never offered
    EXPECT_TRUE(codes(g.available()).isEmpty());
    // The master's code and the %-wrapped text are both bound parameters.
    EXPECT_EQ(g.lastAvailable().params, Params({{"master", "A1"}, {"search", "%com%"}}));
    EXPECT_EQ(g.buildAvailable("co").params, Params({{"master", "A1"}})); // too short to search
    g.close();
}

// The search text and the master's code are bound: quotes find what they
// should and a hostile text changes nothing.
TEST_P(StockGroupsTest, SearchTextsAndTheMasterCodeAreBound)
{
    addItem({"E5", "O'NEIL'S PIE"});
    // A master code containing a quote checks that the code is bound as well.
    addItem({"O'1", "QUOTED MASTER"});
    StockGroups g(*dm, notifier);
    ASSERT_TRUE(g.open(false));
    ASSERT_TRUE(toMaster(g, "O'1"));
    EXPECT_EQ(codes(g.available()), QStringList({"A1", "B2", "C3", "D4", "E5"}));
    ASSERT_TRUE(g.linkItem("B2"));
    EXPECT_EQ(codes(g.links(), "StkSlvCode"), QStringList({"B2"}));
    g.searchAvailable("o'neil");
    EXPECT_EQ(codes(g.available()), QStringList({"E5"}));
    EXPECT_EQ(g.lastAvailable().params, Params({{"master", "O'1"}, {"search", "%o'neil%"}}));
    const QString hostile = QStringLiteral("1'; drop table Stock; --");
    VERIFY_SQL(g.searchAvailable(hostile));
    // Such a text matches nothing, and Stock keeps all six rows.
    EXPECT_TRUE(codes(g.available()).isEmpty());
    EXPECT_EQ(g.lastAvailable().params.value("search").toString(), u'%' + hostile + u'%');
    EXPECT_FALSE(g.lastAvailable().sql.contains(hostile));
    EXPECT_EQ(count("select count(*) from Stock"), 6);
    g.close();
}

TEST_P(StockGroupsTest, TheFirstLinkMakesTheMasterLookupWithANotice)
{
    StockGroups g(*dm, notifier);
    ASSERT_TRUE(g.open(false));
    ASSERT_TRUE(toMaster(g, "A1"));
    ASSERT_TRUE(g.linkItem("B2"));
    ASSERT_EQ(notifier.messages.size(), 1);
    const auto m = notifier.messages.first();
    EXPECT_EQ(m.text, "Master Inventory Item:\rCOMBO MEAL\rRetail Mode changed to \"Lookup\"");
    EXPECT_EQ(m.kind, NotifyKind::Confirmation);
    EXPECT_EQ(m.buttons, 0);
    EXPECT_FALSE(m.stay);
    EXPECT_EQ(db().scalar("select StkMode from Stock where StkCode = 'A1'").toString(), "Lookup");

    notifier.clear();
    ASSERT_TRUE(g.linkItem("C3"));
    EXPECT_TRUE(notifier.messages.isEmpty());

    EXPECT_FALSE(g.linkItem("C3")); // dropped again from a list not yet refreshed
    EXPECT_EQ(notifier.texts(), QStringList({"This item is already on the group"}));
    EXPECT_EQ(count("select count(*) from StockSlave where StkSlvMaster = 'A1'"), 2);

    notifier.clear();
    // Two Yes answers, one for each delete question.
    notifier.answers = {true, true};
    EXPECT_EQ(g.links().recordCount(), 2);
    // deleteLink takes a row number; after the first delete, the remaining link is at row 0.
    EXPECT_TRUE(g.deleteLink(0));
    EXPECT_EQ(g.links().recordCount(), 1);
    EXPECT_TRUE(g.deleteLink(0));
    EXPECT_EQ(notifier.texts(), QStringList({"Delete selected Slave item?", "Delete selected Slave item?"}));
    EXPECT_EQ(count("select count(*) from StockSlave"), 0);
    // Removing the last link leaves the master in Lookup, and the three other items are offered
    // again.
    EXPECT_EQ(db().scalar("select StkMode from Stock where StkCode = 'A1'").toString(), "Lookup");
    EXPECT_EQ(codes(g.available()), QStringList({"B2", "C3", "D4"}));
}

TEST_P(StockGroupsTest, NoModeChangeInTheRecipeChoiceMode)
{
    StockGroups g(*dm, notifier);
    ASSERT_TRUE(g.open(false));
    ASSERT_TRUE(toMaster(g, "A1"));
    // In recipe choice mode, linking neither changes the mode nor notifies.
    g.setChoiceMode(StockGroups::ChoiceMode::Recipes);
    ASSERT_TRUE(g.linkItem("B2"));
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(db().scalar("select StkMode from Stock where StkCode = 'A1'").toString(), "Retail");
}

TEST_P(StockGroupsTest, QuantityTakesTwoDecimalsUpTo9999_99)
{
    StockGroups g(*dm, notifier);
    ASSERT_TRUE(g.open(false));
    ASSERT_TRUE(toMaster(g, "A1"));
    ASSERT_TRUE(g.linkItem("B2"));
    Dataset& l = g.links();
    l.first();
    l.edit();
    // 9999.99 posts and reads back unchanged.
    l.setValue("StkSlvQty", 9999.99);
    VERIFY_SQL(l.post());
    EXPECT_DOUBLE_EQ(db().scalar("select StkSlvQty from StockSlave").toDouble(), 9999.99);
}

BRINVOLT_ENGINES(StockGroupsTest);
} // namespace
