/*
 * Tests StockEditor, which shares one ItemQueries with a StockList and so edits the row that the
 * list last found. The tests cover the defaults of a new item and every save refusal with its
 * message, focused field and tab. They also cover the question asked when the cost is below the
 * recipe cost, failing saves that keep the row, and the "Save?" question on exit. SetUp adds a
 * FOOD department before building the three objects.
 */
#include "inventory/StockEditor.h"
#include "inventory/ItemQueries.h"
#include "inventory/StockList.h"
#include "InventoryFixture.h"

#include <functional>

namespace {

class StockEditorTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // New items need a department, so one exists before any test asks for a new item.
        addDept("FOOD");
        items = std::make_unique<ItemQueries>(*dm);
        list = std::make_unique<StockList>(*dm, *items, notifier);
        editor = std::make_unique<StockEditor>(*dm, *items, notifier);
    }
    // A new item filled in so that it saves.
    void fillNew(const QString& code)
    {
        // Code, description and department are the fields that newItem leaves unset; mode, cost
        // and price come from its defaults.
        ASSERT_TRUE(editor->newItem());
        Dataset& q = editor->item();
        q.setValue("StkCode", code);
        q.setValue("StkDesc", "NEW ITEM");
        q.setValue("StkDept", "FOOD");
    }
    // Searches the list so that the editor edits that row; true is the edit right, without which
    // editItem does nothing.
    bool editByCode(const QString& code)
    {
        list->search(code);
        return editor->editItem(true);
    }

    std::unique_ptr<ItemQueries> items; // the list's rows, which the editor edits
    std::unique_ptr<StockList> list;
    std::unique_ptr<StockEditor> editor;
};

TEST_P(StockEditorTest, NewItemNeedsADepartmentAndStartsWithTheDefaults)
{
    // With no department on file, newItem refuses.
    db().exec("delete from Dept");
    EXPECT_FALSE(editor->newItem());
    EXPECT_EQ(notifier.texts(), QStringList({"Please set up at least 1 Department"}));

    addDept("DRINKS");
    ASSERT_TRUE(editor->newItem());
    Dataset& q = editor->item();
    EXPECT_EQ(q.state(), Dataset::State::Insert);
    EXPECT_EQ(q.field("StkMode").asString(), "Retail");
    EXPECT_EQ(q.field("StkF1").asInt(), 1);
    EXPECT_EQ(q.field("StkT1").asInt(), 1);
    // Cost and first price start at 0, not null, so a save without typing them passes the required
    // checks.
    EXPECT_FALSE(q.field("StkCost").isNull());
    EXPECT_EQ(q.field("StkCost").asFloat(), 0.0);
    EXPECT_EQ(q.field("StkPrice1").asFloat(), 0.0);
    EXPECT_TRUE(q.field("StkRetail").asBool());
    EXPECT_TRUE(q.field("StkVAT").asBool());
    EXPECT_TRUE(editor->isAdding());
    EXPECT_EQ(editor->recipeCostTotal(), 0.0);
    EXPECT_EQ(editor->focusField(), "StkCode");
    // FOOD was deleted at the start, so only the two departments added since are listed.
    addDept("BAR");
    EXPECT_TRUE(editor->newItem()); // a second start drops the first new row
    EXPECT_EQ(editor->item().recordCount(), 1);
    EXPECT_EQ(editor->departments(), QStringList({"BAR", "DRINKS"})); // by name
}

// One save refusal: the change made to a filled new row, the expected error text, the column of
// the control focused and the tab shown.
struct RefusalCase {
    const char* name;
    std::function<void(Dataset&)> change;
    QString message;
    QString field; // the control focused, named by its column
    int tab;
};

TEST_P(StockEditorTest, EverySaveRefusalShowsItsMessageAndKeepsTheRow)
{
    addItem({"A100", "ON FILE"});
    // The three reserved codes share a single message.
    const QString reserved =
        QStringLiteral("\"9999999999\", \"9999999998\" and \"9999999997\" are reserved codes");
    const int item = StockEditor::ItemTab, price = StockEditor::PriceTab;
    // Each case differs from a row that would save by one change. The last case shows that the
    // mode is checked before the price: the first failing check wins and names the Item tab.
    const QList<RefusalCase> cases{
        {"no code", [](Dataset& q) { q.setValue("StkCode", QVariant()); },
         "Please enter a PLU/Inventory Code", "StkCode", item},
        {"leading 0", [](Dataset& q) { q.setValue("StkCode", "0123"); },
         "Inventory Code cannot being with a \"0\"", "StkCode", item},
        {"on file", [](Dataset& q) { q.setValue("StkCode", "A100"); },
         "This Inventory Code is already on file", "StkCode", item},
        {"9999999999", [](Dataset& q) { q.setValue("StkCode", "9999999999"); }, reserved, "StkCode", item},
        {"9999999998", [](Dataset& q) { q.setValue("StkCode", "9999999998"); }, reserved, "StkCode", item},
        {"9999999997", [](Dataset& q) { q.setValue("StkCode", "9999999997"); }, reserved, "StkCode", item},
        {"no description", [](Dataset& q) { q.setValue("StkDesc", QVariant()); },
         "Please enter a Description", "StkDesc", item},
        {"no department", [](Dataset& q) { q.setValue("StkDept", QVariant()); },
         "Please select a Department ", "StkDept", item},
        {"no mode", [](Dataset& q) { q.setValue("StkMode", QVariant()); }, "Please select a Invoice Mode",
         "StkMode", item},
        {"no cost", [](Dataset& q) { q.setValue("StkCost", QVariant()); }, "Please enter a Cost Price",
         "StkCost", price},
        {"no price", [](Dataset& q) { q.setValue("StkPrice1", QVariant()); }, "Please enter a Retail Price",
         "StkPrice1", price},
        {"no price and no mode: mode first",
         [](Dataset& q) {
             q.setValue("StkPrice1", QVariant());
             q.setValue("StkMode", QVariant());
         },
         "Please select a Invoice Mode", "StkMode", item},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        fillNew("B200");
        c.change(editor->item());
        // A refused save returns false and shows one Error message, which also becomes the focus,
        // with its field and tab. It marks saveFailed and keeps the row in Insert with the typed
        // values; only a cleared description reads back empty.
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(notifier.texts(), QStringList({c.message}));
        EXPECT_EQ(notifier.messages.value(0).kind, NotifyKind::Error);
        EXPECT_EQ(editor->focus().message, c.message);
        EXPECT_EQ(editor->focusField(), c.field);
        EXPECT_EQ(editor->tab(), c.tab);
        EXPECT_TRUE(editor->saveFailed());
        EXPECT_EQ(editor->item().state(), Dataset::State::Insert);
        EXPECT_EQ(editor->item().field("StkDesc").asString(), c.field == "StkDesc" ? "" : "NEW ITEM");
        // Leaving drops the unsaved row before the next case, so Stock keeps only A100.
        editor->exitEditor();
    }
    EXPECT_EQ(count("select count(*) from Stock"), 1);
}

TEST_P(StockEditorTest, SavingWhileAddingStartsTheNextItem)
{
    fillNew("10203"); // a 0 after the first character is fine
    // A cleared low level is stored as 0, not null.
    editor->item().setValue("StkLowLevel", QVariant());
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(notifier.texts(), QStringList({"Information saved"}));
    EXPECT_EQ(notifier.messages.first().kind, NotifyKind::Information);
    EXPECT_FALSE(editor->saveFailed());
    Database::Rows r =
        db().select("select StkDesc, StkLevel, StkLowLevel, StkMode from Stock where StkCode = '10203'");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), "NEW ITEM");
    EXPECT_FALSE(r.value(1).isNull());
    EXPECT_EQ(r.value(2).toInt(), 0);
    EXPECT_EQ(r.value(3).toString(), "Retail");
    // the next item is already waiting, with its defaults
    EXPECT_TRUE(editor->isAdding());
    EXPECT_EQ(editor->item().state(), Dataset::State::Insert);
    EXPECT_TRUE(editor->item().field("StkCode").isNull());
    EXPECT_EQ(editor->item().field("StkMode").asString(), "Retail");
    // leaving now drops the blank next item without a question
    notifier.clear();
    // With No as the default answer, exit still shows the "Save?" question, takes No and leaves;
    // the blank next row is not written.
    notifier.defaultAnswer = false;
    EXPECT_TRUE(editor->exitEditor());
    EXPECT_EQ(notifier.texts(), QStringList({"Changes not saved.  Save?"}));
    EXPECT_EQ(count("select count(*) from Stock"), 1);
}

TEST_P(StockEditorTest, CostBelowTheRecipeCostAsksFirst)
{
    // CAKE starts with a cost of 1.0.
    addItem({"CAKE", "CAKE", "FOOD", true, false, false, "Retail", 1.0});
    // Two lines costing 5.00 and 7.50, 12.50 in all.
    addRecipeLine("CAKE", "FLOUR", 5.00);
    addRecipeLine("CAKE", "EGGS", 7.50);
    struct Case {
        QString cost;
        std::deque<bool> answers;
        bool questionAsked;
        bool saved;
    };
    // 10 is below 12.50: No refuses and keeps the row in Edit, while Yes saves. 12.50 is not lower
    // than the total, so no question is asked.
    const QList<Case> cases{
        {"10", {false}, true, false}, {"10", {true}, true, true}, {"12.50", {}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost.toStdString());
        notifier.clear();
        notifier.answers = c.answers;
        ASSERT_TRUE(editByCode("CAKE"));
        EXPECT_DOUBLE_EQ(editor->recipeCostTotal(), 12.50);
        EXPECT_EQ(editor->recipeLines().recordCount(), 2);
        editor->item().setValue("StkCost", c.cost);
        EXPECT_EQ(editor->save(), c.saved);
        EXPECT_EQ(notifier.texts().contains("Cost Price is lower than Raw Material Cost. Continue?"),
                  c.questionAsked);
        if (!c.saved) {
            EXPECT_EQ(editor->focusField(), "StkCost");
            EXPECT_EQ(editor->tab(), StockEditor::PriceTab);
            EXPECT_EQ(editor->item().state(), Dataset::State::Edit);
            // Cancel returns the row to its stored values before the next case edits it again.
            editor->item().cancel();
        } else {
            EXPECT_FALSE(editor->item().isOpen()); // an edited item goes back to the list
            EXPECT_DOUBLE_EQ(db().scalar("select StkCost from Stock where StkCode = 'CAKE'").toDouble(),
                             c.cost.toDouble());
        }
    }
}

TEST_P(StockEditorTest, ACostThatIsNotANumberFailsTheSave)
{
    fillNew("C300");
    // The letter O in place of a zero makes the cost not a number. The save fails with the general
    // error, not a field refusal, and keeps the typed text.
    editor->item().setValue("StkCost", "1O.00");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(notifier.texts(), QStringList({"An error has occurred on save. Please retry"}));
    EXPECT_TRUE(editor->saveFailed());
    EXPECT_EQ(editor->item().state(), Dataset::State::Insert);
    EXPECT_EQ(editor->item().field("StkCost").asString(), "1O.00");
    // Exit: Yes saves again, fails again, and the editor stays
    notifier.clear();
    notifier.answers = {true};
    // Yes to "Save?" retries the save, which fails again, so exit returns false and the editor
    // stays.
    EXPECT_FALSE(editor->exitEditor());
    EXPECT_EQ(notifier.texts(),
              QStringList({"Changes not saved.  Save?", "An error has occurred on save. Please retry"}));
    EXPECT_EQ(count("select count(*) from Stock"), 0);
}

TEST_P(StockEditorTest, ADatabaseErrorOnPostKeepsTheEditorOpen)
{
    fillNew("D400");
    editor->item().setValue("StkCost", "123456789012"); // overflows numeric(10,2)
    // An error from the database while posting gets the same general message and keeps the row in
    // Insert.
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(notifier.last(), "An error has occurred on save. Please retry");
    EXPECT_TRUE(editor->saveFailed());
    EXPECT_EQ(editor->item().state(), Dataset::State::Insert);
}

TEST_P(StockEditorTest, EditingFillsMissingLevelOneValuesAndLocksTheModeOfAMaster)
{
    addItem({"M1", "MASTER"});
    // Nulls the level-one fields that editItem fills back in.
    db().exec("update Stock set StkF1 = null, StkT1 = null, StkPrice1 = null where StkCode = 'M1'");
    // A StockSlave row naming M1 as master makes editItem lock M1's mode.
    db().exec("insert into StockSlave (StkSlvMaster, StkSlvCode, StkSlvQty) values ('M1', 'X', 1)");
    list->search("M1");
    EXPECT_FALSE(editor->editItem(false)); // without the right nothing happens
    EXPECT_EQ(editor->item().state(), Dataset::State::Browse);
    ASSERT_TRUE(editor->editItem(true));
    EXPECT_EQ(editor->item().field("StkF1").asInt(), 1);
    EXPECT_EQ(editor->item().field("StkT1").asInt(), 1);
    EXPECT_FALSE(editor->item().field("StkPrice1").isNull());
    EXPECT_TRUE(editor->modeLocked());
    EXPECT_FALSE(editor->isAdding());
    // An existing item opens with the focus on its description.
    EXPECT_EQ(editor->focusField(), "StkDesc");

    // No leaves, and the values filled in by editItem are not written: StkF1 stays null.
    notifier.answers = {false};
    EXPECT_TRUE(editor->exitEditor()); // No: the changes are dropped
    EXPECT_TRUE(db().scalar("select StkF1 from Stock where StkCode = 'M1'").isNull());
}

TEST_P(StockEditorTest, ExitWithYesSavesAnEditedItem)
{
    addItem({"E1", "OLD NAME"});
    ASSERT_TRUE(editByCode("E1"));
    editor->item().setValue("StkDesc", "NEW NAME");
    notifier.answers = {true};
    // Yes saves and leaves; the save's own confirmation follows the question.
    EXPECT_TRUE(editor->exitEditor());
    EXPECT_EQ(db().scalar("select StkDesc from Stock where StkCode = 'E1'").toString(), "NEW NAME");
    EXPECT_EQ(notifier.texts(), QStringList({"Changes not saved.  Save?", "Information saved"}));
}

BRINVOLT_ENGINES(StockEditorTest);
} // namespace
