#include "InventoryFixture.h"
#include "ui/kit/DataGrid.h"

#include <QAbstractItemModelTester>

namespace {

// The row rules the editable grids rely on: defaults of a new row are not
// changes, and a new row nobody typed into is dropped when the grid moves on.
class GridRowsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDept("ONE");
        addDept("TWO");
    }
};

TEST_P(GridRowsTest, AnUntypedNewRowIsDroppedAndATypedOneWrittenWhenMovingAway)
{
    Dataset ds(&db(), "select * from Dept order by ID");
    ds.onNewRecord = [](Dataset& d) { d.setValue("DeptName", "DEFAULT"); };
    ds.open();
    ds.append();
    EXPECT_FALSE(ds.isModified());
    EXPECT_FALSE(TDM::UpdatesPending(ds));
    ds.moveTo(0);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(count("select count(*) from Dept"), 2);

    ds.append();
    ds.setValue("DeptName", "THREE");
    ds.moveTo(0);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(count("select count(*) from Dept where DeptName = 'THREE'"), 1);

    ds.append(); // an explicit post still writes the defaults
    VERIFY_SQL(ds.post());
    EXPECT_EQ(count("select count(*) from Dept where DeptName = 'DEFAULT'"), 1);
}

TEST_P(GridRowsTest, TheGridFollowsRowsInsertedAndDroppedUnderIt)
{
    Dataset ds(&db(), "select * from Dept order by ID");
    ds.open();
    kit::DataGrid grid;
    grid.setDataset(&ds, {{"DeptName", "DEPARTMENT", true}});
    grid.addDeleteColumn();
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.resize(400, 300);
    grid.show();
    ds.append();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    ds.cancel(); // the view moves its cursor off the dropped row; the dataset is not moved twice
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), ds.recNo());
    ds.append();
    grid.setCurrentIndex(grid.model()->index(0, 0)); // moving away in the grid drops the untyped row
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.recNo(), 0);
    ds.last();
    ds.remove();
    EXPECT_EQ(grid.currentIndex().row(), ds.recNo());
    EXPECT_EQ(count("select count(*) from Dept"), 1);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "Delete");
}

BRINVOLT_ENGINES(GridRowsTest);
} // namespace
