/*
 * Tests the user maintenance logic and its page: the order in which save checks the form, PIN and
 * name uniqueness, the rule against deleting the last user, and fingerprint enrolment through a
 * scripted reader. The fixture adds Anna with PIN 1234 next to one user already in the database,
 * so two users exist. It then builds a UsersLogic with the reader and the folder "/srv/fp/" and
 * opens it, which loads the reader's data file from that folder. The page tests close that logic
 * first and build a UsersPage from their own RunValues, giving it a reader or none.
 */
#include "ui/Users.h"
#include "biometric/NoReader.h"
#include "biometric/ScriptedReader.h"
#include "support/TestDb.h"
#include "ui/FingerprintMessages.h"
#include "ui/kit/DataGrid.h"
#include "ui/RunValues.h"
#include "ui/UsersPage.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class UsersTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into Users (Pin, Name, UProfile) values ('1234', 'Anna', 'SUPERVISOR')");
        // The folder ends in a slash because the data file name is appended to it directly, giving
        // "/srv/fp/FPRDAT.DAT".
        logic = std::make_unique<UsersLogic>(*dm, notifier, reader, "/srv/fp/");
        logic->open();
    }
    int count() { return db().scalar("select count(*) from Users").toInt(); }
    ScriptedReader reader;
    std::unique_ptr<UsersLogic> logic;
};

// Each check in its order: a form that fails the first check only reaches it.
TEST_P(UsersTest, SaveChecksInTheirOrder)
{
    struct Case {
        UsersLogic::Form form; // pin, name, profile, confirm
        QString message;
        QString focus;
    };
    // Each case passes every earlier check and fails exactly one. For example, the second case has
    // a name but no PIN. A PIN already in use is reported before a PIN and confirmation that do
    // not match.
    const Case cases[] = {
        {{"", "", "", ""}, "User Name cannot be blank", "Name"},
        {{"", "Bob", "", ""}, "User PIN cannot be blank", "Pin"},
        {{"555", "Bob", "", ""}, "Confirmation PIN cannot be blank", "ConfirmPin"},
        {{"555", "Bob", "", "555"}, "Please select a Profile", "Profile"},
        // a PIN in use is refused although the names differ (and before the confirmation)
        {{"742", "Bob", "SUPERVISOR", "999"}, "User PIN already in use", "Pin"},
        {{"555", "Super", "SUPERVISOR", "999"}, "User NAME already in use", "Name"},
        {{"555", "Bob", "SUPERVISOR", "556"}, "PIN and confirmation PIN do not match", "ConfirmPin"},
    };
    // Add once; refused saves stay in Adding, so the same add serves every case.
    ASSERT_TRUE(logic->add());
    for (const Case& c : cases) {
        notifier.clear();
        // The streamed message tells which case failed.
        EXPECT_FALSE(logic->save(c.form)) << c.message.toStdString();
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.last(), c.message);
        EXPECT_TRUE(notifier.messages.last().stay);
        ASSERT_TRUE(logic->refusal()) << c.message.toStdString();
        EXPECT_EQ(logic->refusal()->message, c.message);
        EXPECT_EQ(logic->refusal()->field, c.focus) << c.message.toStdString();
        EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Adding);
    }
    // No refused save wrote a row.
    EXPECT_EQ(count(), 2);
    notifier.clear();
    // The form is braced in pin, name, profile, confirm order.
    ASSERT_TRUE(logic->save({"555", "Bob", "SUPERVISOR", "555"}));
    EXPECT_TRUE(notifier.messages.isEmpty());
    // A successful save leaves no refusal behind.
    EXPECT_FALSE(logic->refusal());
    EXPECT_EQ(db().scalar("select UProfile from Users where Pin = '555' and Name = 'Bob'").toString(),
              "SUPERVISOR");
    EXPECT_EQ(logic->mode(), kit::RecordEditor::Mode::Browse);
}

TEST_P(UsersTest, EditingKeepsItsOwnPinButNotAnothers)
{
    ASSERT_TRUE(logic->users().locate("Name", "Anna"));
    ASSERT_TRUE(logic->edit());
    UsersLogic::Form form = logic->current();
    EXPECT_EQ(form.pin, "1234");
    form.name = "Annie";
    // The confirmation is set to the current PIN so the save passes the match check.
    form.confirmPin = "1234";
    // Anna's own PIN 1234 is not counted as already in use.
    ASSERT_TRUE(logic->save(form)) << notifier.last().toStdString();
    EXPECT_EQ(db().scalar("select Name from Users where Pin = '1234'").toString(), "Annie");

    ASSERT_TRUE(logic->edit());
    // Another user's PIN is refused while editing as well.
    form.pin = form.confirmPin = "742";
    EXPECT_FALSE(logic->save(form));
    EXPECT_EQ(notifier.last(), "User PIN already in use");
}

TEST_P(UsersTest, LastUserCannotBeDeleted)
{
    ASSERT_TRUE(logic->users().locate("Name", "Anna"));
    notifier.answers = {true};
    // After the Yes, Anna is removed, and the count goes from 2 to 1.
    EXPECT_TRUE(logic->remove());
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_EQ(count(), 1);
    notifier.clear();
    // With one user left, removal is refused with a warning.
    EXPECT_FALSE(logic->remove());
    EXPECT_EQ(notifier.last(), "Deleting the last User will disable the system");
    EXPECT_EQ(count(), 1);
}

TEST_P(UsersTest, FingerEnrolsTheUserNumberAndReportsStatus)
{
    // open() already loaded the data file from the folder given to the constructor.
    EXPECT_EQ(reader.loadedFiles, QStringList({"/srv/fp/FPRDAT.DAT"}));
    // Plugging in the reader starts verification.
    reader.plugIn();
    EXPECT_TRUE(reader.verifying);

    // This user has no profile and a long name, so the test can check that the full name reaches
    // the enrolment.
    db().exec("insert into Users (Pin, Name) values ('9', 'Maximilian Longnamed')");
    // Refresh so the dataset holds the row inserted directly.
    logic->users().refresh();
    ASSERT_TRUE(logic->users().locate("Pin", "9"));
    // UId is given by the database, so it is read back before enrolling.
    const int uid = logic->users().field("UId").asInt();
    logic->enrolFinger();
    ASSERT_EQ(reader.enrolments.size(), 1);
    EXPECT_EQ(reader.enrolments[0].userId, uid);
    EXPECT_EQ(reader.enrolments[0].userName, "Maximilian Longnamed");
    EXPECT_TRUE(reader.enrolments[0].message.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());

    // Each of these statuses shows its enrolment message and keeps it on screen; -6 below shows
    // nothing.
    for (int status : {-19, -14, -4, -3, 12}) {
        reader.status(status);
        EXPECT_EQ(notifier.last(), FingerprintMessages::enrolment(status));
        EXPECT_TRUE(notifier.messages.last().stay);
    }
    notifier.clear();
    reader.status(-6);
    EXPECT_TRUE(notifier.messages.isEmpty());

    // close() stops verification and clears the status callback.
    logic->close();
    EXPECT_FALSE(reader.verifying);
    EXPECT_FALSE(static_cast<bool>(reader.onStatus));
}

TEST_P(UsersTest, ReaderThatCannotLoad)
{
    ScriptedReader broken;
    // A non-zero loadResult makes the load fail.
    broken.loadResult = -12;
    // With an empty folder, only the bare file name is loaded.
    UsersLogic page(*dm, notifier, broken, "");
    page.open();
    EXPECT_EQ(notifier.last(), "Authentication Error\rNo FP driver or reader\rPlease call support");
    EXPECT_EQ(broken.loadedFiles, QStringList({"FPRDAT.DAT"}));

    // loaded before (by the login) is no failure
    notifier.clear();
    ScriptedReader loaded;
    // A reader already marked loaded raises no error on open.
    loaded.loaded = true;
    UsersLogic again(*dm, notifier, loaded, "");
    again.open();
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// The page may be built before start-up reads the folder: it takes the folder when it opens.
TEST_P(UsersTest, PageEnrolsIntoTheFolderKnownWhenItOpens)
{
    // Close the fixture's logic so that only the page works on the data.
    logic->close();
    RunValues run;
    PageContext ctx{*dm, notifier, run};
    UsersPage page(ctx);
    ScriptedReader pageReader;
    page.setFingerprintReader(pageReader);
    // The folder is set after the page is built but before enter(), which is when the page reads
    // it.
    run.fingerprintFolder = "/srv/shared/fp/";
    page.enter();
    EXPECT_EQ(pageReader.loadedFiles, QStringList({"/srv/shared/fp/FPRDAT.DAT"}));
    page.findChild<QPushButton*>("Finger")->click();
    ASSERT_EQ(pageReader.enrolments.size(), 1);
}

TEST_P(UsersTest, PageMasksPinsAndFingerReportsNoReader)
{
    logic->close();
    RunValues run;
    // Grant add, edit and delete rights so Add is enabled.
    run.rights[RunValues::kRAdd] = run.rights[RunValues::kREdit] = run.rights[RunValues::kRDel] = true;
    PageContext ctx{*dm, notifier, run};
    UsersPage page(ctx); // without a reader set: no reader
    page.enter();
    // Having no reader raises no error when the page is entered.
    EXPECT_TRUE(notifier.messages.isEmpty());
    auto* grid = page.findChild<kit::DataGrid*>("grdUsers");
    ASSERT_NE(grid, nullptr);
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Two rows: Anna and the user already in the database.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const QString pin = grid->model()->index(r, 0).data().toString();
        EXPECT_FALSE(pin.isEmpty());
        // The PIN column shows each PIN only as a run of asterisks of the same length.
        EXPECT_EQ(pin, QString(pin.size(), u'*'));
    }
    EXPECT_EQ(page.findChild<QLineEdit*>("Pin")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page.findChild<QLineEdit*>("ConfirmPin")->echoMode(), QLineEdit::Password);
    // PINs are limited to 10 characters.
    EXPECT_EQ(page.findChild<QLineEdit*>("Pin")->maxLength(), 10);
    EXPECT_FALSE(page.findChild<QGroupBox*>("UserInfo")->isEnabled());

    QTest::mouseClick(page.findChild<QPushButton*>("Finger"), Qt::LeftButton);
    // With no reader, Finger shows the same message as enrolment status -19.
    EXPECT_EQ(notifier.last(), FingerprintMessages::enrolment(-19));

    // a refused save focuses the field
    page.show();
    // hasFocus below holds only in an active window.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::mouseClick(page.findChild<QPushButton*>("Add"), Qt::LeftButton);
    EXPECT_TRUE(page.findChild<QGroupBox*>("UserInfo")->isEnabled());
    QTest::keyClicks(page.findChild<QLineEdit*>("Name"), "Bob");
    QTest::keyClicks(page.findChild<QLineEdit*>("Pin"), "555");
    QTest::mouseClick(page.findChild<QPushButton*>("Save"), Qt::LeftButton);
    EXPECT_EQ(notifier.last(), "Confirmation PIN cannot be blank");
    EXPECT_TRUE(page.findChild<QLineEdit*>("ConfirmPin")->hasFocus());
    QTest::keyClicks(page.findChild<QLineEdit*>("ConfirmPin"), "555");
    // Choosing by text needs SUPERVISOR to be among the combo's items.
    page.findChild<QComboBox*>("Profile")->setCurrentText("SUPERVISOR");
    QTest::mouseClick(page.findChild<QPushButton*>("Save"), Qt::LeftButton);
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(page.findChild<QGroupBox*>("UserInfo")->isEnabled());
    // After a save the confirmation field is emptied.
    EXPECT_TRUE(page.findChild<QLineEdit*>("ConfirmPin")->text().isEmpty());
    page.leave();
}

BRINVOLT_ENGINES(UsersTest);

} // namespace
