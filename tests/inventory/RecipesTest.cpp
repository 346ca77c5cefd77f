/*
 * Tests the recipe editor (Recipes) and the production run (Production) on two sellable items, P1
 * and P2, and three raw materials, F1, C1 and T1, costing 4, 1.5 and 0.75. The recipe tests edit
 * lines in memory, then check four outcomes. Save writes RMComps and can roll line costs up into
 * StkCost. A No answer, an exit or an injected database failure leaves the tables as they were.
 * ProductionTest seeds recipes and stock levels of 10, types quantities into StkCount on the items
 * page, and checks that a save raises the made item, lowers each material and writes RMUProd usage
 * rows.
 */
#include "inventory/Recipes.h"
#include "data/Values.h"
#include "inventory/Production.h"
#include "InventoryFixture.h"
#include "support/InjectFailure.h"

namespace {

class RecipesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // P1 and P2 are the items that get recipes; the last value, 20 for P1, is the cost price
        // that later tests expect to stay when no roll-up runs.
        addItem({"P1", "PIZZA", "FOOD", true, false, false, "Retail", 20});
        addItem({"P2", "PASTA", "FOOD", true, false, false, "Retail", 15});
        // The raw materials take their costs after construction; 4, 1.5 and 0.75 are the unit
        // costs that a new recipe line copies.
        Item flour{"F1", "FLOUR", "RAW", false, true, true};
        flour.cost = 4;
        addItem(flour);
        Item cheese{"C1", "CHEESE", "RAW", false, true, true};
        cheese.cost = 1.5;
        addItem(cheese);
        Item tomato{"T1", "TOMATO", "RAW", false, true, true};
        tomato.cost = 0.75;
        addItem(tomato);
    }
    // Reads the field from every row by index, without calling first or next, then sorts, so
    // comparisons ignore the dataset's order.
    static QStringList codes(Dataset& ds, const QString& field)
    {
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, ds.fieldIndex(field)).toString();
        out.sort();
        return out;
    }
    // Returns each saved RMComps row as one string, ordered by item then material. arg(double)
    // prints numbers in shortest form, so 12.0 reads as 12 and 0.50 as 0.5.
    QStringList stored()
    {
        QStringList out;
        Database::Rows r =
            db().select("select RMStock, RMRawItem, RMRawDesc, RMQty, RMUnitCost, RMCost from RMComps "
                        "order by RMStock, RMRawItem");
        while (r.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString())
                       .arg(r.value(3).toDouble())
                       .arg(r.value(4).toDouble())
                       .arg(r.value(5).toDouble());
        return out;
    }
    double cost(const QString& code)
    {
        return db().scalar("select StkCost from Stock where StkCode = :c", {{"c", code}}).toDouble();
    }
    // ASSERT inside a void helper returns only from the helper, so the calling test goes on even
    // after a failed locate.
    static void toItem(Recipes& r, const QString& code) { ASSERT_TRUE(r.items().locate("StkCode", code)); }
};

TEST_P(RecipesTest, OpeningWithoutItemsThatCanHaveARecipeIsRefused)
{
    // With StkRecipe set to 1 on every row, Recipes finds no item it accepts and refuses to open.
    // RMComps is still empty, so Production refuses with the same message.
    db().exec("update Stock set StkRecipe = 1");
    Recipes r(*dm, notifier);
    EXPECT_FALSE(r.open());
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
    Production p(*dm, notifier);
    notifier.clear();
    EXPECT_FALSE(p.open()); // no item has a recipe
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
}

// A line takes the material's cost; its cost is always quantity x unit cost.
TEST_P(RecipesTest, ALineCostsItsQuantityTimesTheUnitCost)
{
    Recipes r(*dm, notifier);
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    ASSERT_TRUE(r.addMaterial("F1"));
    Dataset& line = r.lines();
    ASSERT_EQ(line.recordCount(), 1);
    // A new line starts at quantity 1 and copies the material's description and unit cost, so its
    // cost is 1 x 4 = 4.
    EXPECT_DOUBLE_EQ(line.field("RMQty").asFloat(), 1);
    EXPECT_DOUBLE_EQ(line.field("RMCost").asFloat(), 4);
    EXPECT_EQ(line.field("RMRawDesc").asString(), "FLOUR");
    line.edit();
    line.setValue("RMQty", 2.5);
    ASSERT_TRUE(line.post());
    // Posting recomputes the cost: 2.5 x 4 = 10.
    EXPECT_DOUBLE_EQ(line.field("RMCost").asFloat(), 10);
    line.edit();
    line.setValue("RMCost", 99); // a typed cost is replaced on post
    ASSERT_TRUE(line.post());
    EXPECT_DOUBLE_EQ(line.field("RMCost").asFloat(), 10);
    EXPECT_TRUE(stored().isEmpty()); // nothing reaches the database before Save
}

// The list never offers the item itself, a material already in its recipe
// (saved or only added on the page), or an item that is no raw material.
TEST_P(RecipesTest, TheRawMaterialListOffersOnlyMaterialsNotYetInTheRecipe)
{
    // C1 is already saved in P1's recipe, so it must not be offered. P9 is a raw material whose
    // description contains PIZZA, and the search later finds it.
    addRecipeLine("P1", "C1", 1.5);
    Item rawPizza{"P9", "PIZZA BASE", "RAW", false, true, true};
    addItem(rawPizza);
    Recipes r(*dm, notifier);
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    // P1 and P2 are not raw materials and C1 is already in the recipe, which leaves F1, P9 and T1.
    EXPECT_EQ(codes(r.materials(), "StkCode"), QStringList({"F1", "P9", "T1"}));
    ASSERT_TRUE(r.addMaterial("T1"));
    EXPECT_EQ(codes(r.materials(), "StkCode"), QStringList({"F1", "P9"}));
    // A material already on the recipe, here a saved one, is refused with the notifier message.
    EXPECT_FALSE(r.addMaterial("C1"));
    EXPECT_EQ(notifier.last(), "This item is already on the group");
    // "piz" matches PIZZA BASE. The text is bound as a %...% pattern under "search", next to the
    // open item's code.
    r.searchMaterials("piz");
    EXPECT_EQ(codes(r.materials(), "StkCode"), QStringList({"P9"}));
    EXPECT_EQ(r.lastMaterials().params, Params({{"item", "P1"}, {"search", "%piz%"}}));
    EXPECT_EQ(r.buildMaterials("pi").params, Params({{"item", "P1"}})); // too short to search
    // A text holding a quote and a statement separator has to reach the query only as a bound
    // value: the SQL text never contains it, and Stock still holds its six rows (P1, P2, F1, C1,
    // T1, P9).
    const QString hostile = QStringLiteral("x'; delete from Stock; --");
    VERIFY_SQL(r.searchMaterials(hostile));
    EXPECT_FALSE(r.lastMaterials().sql.contains(hostile));
    EXPECT_EQ(count("select count(*) from Stock"), 6);
    // The search is cleared first, so that P2's list shows every raw material.
    r.searchMaterials("");
    toItem(r, "P2"); // another item: its own recipe, everything raw offered
    EXPECT_EQ(r.lines().recordCount(), 0);
    EXPECT_EQ(codes(r.materials(), "StkCode"), QStringList({"C1", "F1", "P9", "T1"}));
    // A deleted line offers its material again.
    toItem(r, "P1");
    // One queued Yes answers the delete question.
    notifier.answers = {true};
    ASSERT_TRUE(r.lines().locate("RMRawItem", "C1"));
    // Deleting the saved C1 line offers C1 again before any save.
    ASSERT_TRUE(r.deleteLine(r.lines().recNo()));
    EXPECT_EQ(notifier.last(), "Delete selected Raw Material item?");
    EXPECT_EQ(codes(r.materials(), "StkCode"), QStringList({"C1", "F1", "P9"}));
}

TEST_P(RecipesTest, NoToTheSaveQuestionDiscardsEveryChange)
{
    addRecipeLine("P1", "C1", 1.5);
    const QStringList before = stored();
    Recipes r(*dm, notifier);
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    ASSERT_TRUE(r.addMaterial("F1"));
    // Yes to the delete question.
    notifier.answers = {true};
    ASSERT_TRUE(r.lines().locate("RMRawItem", "C1"));
    ASSERT_TRUE(r.deleteLine(r.lines().recNo()));
    toItem(r, "P2");
    ASSERT_TRUE(r.addMaterial("T1"));
    notifier.clear();
    notifier.answers = {false};
    // save returns true even on No: the page is left and the changes on both items are discarded.
    // RMComps therefore matches the snapshot and the lines are closed.
    EXPECT_TRUE(r.save());
    EXPECT_EQ(notifier.texts(), QStringList({"Are you sure you want to apply these changes?"}));
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(r.lines().isOpen());
    // Exit asks; No stays, Yes drops.
    ASSERT_TRUE(r.open());
    toItem(r, "P2");
    ASSERT_TRUE(r.addMaterial("T1"));
    // Each exit uses one answer. The first gets No and stays with the change pending; the second
    // gets Yes and leaves, and RMComps is still unchanged.
    notifier.answers = {false, true};
    EXPECT_FALSE(r.exit());
    EXPECT_TRUE(r.hasChanges());
    EXPECT_TRUE(r.exit());
    EXPECT_EQ(stored(), before);
}

TEST_P(RecipesTest, SaveWritesTheRecipesAndRollsTheirCostsUp)
{
    addRecipeLine("P2", "T1", 0.75); // another recipe, not edited: rolled up too
    Recipes r(*dm, notifier);
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    ASSERT_TRUE(r.addMaterial("F1"));
    r.lines().edit();
    r.lines().setValue("RMQty", 3);
    // 3 x 4 = 12.
    ASSERT_TRUE(r.lines().post()); // 12.00
    ASSERT_TRUE(r.addMaterial("C1"));
    r.lines().edit();
    r.lines().setValue("RMQty", 0.5);
    // The description is stored as typed, while the unit cost stays the material's 1.5: 0.5 x 1.5
    // = 0.75.
    r.lines().setValue("RMRawDesc", "GRATED CHEESE");
    ASSERT_TRUE(r.lines().post()); // 0.75: 12.75 in all
    // Yes to apply, then Yes to the cost roll-up.
    notifier.answers = {true, true};
    ASSERT_TRUE(r.save());
    EXPECT_EQ(notifier.texts(), QStringList({"Are you sure you want to apply these changes?",
                                             "Do you want to update cost prices of inventory items?"}));
    // P2's line keeps what addRecipeLine wrote: description T1 and quantity 1. P1's cost becomes
    // 12 + 0.75 = 12.75, and P2's becomes 0.75.
    EXPECT_EQ(stored(), QStringList({"P1 C1 GRATED CHEESE 0.5 1.5 0.75", "P1 F1 FLOUR 3 4 12",
                                     "P2 T1 T1 1 0.75 0.75"}));
    EXPECT_DOUBLE_EQ(cost("P1"), 12.75);
    EXPECT_DOUBLE_EQ(cost("P2"), 0.75);
    EXPECT_DOUBLE_EQ(cost("F1"), 4); // no recipe: unchanged

    // Without the roll-up the cost prices stay.
    db().exec("update Stock set StkCost = 20 where StkCode = 'P1'");
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    ASSERT_TRUE(r.addMaterial("T1"));
    // Yes to apply and No to the roll-up: the third line is written, but StkCost keeps the 20 set
    // just before.
    notifier.answers = {true, false};
    ASSERT_TRUE(r.save());
    EXPECT_EQ(count("select count(*) from RMComps where RMStock = 'P1'"), 3);
    EXPECT_DOUBLE_EQ(cost("P1"), 20);
}

TEST_P(RecipesTest, AFailedRecipeSaveWritesNothingAndKeepsTheChanges)
{
    Recipes r(*dm, notifier);
    ASSERT_TRUE(r.open());
    toItem(r, "P1");
    ASSERT_TRUE(r.addMaterial("F1"));
    ASSERT_TRUE(r.addMaterial("C1"));
    injectFailure(db(), "Stock", "update", "new.StkCode = 'P1'"); // the roll-up, after the lines
    notifier.answers = {true, true};
    // DbError reaches the caller. The line inserts and the cost update are undone together, so
    // RMComps is empty and P1 keeps its cost of 20.
    EXPECT_THROW(r.save(), DbError);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_DOUBLE_EQ(cost("P1"), 20);
    EXPECT_EQ(r.lines().recordCount(), 2); // still held for another try
    EXPECT_TRUE(r.hasChanges());
}

// Adds saved recipes: P1 uses 2 C1 and 0.5 F1, and P2 uses 1 T1. Every item then gets level 10 and
// count 0.
class ProductionTest : public RecipesTest {
protected:
    void SetUp() override
    {
        RecipesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into RMComps (RMStock, RMRawItem, RMRawDesc, RMQty, RMUnitCost, RMCost) "
                  "values ('P1', 'C1', 'CHEESE', 2, 1.5, 3), ('P1', 'F1', 'FLOUR', 0.5, 4, 2), "
                  "('P2', 'T1', 'TOMATO', 1, 0.75, 0.75)");
        db().exec("update Stock set StkLevel = 10, StkCount = 0");
    }
    // Types the quantity to make into the item's StkCount on the production page and posts it.
    static void produce(Production& p, const QString& code, double quantity)
    {
        ASSERT_TRUE(p.items().locate("StkCode", code));
        p.items().edit();
        p.items().setValue("StkCount", quantity);
        ASSERT_TRUE(p.items().post());
    }
    double level(const QString& code)
    {
        return db().scalar("select StkLevel from Stock where StkCode = :c", {{"c", code}}).toDouble();
    }
    // Snapshot of every item's level and count plus the number of RMUProd rows, used to check that
    // a run wrote nothing.
    QStringList levels()
    {
        QStringList out;
        Database::Rows r = db().select("select StkCode, StkLevel, StkCount from Stock order by StkCode");
        while (r.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.value(0).toString())
                       .arg(r.value(1).toDouble())
                       .arg(r.value(2).toDouble());
        out << QString::number(count("select count(*) from RMUProd"));
        return out;
    }
};

TEST_P(ProductionTest, OpeningLeavesStockAloneAndListsItemsWithARecipe)
{
    db().exec("update Stock set StkCount = 4 where StkCode in ('P1', 'F1')"); // a count being typed
    Production p(*dm, notifier);
    ASSERT_TRUE(p.open());
    // Only P1 and P2 have RMComps lines.
    EXPECT_EQ(codes(p.items(), "StkCode"), QStringList({"P1", "P2"}));
    for (int row = 0; row < p.items().recordCount(); ++row) // the page starts from 0
        EXPECT_EQ(Values::toDouble(p.items().valueAt(row, p.items().fieldIndex("StkCount"))), 0);
    // Opening reset only the page's counts; the two stored counts of 4 are untouched.
    EXPECT_EQ(count("select count(*) from Stock where StkCount = 4"), 2);
    p.close();
}

TEST_P(ProductionTest, ProducingRaisesTheItemLowersItsMaterialsAndRecordsTheUsage)
{
    Production p(*dm, notifier);
    ASSERT_TRUE(p.open());
    produce(p, "P1", 3);
    notifier.answers = {true, true};
    ASSERT_TRUE(p.save(QDate(2026, 7, 8)));
    EXPECT_EQ(notifier.texts(),
              QStringList({"Are you sure you want to apply these changes?",
                           "*** WARNING ***\rInventory levels and Raw Material usage levels will "
                           "be updated. Continue?"}));
    // P1 rises by the 3 made, 10 + 3 = 13. C1 falls 10 - 3 x 2 = 4 and F1 falls 10 - 3 x 0.5 =
    // 8.5. T1 and P2 are untouched because P2 was not produced.
    EXPECT_DOUBLE_EQ(level("P1"), 13);
    EXPECT_DOUBLE_EQ(level("C1"), 4);   // 2 each
    EXPECT_DOUBLE_EQ(level("F1"), 8.5); // 0.5 each
    EXPECT_DOUBLE_EQ(level("T1"), 10);
    EXPECT_DOUBLE_EQ(level("P2"), 10);
    QStringList usage;
    Database::Rows r =
        db().select("select RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, RMUQty, RMUCost, RMUProdQty, "
                    "RMUDate from RMUProd order by RMUProduct");
    while (r.next()) {
        EXPECT_EQ(Values::toDateTime(r.value(7)), QDateTime(QDate(2026, 7, 8), QTime(0, 0)));
        usage << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                          r.value(3).toString())
                     .arg(r.value(4).toDouble())
                     .arg(r.value(5).toDouble())
                     .arg(r.value(6).toDouble());
    }
    // There is one row per material of P1. RMUStkCode holds the made item and RMUProduct the
    // material. The quantity is made x recipe quantity (3 x 2 = 6, 3 x 0.5 = 1.5), the cost is
    // that x unit cost (6 x 1.5 = 9, 1.5 x 4 = 6), and RMUProdQty is the 3 made.
    EXPECT_EQ(usage, QStringList({"P1 C1 PIZZA CHEESE 6 9 3", "P1 F1 PIZZA FLOUR 1.5 6 3"}));
    EXPECT_EQ(count("select count(*) from Stock where StkCount <> 0"), 0);
}

TEST_P(ProductionTest, NothingToProduceOrDeclinedLeavesWithoutWriting)
{
    const QStringList before = levels();
    Production p(*dm, notifier);
    ASSERT_TRUE(p.open());
    notifier.answers = {false};
    EXPECT_FALSE(p.save()); // No to the first question stays on the page
    notifier.answers = {true};
    EXPECT_TRUE(p.save()); // nothing typed: left without a warning
    // Only the two apply questions were asked.
    EXPECT_EQ(notifier.messages.size(), 2);
    ASSERT_TRUE(p.open());
    produce(p, "P2", 1);
    // Yes to apply and No to the warning: save still returns true and leaves, writing nothing.
    notifier.answers = {true, false};
    EXPECT_TRUE(p.save());
    EXPECT_EQ(levels(), before);
    ASSERT_TRUE(p.open());
    produce(p, "P2", 1);
    // The exit question: No stays, and Yes leaves while dropping the typed quantity.
    notifier.answers = {false, true};
    EXPECT_FALSE(p.exit());
    EXPECT_TRUE(p.exit());
    EXPECT_EQ(levels(), before);
}

// A failure half-way (the second raw material) leaves levels and usage exactly as before.
TEST_P(ProductionTest, AFailedRunChangesNothing)
{
    Production p(*dm, notifier);
    ASSERT_TRUE(p.open());
    produce(p, "P1", 3);
    produce(p, "P2", 1);
    injectFailure(db(), "Stock", "update", "new.StkCode = 'F1'");
    // The snapshot covers levels, counts and usage rows, so the comparison proves that none of the
    // three changed.
    const QStringList before = levels();
    notifier.answers = {true, true};
    EXPECT_THROW(p.save(), DbError);
    EXPECT_EQ(levels(), before);
}

BRINVOLT_ENGINES(RecipesTest);
BRINVOLT_ENGINES(ProductionTest);
} // namespace
