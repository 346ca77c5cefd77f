/*
 * Tests the instruction-group page (Modifiers), the per-item link tab (ItemInstructions) and
 * GlobalInstructions against tables that each test fills with the fixture's bound inserts. Each
 * test opens a page, drives its Dataset objects through state, setValue, post and locate, closes
 * it with exit, and then counts the tables directly. Confirmations go through notifier: its
 * answers are used in order, and the last message text is compared word for word. ModHead holds
 * the groups, ModDets holds their instructions keyed by ModHead, and Popups links a stock code
 * (PopStock) to a group shown as PopModifiers.
 */
#include "inventory/ItemInstructions.h"
#include "inventory/Modifiers.h"
#include "InventoryFixture.h"

namespace {

class InstructionsTest : public InventoryTest {
protected:
    // Returns the ModID the database generated, read through the returning clause, so tests can
    // locate the group or hang instructions under it.
    int addGroup(const QString& name)
    {
        return db()
            .scalar("insert into ModHead (ModName) values (:n) returning ModID", {{"n", name}})
            .toInt();
    }
    void addInstruction(int group, const QString& text)
    {
        // Every instruction written here has charge 1.5, so a charge of 0.0 seen later can only
        // come from the page's default for a new row.
        db().exec("insert into ModDets (ModHead, ModDDesc, ModAmt) values (:g, :t, 1.5)",
                  {{"g", group}, {"t", text}});
    }
    // Reads every row from first to eof, so the dataset's cursor ends past its last row. Values
    // are trimmed so a name padded with spaces compares equal, and the list is sorted so the
    // result does not depend on row order.
    static QStringList names(Dataset& ds, const QString& field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString().trimmed();
        out.sort();
        return out;
    }
};

TEST_P(InstructionsTest, AnEmptyGroupStartsABlankInstructionWithChargeZero)
{
    Modifiers page(*dm, notifier);
    page.open();
    EXPECT_EQ(page.groups().state(), Dataset::State::Insert); // empty table: blank group
    Dataset& d = page.instructions();
    EXPECT_EQ(d.state(), Dataset::State::Insert);
    // The charge of the blank row starts at 0 and is not null.
    EXPECT_DOUBLE_EQ(d.field("ModAmt").asFloat(), 0.0);
    EXPECT_FALSE(d.field("ModAmt").isNull());
    page.exit();
    EXPECT_EQ(count("select count(*) from ModHead"), 0); // blank rows are not written
    EXPECT_EQ(count("select count(*) from ModDets"), 0);

    // Two groups, one with an instruction and one without, to check that reopening starts on
    // existing rows and that an empty group still gets a blank row.
    const int sauces = addGroup("SAUCES");
    const int empty = addGroup("EMPTY");
    addInstruction(sauces, "EXTRA MAYO");
    page.open();
    // On open, the instructions shown are those of the current group, and only SAUCES has any.
    EXPECT_EQ(names(page.instructions(), "ModDDesc"), QStringList({"EXTRA MAYO"}));
    ASSERT_TRUE(page.groups().locate("ModID", empty));
    // Moving the group cursor reloads the instructions. The empty group counts one row, the
    // unwritten blank one, in Insert state with charge 0.
    EXPECT_EQ(page.instructions().recordCount(), 1);
    EXPECT_EQ(page.instructions().state(), Dataset::State::Insert);
    EXPECT_DOUBLE_EQ(page.instructions().field("ModAmt").asFloat(), 0.0);
    page.exit();
}

TEST_P(InstructionsTest, ANewInstructionBelongsToTheSelectedGroup)
{
    addGroup("ONE");
    addGroup("TWO");
    const int three = addGroup("THREE");
    Modifiers page(*dm, notifier);
    page.open();
    ASSERT_TRUE(page.groups().locate("ModID", three));
    Dataset& d = page.instructions();
    // Only the description is set. The group key and the charge of 0 come from the page.
    d.setValue("ModDDesc", "NO ONIONS");
    VERIFY_SQL(d.post());
    EXPECT_EQ(db().scalar("select ModHead from ModDets where ModDDesc = 'NO ONIONS'").toInt(), three);
    EXPECT_DOUBLE_EQ(db().scalar("select ModAmt from ModDets where ModDDesc = 'NO ONIONS'").toDouble(), 0.0);

    // an instruction typed for a group not yet written writes the group first
    page.groups().append();
    page.groups().setValue("ModName", "NEW");
    d.setValue("ModDDesc", "HOT");
    VERIFY_SQL(d.post());
    const int created = db().scalar("select ModID from ModHead where trim(ModName) = 'NEW'").toInt();
    // The group written by this post gets a generated ID, which the test expects to be past
    // THREE's.
    EXPECT_GT(created, three);
    EXPECT_EQ(db().scalar("select ModHead from ModDets where ModDDesc = 'HOT'").toInt(), created);
    page.exit();
}

TEST_P(InstructionsTest, DeletingAGroupDeletesItsInstructionsButKeepsItemLinks)
{
    const int keep = addGroup("KEEP");
    const int gone = addGroup("GONE");
    addInstruction(keep, "A");
    addInstruction(gone, "B");
    addInstruction(gone, "C");
    // An item, I1, that the GONE group is linked to before the group is deleted.
    addItem({"I1", "ITEM"});
    ItemInstructions tab(*dm, notifier);
    tab.openFor("I1");
    ASSERT_TRUE(tab.available().locate("ModID", gone));
    ASSERT_TRUE(tab.linkCurrent("I1"));

    Modifiers page(*dm, notifier);
    page.open();
    // The lambda is called at once. It returns GONE's row number and leaves the group cursor on
    // GONE.
    const int row = [&] {
        page.groups().locate("ModID", gone);
        return page.groups().recNo();
    }();
    // The first confirmation is answered No, so deleteGroup returns false and nothing is removed.
    // The second answer is Yes.
    notifier.answers = {false, true};
    EXPECT_FALSE(page.deleteGroup(row));
    EXPECT_EQ(notifier.last(),
              "Instructions in this group will also be deleted.\r\rAre you sure you want to delete "
              "this record?");
    EXPECT_TRUE(page.deleteGroup(row));
    EXPECT_EQ(count("select count(*) from ModHead"), 1);
    EXPECT_EQ(count("select count(*) from ModDets where ModHead = :g", {{"g", gone}}), 0);
    EXPECT_EQ(count("select count(*) from ModDets where ModHead = :g", {{"g", keep}}), 1);
    tab.openFor("I1");
    // The item link survives the deletion of its group and still shows the name GONE.
    EXPECT_EQ(names(tab.links(), "PopModifiers"), QStringList({"GONE"}));

    // With only KEEP left, first selects it, and row 0 is its single instruction A.
    notifier.answers = {true};
    page.groups().first();
    EXPECT_TRUE(page.deleteInstruction(0));
    EXPECT_EQ(count("select count(*) from ModDets"), 0);
    EXPECT_EQ(page.instructions().state(), Dataset::State::Insert); // now empty: a blank row
    page.exit();
}

TEST_P(InstructionsTest, LinkingAGroupRemovesItFromTheAvailableListUntilUnlinked)
{
    addGroup("SAUCES");
    addGroup("SIDES");
    ItemInstructions tab(*dm, notifier);
    // An empty code stands for a new item that has no code yet.
    tab.openFor("");
    EXPECT_EQ(tab.links().recordCount(), 0);
    EXPECT_FALSE(tab.linkCurrent("")); // a new item without a code links nothing
    EXPECT_EQ(count("select count(*) from Popups"), 0);

    // The name is matched either exactly or padded with spaces, whichever form the engine returns.
    ASSERT_TRUE(tab.available().locate("ModName", "SAUCES", Qt::CaseSensitive) ||
                tab.available().locate("ModName", "SAUCES    "));
    ASSERT_TRUE(tab.linkCurrent("NEW1")); // the code as typed so far
    EXPECT_EQ(names(tab.links(), "PopModifiers"), QStringList({"SAUCES"}));
    // Linking takes SAUCES off the available list.
    EXPECT_EQ(names(tab.available(), "ModName"), QStringList({"SIDES"}));
    EXPECT_EQ(count("select count(*) from Popups where PopStock = 'NEW1'"), 1);

    notifier.answers = {true};
    // unlink asks the generic delete question. Answering Yes removes the link and makes SAUCES
    // available again.
    EXPECT_TRUE(tab.unlink(0));
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_EQ(tab.links().recordCount(), 0);
    EXPECT_EQ(names(tab.available(), "ModName"), QStringList({"SAUCES", "SIDES"}));
}

TEST_P(InstructionsTest, GlobalInstructionsAreEditedAndDeletedRowByRow)
{
    GlobalInstructions page(*dm, notifier);
    page.open();
    Dataset& q = page.instructions();
    // With no rows in the table, the page starts on a blank row.
    EXPECT_EQ(q.state(), Dataset::State::Insert);
    q.setValue("InDesc", "TAKE AWAY");
    q.setValue("InAmt", 2.5);
    VERIFY_SQL(q.post());
    // A post through the page sets the data module's changedData flag.
    EXPECT_TRUE(dm->changedData);
    q.append();
    q.setValue("InDesc", "SPLIT BILL");
    q.post();
    EXPECT_EQ(count("select count(*) from GenInstruct"), 2);
    notifier.answers = {true};
    // Row 0 is TAKE AWAY, so SPLIT BILL is the row that remains.
    EXPECT_TRUE(page.deleteRow(0));
    EXPECT_EQ(count("select count(*) from GenInstruct"), 1);
    EXPECT_EQ(db().scalar("select InDesc from GenInstruct").toString(), "SPLIT BILL");
    page.exit();
}

// Runs every test above once for each engine the fixture is parameterised on.
BRINVOLT_ENGINES(InstructionsTest);
} // namespace
