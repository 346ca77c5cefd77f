/*
 * Tests the user-profile maintenance logic and its page against a test database. The fixture adds
 * a WAITER profile and a user Wendy who belongs to it, next to a SUPERVISOR profile the database
 * already holds, so two profiles exist. It then opens a UserProfileLogic that the tests drive
 * through locate, add, edit, save, remove and cancel. The notifier records every message and hands
 * out scripted Yes/No answers in order. The page test builds a UserProfilePage over the same data
 * module, so moving the logic's dataset shows in the page's widgets.
 */
#include "ui/UserProfile.h"
#include "support/TestDb.h"
#include "ui/kit/DataGrid.h"
#include "ui/RunValues.h"
#include "ui/UserProfilePage.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class UserProfileTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Stop when the engine is skipped or base setup failed, so the inserts never run without a
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // RLogin and Super are both 0, so the rule that guards the last super user does not cover
        // this profile.
        db().exec("insert into UserProfile (Name, RLogin, Super) values ('WAITER', 0, 0)");
        // Wendy's UProfile names WAITER, so tests can check that removing or renaming the profile
        // leaves this column unchanged.
        db().exec("insert into Users (Pin, Name, UProfile) values ('55', 'Wendy', 'WAITER')");
        // The logic is built after the inserts, so open() loads both profiles.
        logic = std::make_unique<UserProfileLogic>(*dm, notifier);
        logic->open();
    }
    // Counts rows in the database itself, not through the logic's dataset, so an assertion sees
    // only what was written.
    int profiles() { return db().scalar("select count(*) from UserProfile").toInt(); }
    std::unique_ptr<UserProfileLogic> logic;
};

TEST_P(UserProfileTest, LastSupervisorCannotBeDeleted)
{
    // SUPERVISOR is the only profile with Super set, so removal is refused with one staying
    // warning and no confirmation question.
    ASSERT_TRUE(logic->profiles().locate("Name", "SUPERVISOR"));
    EXPECT_FALSE(logic->remove());
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.last(), "Cannot delete a Super user");
    EXPECT_TRUE(notifier.messages.last().stay);
    EXPECT_EQ(profiles(), 2);

    // another profile goes while the supervisor profile remains, after a Yes
    notifier.clear();
    ASSERT_TRUE(logic->profiles().locate("Name", "WAITER"));
    // Each confirmation question uses up the next answer; false answers No to the delete question,
    // and the row stays.
    notifier.answers = {false};
    EXPECT_FALSE(logic->remove());
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_EQ(profiles(), 2);
    notifier.answers = {true};
    EXPECT_TRUE(logic->remove());
    EXPECT_EQ(profiles(), 1);
    // its users keep their profile name
    EXPECT_EQ(db().scalar("select UProfile from Users where Name = 'Wendy'").toString(), "WAITER");

    // a second supervisor with back-office login lets the first go
    db().exec("insert into UserProfile (Name, RLogin, Super) values ('BOSS', 1, 1)");
    // Reopen so the dataset sees BOSS, which was inserted straight into the database.
    logic->open();
    // BOSS has both RLogin and Super, so a supervisor remains and this removal is asked about and,
    // after a Yes, allowed.
    ASSERT_TRUE(logic->profiles().locate("Name", "SUPERVISOR"));
    notifier.answers = {true};
    EXPECT_TRUE(logic->remove());
    EXPECT_EQ(db().scalar("select Name from UserProfile").toString(), "BOSS");
}

TEST_P(UserProfileTest, SupervisorWithoutBackOfficeLoginDoesNotCount)
{
    // TILLBOSS has Super set but not RLogin, so it is not counted as a remaining supervisor.
    db().exec("insert into UserProfile (Name, RLogin, Super) values ('TILLBOSS', 0, 1)");
    logic->open();
    ASSERT_TRUE(logic->profiles().locate("Name", "SUPERVISOR"));
    EXPECT_FALSE(logic->remove());
    EXPECT_EQ(notifier.last(), "Cannot delete a Super user");
}

TEST_P(UserProfileTest, SaveChecksNameAndWritesBillReTenderTwice)
{
    ASSERT_TRUE(logic->add());
    // A second add while a row is still being added is refused.
    EXPECT_FALSE(logic->add()); // only while nothing is changed
    UserProfileLogic::Form form;
    // A name of only spaces counts as blank.
    form.name = "  ";
    EXPECT_FALSE(logic->save(form));
    EXPECT_EQ(notifier.last(), "Profile Name cannot be blank");
    // The refusal names the field the page should focus.
    ASSERT_TRUE(logic->refusal());
    EXPECT_EQ(logic->refusal()->field, "Name");
    EXPECT_TRUE(notifier.messages.last().stay);
    // A refused save stays in Adding so the user can correct the form.
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Adding);

    form.name = "WAITER";
    EXPECT_FALSE(logic->save(form));
    EXPECT_EQ(notifier.last(), "PROFILE NAME already in use");
    EXPECT_TRUE(notifier.messages.last().stay);
    EXPECT_EQ(logic->refusal()->field, "Name");
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Adding);

    form.name = "BAR";
    // checked maps checkbox names to their state; names left out are saved as 0, as Super and Menu
    // show below.
    form.checked = {{"Tender", true}, {"RLogin", true}, {"VoidTbl", true}};
    ASSERT_TRUE(logic->save(form));
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Browse);
    auto row = db().select(
        "select ReTender, Tender, RLogin, VoidTbl, Super, Menu from UserProfile where Name = 'BAR'");
    ASSERT_TRUE(row.next());
    // Columns 0 to 3 are ReTender, Tender, RLogin and VoidTbl; the single Tender box sets both
    // ReTender and Tender.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(row.value(c).toInt(), 1) << c;
    EXPECT_EQ(row.value(4).toInt(), 0);
    EXPECT_EQ(row.value(5).toInt(), 0);
    EXPECT_TRUE(logic->current().checked.value("Tender"));

    // editing keeps its own name; a rename does not touch the users
    ASSERT_TRUE(logic->profiles().locate("Name", "WAITER"));
    ASSERT_TRUE(logic->edit());
    form = logic->current();
    // Saving WAITER unchanged passes, so the name check does not count the record's own row.
    EXPECT_TRUE(logic->save(form));
    ASSERT_TRUE(logic->edit());
    form.name = "SERVER";
    EXPECT_TRUE(logic->save(form));
    EXPECT_EQ(db().scalar("select UProfile from Users where Name = 'Wendy'").toString(), "WAITER");
}

TEST_P(UserProfileTest, CancelAsksFirst)
{
    ASSERT_TRUE(logic->edit());
    // The first answer, No, keeps Editing; the second, Yes, cancels.
    notifier.answers = {false, true};
    EXPECT_FALSE(logic->cancel());
    EXPECT_EQ(notifier.last(), "Are you sure you want to cancel updates?");
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Editing);
    EXPECT_TRUE(logic->cancel());
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Browse);
    EXPECT_FALSE(logic->profiles().isEditing());
}

TEST_P(UserProfileTest, PageGroupsAndRights)
{
    RunValues run;
    PageContext ctx{*dm, notifier, run};
    {
        // Scoped, so this page is destroyed before the one with rights is built.
        UserProfilePage page(ctx);
        page.enter();
        EXPECT_FALSE(page.findChild<QPushButton*>("Add")->isEnabled()); // no rights
        EXPECT_FALSE(page.findChild<QPushButton*>("Edit")->isEnabled());
        EXPECT_FALSE(page.findChild<QPushButton*>("Delete")->isEnabled());
    }
    // Grant add, edit and delete rights so the buttons can be enabled.
    run.rights[RunValues::kRAdd] = run.rights[RunValues::kREdit] = run.rights[RunValues::kRDel] = true;
    UserProfilePage page(ctx);
    page.enter();
    // The tester checks the grid model for consistency and reports any fault as a warning instead
    // of failing the test.
    QAbstractItemModelTester tester(page.findChild<kit::DataGrid*>("grdProfiles")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    QStringList groups;
    for (auto* g : page.findChildren<QGroupBox*>())
        groups << g->title();
    EXPECT_EQ(groups, QStringList({"POS ACCESS", "BACK OFFICE ACCESS", "TABLE FUNCTION ACCESS"}));
    auto* retender = page.findChild<QCheckBox*>("Tender");
    ASSERT_NE(retender, nullptr);
    EXPECT_EQ(retender->text(), "Bill Re-Tender");
    // In Browse the access groups and Save stay disabled.
    EXPECT_FALSE(page.findChild<QGroupBox*>("POS ACCESS")->isEnabled());
    EXPECT_FALSE(page.findChild<QPushButton*>("Save")->isEnabled());

    // moving in the list shows the row
    auto* list = page.findChild<kit::DataGrid*>("grdProfiles");
    // The page shows this row although the locate went through the logic, so both work on the same
    // dataset.
    ASSERT_TRUE(logic->profiles().locate("Name", "SUPERVISOR"));
    EXPECT_EQ(page.findChild<QLineEdit*>("Name")->text(), "SUPERVISOR");
    EXPECT_TRUE(page.findChild<QCheckBox*>("Super")->isChecked());
    // Selects grid row 1 when recNo() is 0, else row 0; the test expects this to be the other of
    // the two profiles, WAITER.
    list->setCurrentIndex(list->model()->index(logic->profiles().recNo() == 0 ? 1 : 0, 0));
    EXPECT_EQ(page.findChild<QLineEdit*>("Name")->text(), "WAITER");
    EXPECT_FALSE(page.findChild<QCheckBox*>("Super")->isChecked());

    // Clicks and the focus checks below need the page shown and active.
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::mouseClick(page.findChild<QPushButton*>("Add"), Qt::LeftButton);
    EXPECT_TRUE(page.findChild<QGroupBox*>("POS ACCESS")->isEnabled());
    EXPECT_EQ(page.findChild<QLineEdit*>("Name")->text(), "");
    EXPECT_TRUE(page.findChild<QPushButton*>("Save")->isEnabled());
    EXPECT_FALSE(page.findChild<QPushButton*>("Add")->isEnabled());
    // a refused save puts the cursor back into the name
    QTest::mouseClick(page.findChild<QCheckBox*>("Tender"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<QPushButton*>("Save"), Qt::LeftButton);
    EXPECT_EQ(notifier.texts(), QStringList({"Profile Name cannot be blank"}));
    EXPECT_TRUE(page.findChild<QLineEdit*>("Name")->hasFocus());
    EXPECT_TRUE(page.findChild<QCheckBox*>("Tender")->isChecked());
    notifier.clear();
    // keyClicks types into the Name field that Add left empty.
    QTest::keyClicks(page.findChild<QLineEdit*>("Name"), "KITCHEN");
    QTest::mouseClick(page.findChild<QPushButton*>("Save"), Qt::LeftButton);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_FALSE(page.findChild<QGroupBox*>("POS ACCESS")->isEnabled());
    // The ticked Bill Re-Tender box is stored as ReTender 1.
    EXPECT_EQ(db().scalar("select ReTender from UserProfile where Name = 'KITCHEN'").toInt(), 1);

    // The spy must exist before the click to count the signal.
    QSignalSpy exits(&page, &Page::exitRequested);
    QTest::mouseClick(page.findChild<QPushButton*>("Exit"), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    // Exit also closes the data module's profile dataset.
    EXPECT_FALSE(dm->qUserProfile.isOpen());
}

BRINVOLT_ENGINES(UserProfileTest);

} // namespace
