/*
 * Tests PrintDailys, which lists the stored reports of one type from DOPrint, and the
 * TfrmPrintDailys dialog built on it. SetUp writes five stored reports out of order and keeps
 * their ids under labels, so expected row orders are written as labels and mapped to ids. For each
 * type the tests check the caption, the column widths and visibility, the newest-first order, and
 * the report definition print() returns for the current row, or the message it gives when nothing
 * is listed. PrintDailysWindowTest adds the dialog with a runner that only records definitions,
 * and drives it with mouse clicks.
 */
#include "dayend/TfrmPrintDailys.h"
#include "ReprintFixture.h"
#include "ui/kit/DataGrid.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {
const QDate kDay(2024, 6, 5);

class PrintDailysTest : public ReprintFixture {
protected:
    void SetUp() override
    {
        ReprintFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Written out of order; two at the same second keep the order written, newest first.
        ids["C old"] =
            stored("C", QDateTime(kDay.addDays(-1), QTime(22, 40)), "TILL1", 11, QStringLiteral("ANN"));
        ids["C new"] = stored("C", QDateTime(kDay, QTime(22, 40)), "TILL2", 12, QStringLiteral("BEN"));
        ids["C same"] = stored("C", QDateTime(kDay, QTime(22, 40)), "TILL1", 13, QStringLiteral("CAROL"));
        ids["X"] = stored("X", QDateTime(kDay, QTime(23, 5)), "TILL1", 0, QStringLiteral("MGR"));
        ids["D"] = stored("D", QDateTime(kDay, QTime(23, 58)), "All", 0);
    }

    QList<int> listed(PrintDailys& logic)
    {
        // The PrID of each listed row, in list order.
        QList<int> out;
        Dataset& ds = logic.list();
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.valueAt(i, ds.fieldIndex(QStringLiteral("PrID"))).toInt();
        return out;
    }

    std::map<std::string, int> ids;
};

TEST_P(PrintDailysTest, EachTypeHasItsCaptionColumnsAndRowsNewestFirst)
{
    struct Case {
        const char* type;
        const char* caption;
        // Column 0 takes the width of the columns hidden: 185 + 180 + 104 = 469 for X without
        // Waiter and Serial#, and 469 + 80 = 549 for D without Till Point as well.
        QList<int> widths; // Date/Time, Till Point, Waiter, Serial#
        QList<bool> visible;
        std::vector<const char*> rows;
    };
    const Case cases[] = {
        {"C",
         "Re-Print Cashups",
         {185, 80, 180, 104},
         {true, true, true, true},
         {"C same", "C new", "C old"}},
        {"X", "Re-Print POS X-Report", {469, 80, 180, 104}, {true, true, false, false}, {"X"}},
        {"D", "Re-Print DAY-End Report", {549, 80, 180, 104}, {true, false, false, false}, {"D"}},
    };
    PrintDailys logic(*dm, notifier);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        VERIFY_SQL(logic.open(QString::fromLatin1(c.type)));
        EXPECT_EQ(logic.type(), c.type);
        EXPECT_EQ(logic.caption(), c.caption);
        QStringList headings;
        QList<int> widths;
        QList<bool> visible;
        for (const auto& col : logic.columns()) {
            headings << col.heading;
            widths << col.width;
            visible << col.visible;
        }
        EXPECT_EQ(headings, QStringList({"Date/Time", "Till Point", "Waiter", "Serial#"}));
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(visible, c.visible);
        QList<int> expected;
        for (const char* r : c.rows)
            expected << ids[r];
        EXPECT_EQ(listed(logic), expected);
    }
}

TEST_P(PrintDailysTest, PrintGivesTheCurrentRowsReportAndNothingWithoutARow)
{
    PrintDailys logic(*dm, notifier);
    VERIFY_SQL(logic.open(QStringLiteral("C")));
    // Row 0 is "C same", so row 1 is "C new".
    logic.list().moveTo(1); // "C new", serial 12
    std::optional<ReportDef> def;
    VERIFY_SQL(def = logic.print(QStringLiteral("Corner Cafe")));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name, "TfrmDailyRepFF");
    EXPECT_EQ(def->params.value(QStringLiteral("serial")).toInt(), 12);
    EXPECT_EQ(def->businessName, "Corner Cafe");
    EXPECT_TRUE(notifier.messages.isEmpty());

    VERIFY_SQL(logic.open(QStringLiteral("X")));
    VERIFY_SQL(def = logic.print(QStringLiteral("Corner Cafe")));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name, "TfrmDailyRep");
    EXPECT_EQ(def->title, "X-Report for POS Station");
    ASSERT_TRUE(def->rows);
    // Row 3 is the "POS Station:" line, after the blank, trading date and time lines; value 1
    // holds its station.
    EXPECT_EQ(def->rows->values.at(3).at(1).toString(), "TILL1"); // "POS Station:"

    // With every stored report gone, each type lists nothing.
    VERIFY_SQL(db().exec(QStringLiteral("delete from DOPrint")));
    for (const char* type : {"C", "X", "D"}) {
        SCOPED_TRACE(type);
        // Cleared for each type, so the single message checked is that type's own.
        notifier.clear();
        VERIFY_SQL(logic.open(QString::fromLatin1(type)));
        EXPECT_FALSE(logic.print(QStringLiteral("Corner Cafe")));
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.last(), "No information to print");
        EXPECT_EQ(notifier.messages.first().kind, NotifyKind::Error);
        EXPECT_FALSE(notifier.messages.first().stay);
    }
}

// The dialog offscreen, with the report run recorded instead of previewed.
class PrintDailysWindowTest : public PrintDailysTest {
protected:
    void SetUp() override
    {
        PrintDailysTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run.businessName = QStringLiteral("Corner Cafe");
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        dialog = std::make_unique<TfrmPrintDailys>(*ctx);
        dialog->setReportRunner([this](ReportDef def) { printed << def; });
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<TfrmPrintDailys> dialog;
    QList<ReportDef> printed;
};

TEST_P(PrintDailysWindowTest, ShowsTheTypesListAndPrintsTheChosenRow)
{
    VERIFY_SQL(dialog->start(QStringLiteral("C")));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QAbstractItemModelTester tester(dialog->grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(dialog->group()->title(), "Re-Print Cashups");
    QAbstractItemModel* model = dialog->grid()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Date/Time");
    // Row 0 is "C same" (CAROL) and row 2 "C old", the day before.
    EXPECT_EQ(model->index(0, 0).data().toString(), "05/06/2024 22:40:00");
    EXPECT_EQ(model->index(2, 0).data().toString(), "04/06/2024 22:40:00");
    EXPECT_EQ(model->index(0, 2).data().toString(), "CAROL");
    EXPECT_EQ(dialog->grid()->columnWidth(0), 185);
    EXPECT_EQ(dialog->grid()->columnWidth(3), 104);

    // The last row, chosen with the mouse.
    const QRect cell = dialog->grid()->visualRect(model->index(2, 1));
    // Row 2 is "C old", serial 11.
    QTest::mouseClick(dialog->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().params.value(QStringLiteral("serial")).toInt(), 11);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_P(PrintDailysWindowTest, HidesTheColumnsATypeDoesNotShow)
{
    // X keeps Date/Time and Till Point; D keeps only Date/Time.
    for (const auto& [type, hidden] : {std::pair{"X", QList<bool>{false, false, true, true}},
                                       {"D", QList<bool>{false, true, true, true}}}) {
        SCOPED_TRACE(type);
        VERIFY_SQL(dialog->start(QString::fromLatin1(type)));
        QAbstractItemModelTester tester(dialog->grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        QList<bool> isHidden;
        for (int c = 0; c < 4; ++c)
            isHidden << dialog->grid()->isColumnHidden(c);
        EXPECT_EQ(isHidden, hidden);
        EXPECT_EQ(dialog->grid()->columnWidth(0), type == std::string("X") ? 469 : 549);
    }
}

TEST_P(PrintDailysWindowTest, PrintWithAnEmptyListSaysSoAndStaysOpen)
{
    // Only the day-ends go, so the D list is empty while the other types keep their rows.
    VERIFY_SQL(db().exec(QStringLiteral("delete from DOPrint where PrType = 'D'")));
    VERIFY_SQL(dialog->start(QStringLiteral("D")));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(notifier.last(), "No information to print");
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(printed.isEmpty());
}

BRINVOLT_ENGINES(PrintDailysTest);
BRINVOLT_ENGINES(PrintDailysWindowTest);
} // namespace
