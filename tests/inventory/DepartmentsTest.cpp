/*
 * Tests the Departments page: each test sets notifier answers ahead of time, drives the page, and
 * compares the Dept table, read by names() in ID order, with what the page should have written.
 */
#include "inventory/Departments.h"
#include "InventoryFixture.h"

namespace {

class DepartmentsTest : public InventoryTest {
protected:
    QStringList names()
    {
        QStringList out;
        Database::Rows r = db().select("select DeptName from Dept order by ID");
        while (r.next())
            out << r.value(0).toString();
        return out;
    }
};

TEST_P(DepartmentsTest, NamesAreStoredInUpperCaseAndEnterStartsTheNextRow)
{
    Departments page(*dm, notifier, run);
    page.open();
    Dataset& d = page.depts();
    EXPECT_EQ(d.state(), Dataset::State::Insert); // an empty table starts with a blank row
    d.setValue("DeptName", "bakery");
    page.enterInCell();
    EXPECT_EQ(d.state(), Dataset::State::Insert);
    page.add(); // a new row is being typed: the button does nothing
    EXPECT_EQ(d.recordCount(), 2);
    d.setValue("DeptName", "Drinks");
    page.enterInCell();
    EXPECT_EQ(d.recordCount(), 3);
    // Lower-case input is stored upper-cased, and Enter both writes the row and opens a blank one,
    // hence three grid rows with two saved.
    EXPECT_EQ(names(), QStringList({"BAKERY", "DRINKS"}));
    d.setValue("DeptName", "fruit");
    notifier.answers = {true};
    // A confirmed undo discards the row being typed and leaves the two saved ones.
    EXPECT_TRUE(page.undo());
    EXPECT_EQ(notifier.last(), "Are you sure you want to undo changes?");
    EXPECT_EQ(d.recordCount(), 2);
    page.exit();
    EXPECT_EQ(names(), QStringList({"BAKERY", "DRINKS"}));
}

TEST_P(DepartmentsTest, DeletingTheLastDepartmentLeavesABlankRow)
{
    addDept("ONLY");
    Departments page(*dm, notifier, run);
    page.open();
    // The first delete is declined and keeps the row; the second is confirmed and empties the
    // table, after which the page shows one blank row in insert state.
    notifier.answers = {false, true};
    EXPECT_FALSE(page.deleteRow(0));
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_TRUE(page.deleteRow(0));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(page.depts().recordCount(), 1);
    EXPECT_EQ(page.depts().state(), Dataset::State::Insert);
    EXPECT_TRUE(page.depts().field("DeptName").isNull());
}

TEST_P(DepartmentsTest, ExitSavesATypedRowAndDropsABlankOne)
{
    addDept("FIRST");
    {
        Departments page(*dm, notifier, run);
        page.open();
        // A typed new row is written on exit; a new row left blank is dropped, so the second
        // session adds nothing.
        page.add();
        page.depts().setValue("DeptName", "second");
        page.exit();
    }
    EXPECT_EQ(names(), QStringList({"FIRST", "SECOND"}));
    Departments page(*dm, notifier, run);
    page.open();
    page.add();
    page.exit();
    EXPECT_EQ(names(), QStringList({"FIRST", "SECOND"}));
}

TEST_P(DepartmentsTest, RowsAreEditableByRight)
{
    addDept("FIRST");
    // Without the edit right existing rows are locked; a new row depends on the add right instead,
    // checked each time, as revoking it after add shows.
    run.rights[RunValues::kREdit] = false;
    Departments page(*dm, notifier, run);
    page.open();
    EXPECT_FALSE(page.rowEditable(0));
    page.add();
    EXPECT_TRUE(page.rowEditable(1)); // the new row, with RAdd
    run.rights[RunValues::kRAdd] = false;
    EXPECT_FALSE(page.rowEditable(1));
    page.exit();
}

BRINVOLT_ENGINES(DepartmentsTest);
} // namespace
