/*
 * Tests the two quick-touch layout pages: the department page, which puts departments on paged
 * buttons, and the item page, which puts items on the buttons of the chosen category. The rename
 * dialog is tested too. The fixture stocks the shop with FOOD on department button 1 and DRINKS on
 * button 2, then builds a PageContext. Drops are made by sending drag-enter and drop events that
 * carry the grid model's mime data. Results are checked on the widgets, on each page's logic and
 * in the QTDSelect, QTSelect and System rows.
 */
#include "tillsetup/QuickTouchPage.h"
#include "QuickTouchFixture.h"
#include "tillsetup/QuickDeptPage.h"
#include "tillsetup/TfrmRenameButton.h"
#include "tillsetup/TouchButtonWidget.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Tester = QAbstractItemModelTester;

class QuickTouchPageTest : public QuickTouchTest {
protected:
    void SetUp() override
    {
        QuickTouchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fixture's department page names, FOOD and DRINKS, title the first two pages.
        stockTheShop();
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
    }
    // Drags the grid's row onto the button as a drag from the list would end; whether it was taken.
    static bool drop(kit::DataGrid* grid, int row, QWidget* target)
    {
        grid->selectRow(row);
        // The model's mime data for the row's first cell is a new object, and the caller owns and
        // deletes it.
        std::unique_ptr<QMimeData> mime(grid->model()->mimeData({grid->model()->index(row, 0)}));
        return dropMime(mime.get(), target);
    }
    static bool dropMime(const QMimeData* mime, QWidget* target)
    {
        const QPoint at = target->rect().center();
        // As in a real drag, the drop only follows an accepted enter. A refused enter means not
        // taken.
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    static int rowOf(kit::DataGrid* grid, const QString& text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == text)
                return r;
        // A missing text gives -1.
        return -1;
    }
    static QPushButton* button(QWidget* page, const char* caption)
    {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }

    std::unique_ptr<PageContext> ctx;
};

TEST_P(QuickTouchPageTest, ADepartmentDroppedOnAButtonOfTheSecondPageIsSavedThere)
{
    QuickDeptPage page(*ctx);
    // The buttons only count as visible once the page is shown.
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(page.tryEnter());
    // The tester stays alive while the page works, and any model inconsistency aborts the test.
    Tester model(page.departmentGrid()->model(), Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.touchButton(1)->text(), "FOOD");
    EXPECT_EQ(page.titleButton()->text(), "DEPARTMENT/CATEGORY - FOOD");
    // Next shows the second page, whose title takes the second department page name.
    button(&page, "Next")->click();
    EXPECT_EQ(page.pages()->currentIndex(), 1);
    EXPECT_EQ(page.titleButton()->text(), "DEPARTMENT/CATEGORY - DRINKS");
    TouchButtonWidget* target = page.findChild<TouchButtonWidget*>("btnQtd26");
    ASSERT_TRUE(target && target->isVisible());

    // Something that did not come from a grid is not taken.
    QMimeData text;
    // Plain text carries none of the grid's data, so the button refuses it at the enter.
    text.setText("DRINKS");
    EXPECT_FALSE(dropMime(&text, target));
    ASSERT_TRUE(drop(page.departmentGrid(), rowOf(page.departmentGrid(), "DRINKS"), target));
    EXPECT_EQ(target->text(), "DRINKS");
    EXPECT_EQ(page.logic().selected(), 26);
    // The dropped button keeps the default face.
    EXPECT_EQ(target->faceShown(), touchColour(TouchButton::kDefaultFace));

    // The title's own rename names the page shown.
    page.askName = [](const QString& current) -> std::optional<QString> { return current + " & COFFEE"; };
    page.titleButton()->click();
    EXPECT_EQ(page.titleButton()->text(), "DEPARTMENT/CATEGORY - DRINKS & COFFEE");

    QSignalSpy exited(&page, &Page::exitRequested);
    // Save asks to exit. It stores button 26 with the department's name and its ID as the code,
    // and stores the page name in the second page-name column.
    page.saveButton()->click();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(
        count("select count(*) from QTDSelect where QTdIdx = 26 and QTdDesc = 'DRINKS' and QTdCode = :k",
              {{"k", QString::number(deptId("DRINKS"))}}),
        1);
    EXPECT_EQ(db().scalar("select DpPgNm2 from System").toString(), "DRINKS & COFFEE");
    page.leave();
}

TEST_P(QuickTouchPageTest, AnItemDroppedOnAButtonIsSavedInTheCategoryShown)
{
    // Removing all stored item buttons makes every button of FOOD empty.
    db().exec("delete from QTSelect");
    QuickTouchPage page(*ctx);
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(page.tryEnter());
    Tester model(page.itemGrid()->model(), Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.searchTimer()->interval(), 500);
    // The drop-down lists only departments placed on buttons, which here are FOOD and DRINKS.
    ASSERT_EQ(page.categoryBox()->count(), 2);
    EXPECT_EQ(page.categoryBox()->currentText(), "FOOD");
    EXPECT_TRUE(page.saveButton()->isEnabled());

    TouchButtonWidget* target = page.findChild<TouchButtonWidget*>("btnQS5");
    ASSERT_TRUE(drop(page.itemGrid(), rowOf(page.itemGrid(), "BURGUNDY PIE"), target));
    EXPECT_EQ(target->text(), "BURGUNDY PIE");
    page.saveButton()->click();
    // Save writes all 36 buttons of the category, including the one filled at index 5 with the
    // item's code.
    EXPECT_EQ(count("select count(*) from QTSelect where QTDIdx = 1"), 36);
    EXPECT_EQ(count("select count(*) from QTSelect where QTDIdx = 1 and QTIdx = 5 and QTCode = 'B2'"), 1);

    // Choosing DRINKS in the drop-down shows its buttons and list; the search
    // box then lists every item from its fourth character.
    page.categoryBox()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is sent by hand.
    Q_EMIT page.categoryBox()->activated(1);
    EXPECT_EQ(page.logic().currentCategory(), 1);
    // Button 5 of DRINKS is empty, and DRINKS lists its one item.
    EXPECT_TRUE(target->text() == "---");
    EXPECT_EQ(page.itemGrid()->model()->rowCount(), 1);
    QTest::keyClicks(page.searchBox(), "BURG");
    EXPECT_TRUE(page.searchTimer()->isActive());
    // Emitting fired stands for the timer's timeout without waiting the 500 ms. "BURG" then lists
    // all three matching items, the non-retail wrap among them.
    Q_EMIT page.searchTimer()->fired();
    EXPECT_EQ(page.itemGrid()->model()->rowCount(), 3);
    page.leave();
}

TEST_P(QuickTouchPageTest, UpdateAppliesTheColourEditors)
{
    // The department page's "Update" recolours the selected button; the item
    // page's puts the focused item on it in the editors' colours.
    QuickDeptPage depts(*ctx);
    QuickTouchPage items(*ctx);
    // The same steps run on both pages through their shared TouchLayoutPage base.
    const QList<TouchLayoutPage*> pages{&depts, &items};
    const char* names[] = {"btnQtd2", "btnQS2"};
    ASSERT_TRUE(depts.tryEnter());
    ASSERT_TRUE(items.tryEnter());
    // The item page's Update puts this focused item on the selected button.
    items.itemGrid()->selectRow(rowOf(items.itemGrid(), "BURGER"));
    for (int i = 0; i < 2; ++i) {
        TouchLayoutPage* page = pages[i];
        SCOPED_TRACE(names[i]);
        TouchButtonWidget* b = page->findChild<TouchButtonWidget*>(names[i]);
        b->click();
        EXPECT_EQ(page->faceEditor()->value(), TouchButton::kDefaultFace);
        page->faceEditor()->choose(0x0000FF);                              // red, as 0x00BBGGRR
        page->textEditor()->choose(0x00FFFF);                              // yellow
        EXPECT_EQ(b->faceShown(), touchColour(TouchButton::kDefaultFace)); // not before "Update"
        button(page, "Update")->click();
        // As 0x00BBGGRR, 0x0000FF has red 255 and blue 0, so it shows as QColor(255, 0, 0).
        // 0x00FFFF shows as (255, 255, 0).
        EXPECT_EQ(b->faceShown(), QColor(255, 0, 0));
        EXPECT_EQ(b->textShown(), QColor(255, 255, 0));
        // A click elsewhere and back shows the button's colours in the editors again.
        page->findChild<TouchButtonWidget*>(i == 0 ? "btnQtd3" : "btnQS3")->click();
        EXPECT_EQ(page->faceEditor()->value(), TouchButton::kDefaultFace);
        b->click();
        EXPECT_EQ(page->faceEditor()->value(), 0x0000FF);
        EXPECT_EQ(page->textEditor()->value(), 0x00FFFF);
    }
    // On the department page Update only recolours, so button 2 keeps DRINKS. On the item page
    // button 2 gets BURGER, code B1 and both colours.
    EXPECT_EQ(depts.logic().button(2).caption, "DRINKS");
    EXPECT_EQ(items.logic().button(2), (TouchButton{"BURGER", "BURGER", "B1", 0x0000FF, 0x00FFFF}));
    depts.leave();
    items.leave();
}

TEST_P(QuickTouchPageTest, RenameClearAndRightsOnThePage)
{
    // The add right is taken away before either page is built, so Save starts disabled on both.
    run.rights[RunValues::kRAdd] = false;
    QuickTouchPage page(*ctx);
    ASSERT_TRUE(page.tryEnter());
    EXPECT_FALSE(page.saveButton()->isEnabled());
    QuickDeptPage depts(*ctx);
    ASSERT_TRUE(depts.tryEnter());
    EXPECT_FALSE(depts.saveButton()->isEnabled());

    TouchButtonWidget* b = depts.touchButton(1);
    b->click();
    // An empty answer stands for Cancel and leaves the caption as it is.
    depts.askName = [](const QString&) -> std::optional<QString> { return std::nullopt; }; // Cancel
    button(&depts, "Rename")->click();
    EXPECT_EQ(b->text(), "FOOD");
    depts.askName = [](const QString& current) -> std::optional<QString> { return "FISH & " + current; };
    button(&depts, "Rename")->click();
    EXPECT_EQ(depts.logic().button(1).caption, "FISH & FOOD");
    EXPECT_EQ(b->text(), "FISH && FOOD"); // drawn with its "&", not as a shortcut
    // Clear empties the selected button, which then shows "---".
    button(&depts, "Clear")->click();
    EXPECT_EQ(b->text(), "---");
    depts.leave();
    page.leave();
}

TEST_P(QuickTouchPageTest, ThePagesRefuseToOpenWithoutDepartments)
{
    // With no departments and no stock, each page refuses to open and shows its own message, in
    // the order tried.
    db().exec("delete from Dept");
    db().exec("delete from Stock");
    QuickDeptPage depts(*ctx);
    QuickTouchPage items(*ctx);
    EXPECT_FALSE(depts.tryEnter());
    EXPECT_FALSE(items.tryEnter());
    EXPECT_EQ(notifier.texts(),
              QStringList({"No Departments have been set up", "No Inventory Items on file"}));
}

// The rename dialog: Enter is "Ok" and gives the new name (at most 25
// characters); Escape is "Cancel" and gives nothing.
TEST(RenameButtonDialog, EnterGivesTheNameCutToTwentyFiveAndEscapeNothing)
{
    const struct {
        Qt::Key key;
        std::optional<QString> answer;
    } cases[] = {{Qt::Key_Return, QString("CHICKEN SCHNITZEL WITH CH")}, {Qt::Key_Escape, std::nullopt}};
    for (const auto& c : cases) {
        // Each case queues its own callback, which runs inside that call's modal loop.
        QTimer::singleShot(0, [key = c.key] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* name = dialog ? dialog->findChild<QLineEdit*>("NewName") : nullptr;
            // Closing the dialog lets askButtonName return. FAIL then ends only the callback.
            if (!name) {
                if (dialog)
                    dialog->close();
                FAIL() << "no \"New Name\" field";
            }
            // The typed name replaces whatever the field holds.
            name->selectAll();
            QTest::keyClicks(name, "CHICKEN SCHNITZEL WITH CHIPS");
            QTest::keyClick(name, key);
        });
        EXPECT_EQ(askButtonName("OLD", nullptr), c.answer);
    }
}

BRINVOLT_ENGINES(QuickTouchPageTest);

} // namespace
