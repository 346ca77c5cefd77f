// The import dialog offscreen: the preview of changes, "Import" only when
// nothing is refused, and a preview gone stale before the click.
#include "reports/ImportDialog.h"
#include "inventory/InventorySheets.h"
#include "SheetFixture.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class ImportDialogTest : public SheetTest {
protected:
    // Reads row r of any model as display text across all its columns, so a whole preview line can
    // be compared with one QStringList.
    QStringList row(const QAbstractItemModel& m, int r)
    {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        return cells;
    }
};

// MUG names department TOYS, which the fixture never inserted, so it is refused; COKE's cost 6
// differs from the stored 5.5, so it is changed. The preview lists the refused row first although
// it comes later in the file, and its first column holds the file row number (header is row 1).
TEST_P(ImportDialogTest, PreviewShowsRefusedChangedAndAddedRowsAndImportsOnlyWhenNothingIsRefused)
{
    ImportDialog dialog(*dm, notifier, InventorySheets::items(), "ANNA");
    // The tester checks the model's consistency on every change and ends the test at the first
    // breach, which matters because load replaces the preview's rows twice in this test.
    QAbstractItemModelTester tester(dialog.view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString header = "PLU/Code,Description,Department,Cost Price\r\n";
    dialog.load(writeFile("bad.csv", header + "COKE,COCA COLA 330ML,DRINKS,6\r\nMUG,MUG,TOYS,3\r\n"));
    const QAbstractItemModel& m = *dialog.view()->model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(row(m, 0), QStringList({"3", "MUG", "Refused", "Department \"TOYS\" is not on file"}));
    EXPECT_EQ(row(m, 1), QStringList({"2", "COKE", "Changed", "Cost Price: \"5.50\" -> \"6.00\""}));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "PLU/Code");
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    EXPECT_EQ(dialog.summaryLabel()->text(), "0 added, 1 changed, 0 unchanged, 1 refused");

    // Loading a second file into the same dialog replaces the preview; with FOOD on file nothing
    // is refused, so MUG becomes Added and the button is enabled.
    dialog.load(writeFile("good.csv", header + "COKE,COCA COLA 330ML,DRINKS,6\r\nMUG,MUG,FOOD,3\r\n"));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(row(m, 1), QStringList({"3", "MUG", "Added",
                                      "Description: \"MUG\"; Department: \"FOOD\"; Cost Price: \"3.00\""}));
    ASSERT_TRUE(dialog.importButton()->isEnabled());
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.imported());
    EXPECT_EQ(notifier.last(), "Information saved");
    EXPECT_EQ(db().scalar("select StkDept from Stock where StkCode = 'MUG'").toString(), "FOOD");
    // Exactly one SysLog row carries the user name passed to the constructor.
    EXPECT_EQ(db().scalar("select count(*) from SysLog where LogUser = 'ANNA'").toInt(), 1);
}

// A row written between preview and click makes the click write nothing; the preview is then
// rebuilt against the database as it stands, so MUG shows as Changed instead of Added.
TEST_P(ImportDialogTest, RowsChangedSinceThePreviewAreNotWrittenBlind)
{
    ImportDialog dialog(*dm, notifier, InventorySheets::items(), "ANNA");
    dialog.load(writeFile("new.csv", "PLU/Code,Description,Department,Cost Price\r\nMUG,MUG,FOOD,3\r\n"));
    ASSERT_TRUE(dialog.importButton()->isEnabled());
    addItem("MUG", "MUG FROM ELSEWHERE", "FOOD", 2, 4); // another workstation, meanwhile
    // The snapshot is taken after the other workstation's insert, so an equal snapshot afterwards
    // proves the click itself wrote nothing.
    const QStringList stock = snapshot("Stock");
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.imported());
    EXPECT_EQ(snapshot("Stock"), stock);
    EXPECT_EQ(notifier.last(), "The rows changed meanwhile; check the preview again");
    // the preview now shows the row as it stands
    EXPECT_EQ(dialog.view()->model()->index(0, 2).data().toString(), "Changed");
}

TEST_P(ImportDialogTest, AFileThatCannotBeReadSaysWhy)
{
    ImportDialog dialog(*dm, notifier, InventorySheets::items(), "ANNA");
    // The picker is replaced by a lambda returning a path that does not exist. chooseAndLoad still
    // returns true here; the failure shows only in the summary label, with Import disabled and an
    // empty preview.
    dialog.chooseFile = [this](QWidget*) { return dir.filePath("missing.xlsx"); };
    ASSERT_TRUE(dialog.chooseAndLoad());
    EXPECT_FALSE(dialog.importButton()->isEnabled());
    EXPECT_EQ(dialog.summaryLabel()->text(), "not a workbook (.xlsx) that can be read");
    EXPECT_EQ(dialog.view()->model()->rowCount(), 0);
}

BRINVOLT_ENGINES(ImportDialogTest);

} // namespace
