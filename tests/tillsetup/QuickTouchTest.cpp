/*
 * Tests the two quick-touch till setup pages side by side. The department page lays department
 * buttons out over named pages. The item page fills 36 buttons per category with stock items. Each
 * test stocks the shop through the fixture and opens one or both pages on the same data module,
 * notifier and run values. It then edits buttons through select, drop, rename, clear and colour
 * calls, and reads QTDSelect, QTSelect or System directly to check what save wrote. Rights come in
 * through run.rights, confirmation answers through notifier.answers, and failed inserts through
 * injectFailure.
 */
#include "QuickTouchFixture.h"
#include "support/InjectFailure.h"
#include "tillsetup/QuickTouchDepartments.h"
#include "tillsetup/QuickTouchItems.h"

#include <gtest/gtest.h>

namespace {

using Depts = QuickTouchDepartments;
using Items = QuickTouchItems;

// The stored item buttons of a category in their order: "index caption code face".
QStringList storedItemButtons(Database& db, int category)
{
    QStringList out;
    // Rows come back ordered by QTIdx, so the list follows button order. There is one string per
    // stored row, so its size counts stored rows, not buttons.
    auto rows =
        db.select(QStringLiteral("select QTIdx, QTCaption, QTCode, QTBtnColor, QTFontColor from QTSelect "
                                 "where QTDIdx = :q order by QTIdx"),
                  {{"q", category}});
    // The two-argument arg fills %2 and %3 together. An empty code therefore leaves two spaces in
    // a row, as in "4 ---  8544047/16777215".
    while (rows.next())
        out << QStringLiteral("%1 %2 %3 %4/%5")
                   .arg(rows.value(0).toInt())
                   .arg(rows.value(1).toString(), rows.value(2).toString())
                   .arg(rows.value(3).toInt())
                   .arg(rows.value(4).toInt());
    return out;
}

// ---- opening and rights ----

TEST_P(QuickTouchTest, OpeningIsRefusedWithoutWhatThePageLaysOut)
{
    // One setup state per case: which of departments, items and department-carrying buttons exist,
    // whether each page opens, and the errors expected in order.
    struct Case {
        const char* what;
        bool departments, items, categories;
        bool deptOpens, itemsOpen;
        QStringList messages; // errors that close by themselves, the department page's first
    } cases[] = {
        {"nothing set up",
         false,
         false,
         false,
         false,
         false,
         {"No Departments have been set up", "No Inventory Items on file"}},
        {"no items", true, false, true, true, false, {"No Inventory Items on file"}},
        {"no department on a button", true, true, false, true, false, {"No Quick Touch categories on file"}},
        {"all there", true, true, true, true, true, {}},
    };
    // Every case starts from nothing by emptying Stock and Dept, so earlier cases leave nothing
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from Stock");
        db().exec("delete from Dept");
        // Resetting every caption to '---' takes all departments off the buttons. No category
        // exists unless a case puts FOOD on button 7.
        db().exec("update QTDSelect set QTdDesc = '---', QTdCaption = '---'");
        if (c.departments)
            addDept("FOOD");
        if (c.items)
            addItem("B1", "BURGER", "FOOD");
        if (c.categories)
            putDepartmentOn(7, "FOOD");
        notifier.clear();
        Depts depts(*dm, notifier, run);
        Items items(*dm, notifier, run);
        EXPECT_EQ(depts.open(), c.deptOpens);
        EXPECT_EQ(items.open(), c.itemsOpen);
        EXPECT_EQ(items.isLoaded(), c.itemsOpen);
        // Both pages report into one notifier, so the expected list holds the department page's
        // errors before the item page's.
        EXPECT_EQ(notifier.texts(), c.messages);
        // Each refusal is an error that closes by itself (stay false), never one that waits for
        // the user.
        for (const auto& m : notifier.messages)
            EXPECT_TRUE(m.kind == NotifyKind::Error && !m.stay);
    }
}

TEST_P(QuickTouchTest, SaveFollowsTheAddRightOnBothPagesAndSwitchingDoesNotSaveWithoutIt)
{
    stockTheShop();
    for (bool mayAdd : {true, false}) {
        SCOPED_TRACE(mayAdd ? "with RAdd" : "without RAdd");
        db().exec("delete from QTSelect");
        // Only the add right changes between the two rounds, and QTSelect is emptied first, so any
        // stored row comes from this round's save.
        run.rights[RunValues::kRAdd] = mayAdd;
        Depts depts(*dm, notifier, run);
        Items items(*dm, notifier, run);
        ASSERT_TRUE(depts.open());
        ASSERT_TRUE(items.open());
        EXPECT_EQ(depts.canSave(), mayAdd);
        EXPECT_EQ(items.canSave(), mayAdd);
        items.items().first();
        // Dropping the first listed item on button 4 gives FOOD something to save.
        ASSERT_TRUE(items.dropItem(4));
        items.chooseCategory(1); // leaving FOOD
        // FOOD is category 0 on the page but QTDIdx 1 in storage. With the right, leaving it
        // writes all 36 of its buttons; without it, nothing.
        EXPECT_EQ(count("select count(*) from QTSelect where QTDIdx = 1"), mayAdd ? 36 : 0);
    }
}

// ---- the department page ----

TEST_P(QuickTouchTest, PageMovesStopAtTheFirstAndLastPage)
{
    stockTheShop();
    Depts depts(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    // Each move is followed by the page it must land on. previousPage at page 0 and nextPage at
    // page 3 stay where they are.
    struct Move {
        void (Depts::*move)();
        int page;
    } moves[] = {{&Depts::previousPage, 0}, {&Depts::nextPage, 1},     {&Depts::nextPage, 2},
                 {&Depts::nextPage, 3},     {&Depts::nextPage, 3},     {&Depts::previousPage, 2},
                 {&Depts::firstPage, 0},    {&Depts::previousPage, 0}, {&Depts::lastPage, 3}};
    for (const Move& m : moves) {
        (depts.*m.move)();
        EXPECT_EQ(depts.page(), m.page);
    }
    // Page 3 starts at button 73. This fits 96 buttons over pages 0 to 3 at 24 a page: 3 × 24 + 1
    // = 73.
    EXPECT_EQ(Depts::firstButtonOf(depts.page()), 73);
}

TEST_P(QuickTouchTest, PageNamesAreCutToFifteenWhenStored)
{
    stockTheShop();
    Depts depts(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    EXPECT_EQ(depts.title(), "DEPARTMENT/CATEGORY - FOOD");
    EXPECT_EQ(depts.titleName(), "FOOD");
    depts.nextPage();
    depts.renamePage("HOT AND COLD DRINKS"); // 19 characters
    // The title already shows the name cut to 15 characters: "HOT AND COLD DR" is the first 15 of
    // the 19.
    EXPECT_EQ(depts.title(), "DEPARTMENT/CATEGORY - HOT AND COLD DR");
    VERIFY_SQL(depts.save());
    auto rows = db().select("select DpPgNm1, DpPgNm2 from System");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), "FOOD");
    EXPECT_EQ(rows.value(1).toString(), "HOT AND COLD DR");
    // Save also updates run.departmentPageNames, which the next opening of the page reads.
    EXPECT_EQ(run.departmentPageNames[1], "HOT AND COLD DR"); // the next opening shows it
}

TEST_P(QuickTouchTest, DroppedRecoloredRenamedAndClearedDepartmentButtonsAreSavedAsShown)
{
    stockTheShop();
    // A colour a till stored with its top byte set stays exactly as it is.
    db().exec("update QTDSelect set QTdBtnColor = -2147483633 where QTdIdx = 96");
    Depts depts(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    EXPECT_EQ(depts.button(1).caption, "FOOD");
    // After opening, the colour editor starts at the default face, not at button 1's colour.
    EXPECT_EQ(depts.faceColour(), TouchButton::kDefaultFace);

    // The department list is moved to DRINKS so that the drop below takes that department. It gets
    // the editor colours 0x0000FF (stored as 255) and 0.
    ASSERT_TRUE(depts.departments().locate("DeptName", "DRINKS"));
    depts.setFaceColour(0x0000FF);
    depts.setTextColour(0);
    depts.dropDepartment(30);
    EXPECT_EQ(depts.selected(), 30);
    // The 31-character name keeps only its first 25 characters, "COLD DRINKS AND ICE CREAM", as
    // row 30 shows.
    depts.renameSelected("COLD DRINKS AND ICE CREAM SODAS"); // the caption holds 25
    // Selecting a button moves the department list and both colour editors to that button. That is
    // why the text colour now reads white.
    depts.select(1);                                         // the list moves to FOOD
    EXPECT_EQ(depts.departments().field("DeptName").asString(), "FOOD");
    EXPECT_EQ(depts.textColour(), TouchButton::kWhite);
    depts.setFaceColour(0x00FF00);
    // Only button 1 is recoloured: face 0x00FF00, stored as 65280, with the white text colour the
    // selection loaded, stored as 16777215.
    depts.applyColours();
    depts.select(2);
    depts.clearSelected();
    VERIFY_SQL(depts.save());

    // Reads one stored department button as "caption|desc|code|face|text" so each button can be
    // compared as a single string.
    auto row = [&](int n) {
        auto r = db().select("select QTdCaption, QTdDesc, QTdCode, QTdBtnColor, QTdFontColor from QTDSelect "
                             "where QTdIdx = :n",
                             {{"n", n}});
        r.next();
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString())
            .arg(r.value(3).toInt())
            .arg(r.value(4).toInt());
    };
    const QString drinks = QString::number(deptId("DRINKS"));
    const QString food = QString::number(deptId("FOOD"));
    EXPECT_EQ(row(30), "COLD DRINKS AND ICE CREAM|DRINKS|" + drinks + "|255|0");
    EXPECT_EQ(row(1), "FOOD|FOOD|" + food + "|65280|16777215");
    // A cleared button is stored with '---' captions, an empty code and the default face and text
    // colours.
    EXPECT_EQ(row(2), "---|---||8544047|16777215");
    // Button 96 was never touched on the page. Its raw colour comes back bit for bit, and the
    // table still holds exactly 96 rows after save.
    EXPECT_EQ(row(96), "---|---|0|-2147483633|16777215");
    EXPECT_EQ(count("select count(*) from QTDSelect"), 96);
}

TEST_P(QuickTouchTest, WithoutASelectedButtonUpdateClearAndRenameDoNothing)
{
    stockTheShop();
    Depts depts(*dm, notifier, run);
    Items items(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    ASSERT_TRUE(items.open());
    storeItemButton(1, 1, "BURGER", "B1");
    items.reset(); // "No": nothing reloaded
    // Nothing has been selected on either page since opening, so every edit below must leave the
    // buttons as they were.
    const TouchButton before = depts.button(1);
    depts.setFaceColour(1);
    depts.applyColours();
    depts.clearSelected();
    depts.renameSelected("X");
    EXPECT_EQ(depts.button(1), before);
    // assignToSelected reports the missing selection by returning false. The other item calls just
    // leave all buttons empty.
    EXPECT_FALSE(items.assignToSelected());
    items.clearSelected();
    items.renameSelected("X");
    for (int n = 1; n <= Items::kButtons; ++n)
        EXPECT_TRUE(items.button(n).isEmpty());
}

TEST_P(QuickTouchTest, ClearingADepartmentButtonDropsItsCategoryAfterTheNextSave)
{
    stockTheShop();
    Depts depts(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    depts.select(1);
    depts.clearSelected();
    // A second item page opened before save still sees both categories: the cleared button only
    // matters once it is saved.
    Items before(*dm, notifier, run);
    ASSERT_TRUE(before.open());
    EXPECT_EQ(before.categories().size(), 2); // not saved yet
    VERIFY_SQL(depts.save());
    Items after(*dm, notifier, run);
    ASSERT_TRUE(after.open());
    ASSERT_EQ(after.categories().size(), 1);
    // After the save only DRINKS is left. It keeps index 2, the number of its department button,
    // instead of being renumbered.
    EXPECT_EQ(after.categories().first().caption, "DRINKS");
    EXPECT_EQ(after.categories().first().index, 2);
}

// ---- the item page ----

TEST_P(QuickTouchTest, StoredRowsFillTheButtonsInOrderAndAreSavedAsOneToThirtySix)
{
    stockTheShop();
    db().exec("delete from QTSelect");
    // Rows are stored out of order and with gaps (5, 1, 2). The page must place them by QTIdx onto
    // buttons 1, 2 and 3.
    storeItemButton(1, 5, "COLA", "C1", 300);
    storeItemButton(1, 1, "BURGER", "B1", 100);
    storeItemButton(1, 2, "BURGUNDY PIE", "B2", 200);
    storeItemButton(2, 1, "COLA", "C1");
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    EXPECT_EQ(items.currentCategory(), 0);
    EXPECT_EQ(items.button(1).description, "BURGER");
    EXPECT_EQ(items.button(2).description, "BURGUNDY PIE");
    EXPECT_EQ(items.button(3).description, "COLA");
    EXPECT_EQ(items.button(3).face, 300);
    // Buttons past the stored rows compare equal to a default TouchButton.
    EXPECT_EQ(items.button(4), TouchButton{});
    EXPECT_TRUE(items.button(4).description.isEmpty());
    // Only the category's retail items are listed.
    EXPECT_EQ(items.items().recordCount(), 2);

    VERIFY_SQL(items.save());
    const QStringList stored = storedItemButtons(db(), 1);
    // Save writes all 36 buttons as QTIdx 1 to 36, closing the gap. Empty buttons are stored as
    // '---' with no code and the default colours.
    ASSERT_EQ(stored.size(), 36);
    EXPECT_EQ(stored.mid(0, 4), QStringList({"1 BURGER B1 100/0", "2 BURGUNDY PIE B2 200/0",
                                             "3 COLA C1 300/0", "4 ---  8544047/16777215"}));
    EXPECT_EQ(stored.last(), "36 ---  8544047/16777215");
    // Category 2's single row is not rewritten: save only touches the current category.
    EXPECT_EQ(storedItemButtons(db(), 2).size(), 1); // other categories untouched
}

TEST_P(QuickTouchTest, DropUpdateRenameAndClearOfItemButtons)
{
    stockTheShop();
    addItem("LONGCODE123", "LONG CODE ITEM", "FOOD");
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    ASSERT_TRUE(items.items().locate("StkDesc", "BURGUNDY PIE"));
    items.setFaceColour(255);
    items.setTextColour(0);
    // The drop takes the listed item, BURGUNDY PIE, with the editor colours 255 and 0.
    ASSERT_TRUE(items.dropItem(7));
    // The order of fields, as these checks use them, is caption, description, code, face colour,
    // text colour.
    EXPECT_EQ(items.button(7), (TouchButton{"BURGUNDY PIE", "BURGUNDY PIE", "B2", 255, 0}));
    EXPECT_EQ(items.selected(), 7);

    ASSERT_TRUE(items.items().locate("StkDesc", "BURGER"));
    items.select(7); // moves the list back to the button's item and the editors to its colours
    EXPECT_EQ(items.items().field("StkCode").asString(), "B2");
    ASSERT_TRUE(items.items().locate("StkDesc", "BURGER"));
    // Assigning replaces only the item behind button 7 with the listed BURGER. The rename below
    // changes the caption but leaves the description.
    ASSERT_TRUE(items.assignToSelected());
    EXPECT_EQ(items.button(7).code, "B1");
    items.renameSelected("BIG BURGER");
    EXPECT_EQ(items.button(7).caption, "BIG BURGER");
    EXPECT_EQ(items.button(7).description, "BURGER");

    // A code the button's row cannot hold is refused, the button stays.
    ASSERT_TRUE(items.items().locate("StkCode", "LONGCODE123"));
    // LONGCODE123 has 11 characters, one more than the code a button row holds. The drop is
    // refused with a message and button 7 keeps B1.
    EXPECT_FALSE(items.dropItem(7));
    EXPECT_EQ(notifier.last(), "Item codes of more than 10 characters cannot be placed on a button");
    EXPECT_EQ(items.button(7).code, "B1");

    items.clearSelected(); // the text colour stays
    EXPECT_EQ(items.button(7), (TouchButton{"---", "---", "", TouchButton::kDefaultFace, 0}));
}

// The category's items are read a page at a time: a button whose item lies
// beyond the items read still finds it in the list.
TEST_P(QuickTouchTest, AStoredButtonFindsItsItemBeyondTheItemsRead)
{
    stockTheShop();
    // A recursive select inserts F1 to F(kListPageRows + 50), all FOOD items with a retail price.
    // That is 50 more than one page of the list.
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkRetail) "
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                       "select 'F' || i, 'FOOD ITEM ' || i, 'FOOD', 1 from n"),
        {{"count", Dataset::kListPageRows + 50}}));
    db().exec("delete from QTSelect");
    const QString far = QStringLiteral("FOOD ITEM %1").arg(Dataset::kListPageRows + 20);
    // The stored button points at item kListPageRows + 20, which lies on the second page.
    storeItemButton(1, 1, far, QStringLiteral("F%1").arg(Dataset::kListPageRows + 20));
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    // Opening reads only the first page of the category's items.
    EXPECT_EQ(items.items().recordCount(), Dataset::kListPageRows);
    // Selecting the button reads on through the list until its item is found, rather than failing
    // at the end of what was read.
    VERIFY_SQL(items.select(1));
    EXPECT_EQ(items.items().field("StkDesc").asString(), far);
    EXPECT_EQ(items.items().recNo(), 2 + Dataset::kListPageRows + 20 - 1); // BURGER and BURGUNDY PIE first
}

TEST_P(QuickTouchTest, SearchStartsAtTheFourthCharacter)
{
    stockTheShop();
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    const struct {
        const char* text;
        int rows;
        bool like;
    } cases[] = {{"", 4, false},    {"B", 4, false},     {"BUR", 4, false},
                 {"BURG", 3, true}, {"burger", 2, true}, {"GER ", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VERIFY_SQL(items.search(c.text));
        EXPECT_EQ(items.items().recordCount(), c.rows);
        EXPECT_EQ(items.lastSearch().sql.contains("like"), c.like);
        EXPECT_EQ(items.lastSearch().params.value("search").toString(),
                  c.like ? "%" + QString(c.text) + "%" : "");
    }
}

TEST_P(QuickTouchTest, ChoosingACategorySavesTheOneLeftEvenWhenItIsTheSame)
{
    // The fixture stores BURGER on button 1 of FOOD with colours 255 and 0, as the stored strings
    // below show.
    stockWithBurgerStoredAt(3);
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    ASSERT_TRUE(items.items().locate("StkDesc", "BURGUNDY PIE"));
    ASSERT_TRUE(items.dropItem(2));
    // Choosing the category already shown still saves it and then reloads it from storage.
    items.chooseCategory(0); // the same category again
    EXPECT_EQ(items.currentCategory(), 0);
    EXPECT_EQ(items.button(2).code, "B2"); // reloaded from what was saved
    EXPECT_EQ(items.items().recordCount(), 2);
    EXPECT_EQ(storedItemButtons(db(), 1).mid(0, 2),
              QStringList({"1 BURGER B1 255/0", "2 BURGUNDY PIE B2 8544047/16777215"}));

    items.chooseCategory(1);
    EXPECT_EQ(items.currentCategory(), 1);
    EXPECT_TRUE(items.button(1).isEmpty());
    EXPECT_EQ(items.items().recordCount(), 1); // COLA
    // Neither the implicit save nor the reload shows a message.
    EXPECT_TRUE(notifier.messages.isEmpty());  // saves say nothing
}

TEST_P(QuickTouchTest, ResetAsksAndOnYesShowsTheStoredButtonsAgain)
{
    stockWithBurgerStoredAt(1);
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    items.select(1);
    items.clearSelected();
    for (bool yes : {false, true}) {
        // Each round gives the confirmation one answer. On No the cleared button stays empty; on
        // Yes the stored BURGER comes back.
        notifier.answers = {yes};
        items.reset();
        EXPECT_EQ(notifier.last(), "Are you sure you want to revert to the saved setup?");
        EXPECT_EQ(items.button(1).isEmpty(), !yes);
    }
}

TEST_P(QuickTouchTest, LeavingWithoutSaveDropsTheChangesOfBothPages)
{
    stockWithBurgerStoredAt(1);
    Depts depts(*dm, notifier, run);
    Items items(*dm, notifier, run);
    ASSERT_TRUE(depts.open());
    ASSERT_TRUE(items.open());
    depts.select(1);
    depts.clearSelected();
    depts.renamePage("LUNCH");
    items.select(1);
    items.clearSelected();
    // close discards unsaved edits on both pages, so reopening shows the stored captions, page
    // name and buttons again.
    depts.close();
    items.close();
    ASSERT_TRUE(depts.open());
    ASSERT_TRUE(items.open());
    EXPECT_EQ(depts.button(1).caption, "FOOD");
    EXPECT_EQ(depts.pageName(0), "FOOD");
    EXPECT_EQ(items.button(1).code, "B1");
    // The item page's clear never reached QTSelect, which still holds only the fixture's one row.
    EXPECT_EQ(count("select count(*) from QTSelect"), 1);
}

TEST_P(QuickTouchTest, AFailedItemSaveLeavesTheStoredButtonsWholeAndKeepsTheChanges)
{
    stockWithBurgerStoredAt(1);
    Items items(*dm, notifier, run);
    ASSERT_TRUE(items.open());
    ASSERT_TRUE(items.items().locate("StkDesc", "BURGUNDY PIE"));
    ASSERT_TRUE(items.dropItem(2));
    // Inserts of the row for button 20 fail. Buttons 1 to 19 are written before that row, so any
    // that stayed in storage would show.
    injectFailure(db(), "QTSelect", "insert", "new.QTIdx = 20");
    EXPECT_THROW(items.save(), DbError);
    // The stored rows are still exactly the one from before the save, so the partial write did not
    // survive. The page also keeps its unsaved drop.
    EXPECT_EQ(storedItemButtons(db(), 1), QStringList({"1 BURGER B1 255/0"}));
    EXPECT_EQ(items.button(2).code, "B2");
    // Nor does a switch of category leave the category it could not save.
    EXPECT_THROW(items.chooseCategory(1), DbError);
    EXPECT_EQ(items.currentCategory(), 0);
    EXPECT_EQ(items.button(2).code, "B2");
}

BRINVOLT_ENGINES(QuickTouchTest);

} // namespace
