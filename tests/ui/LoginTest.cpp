/*
 * Tests PIN and fingerprint login through LoginLogic, and the TLoginFP dialog and runLogin that
 * drive it. LoginLogic collects up to ten digits, and enter() looks up the user and the user's
 * profile. On success it copies the name and 17 rights into RunValues; on failure it clears the
 * PIN. Either way it reports exactly one message. The dialog feeds pad buttons, keyboard keys and
 * reader events into the logic, and its picture follows the reader's state. SetUp adds a MANAGER
 * profile with alternate rights, a CASHIER profile without back-office login, and three users, one
 * of whose profile has no row. A "Super" user with PIN 742 is expected in the database alongside
 * them.
 */
#include "ui/Login.h"
#include "biometric/NoReader.h"
#include "biometric/ScriptedReader.h"
#include "support/TestDb.h"
#include "ui/FingerprintMessages.h"
#include "ui/LoginDialog.h"
#include "ui/RunValues.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The order of this list is the index order of run.rights; CopiesTheSeventeenRights depends on it.
const QStringList kRightNames = {"Menu",   "LockTill", "PrOn", "Drawer",    "Lookup", "Reprint",
                                 "Tender", "Void",     "xPLU", "PriceOver", "Disc",   "CnclTran",
                                 "RAdd",   "REdit",    "RDel", "RPrnt",     "RSys"};

class LoginTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Stops before inserting if the base setup was skipped or failed, so no statements run
        // without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // MANAGER: back-office login and every other right of the 17 on.
        QString cols = "Name, RLogin", vals = ":name, 1";
        // Stepping by two sets indices 0, 2, …, 16. That turns on nine rights: Menu, PrOn, Lookup,
        // Tender, xPLU, Disc, RAdd, RDel and RSys.
        for (int i = 0; i < kRightNames.size(); i += 2) {
            cols += ", " + kRightNames[i];
            vals += ", 1";
        }
        // Column names come from the constant list and are joined into the SQL text. Only the
        // profile name is a bound parameter.
        db().exec("insert into UserProfile (" + cols + ") values (" + vals + ")", {{"name", "MANAGER"}});
        // RLogin is 0 here, so a CASHIER user gets "You are not authorised for BackOffice access".
        db().exec("insert into UserProfile (Name, RLogin, Menu) values ('CASHIER', 0, 1)");
        addUser("1234567890", "Long", "MANAGER");
        addUser("1111", "Cash", "CASHIER");
        // There is no "NOPE" row in UserProfile, so this user's login fails with "User profile not
        // found".
        addUser("2222", "Ghost", "NOPE");
    }
    int addUser(const QString& pin, const QString& name, const QString& profile)
    {
        db().exec("insert into Users (Pin, Name, UProfile, Cashup) values (:p, :n, :u, 0)",
                  {{"p", pin}, {"n", name}, {"u", profile}});
        // Returns the UId the database assigned, looked up by name, so names in this fixture must
        // be unique.
        return db().scalar("select UId from Users where Name = :n", {{"n", name}}).toInt();
    }
    void type(LoginLogic& login, const QString& digits)
    {
        for (QChar c : digits)
            login.addDigit(c);
    }
    RunValues run;
};

TEST_P(LoginTest, PinRulesAndMessages)
{
    struct Case {
        QString typed;
        bool loggedIn;
        QString message;
    };
    const Case cases[] = {
        {"742", true, "Super logged in successfully"},
        {"1234567890", true, "Long logged in successfully"},
        {"12345678901", true, "Long logged in successfully"}, // the eleventh digit is ignored
        {"74", false, "Invalid User PIN entered"},
        {"0742", false, "Invalid User PIN entered"}, // the whole text, exactly
        {"2222", false, "Log in not allowed.\r\rUser profile not found"},
        {"1111", false, "You are not authorised for BackOffice access"},
    };
    for (const Case& c : cases) {
        // A fresh notifier state and a fresh RunValues for each case keep one case's success from
        // affecting the next.
        notifier.clear();
        RunValues fresh;
        LoginLogic login(*dm, notifier, fresh);
        type(login, c.typed);
        EXPECT_LE(login.pin().size(), 10);
        // The display shows one asterisk per digit held. For example, "12345678901" is cut to ten
        // digits, which gives ten asterisks.
        EXPECT_EQ(login.display(), QString(login.pin().size(), u'*'));
        EXPECT_EQ(login.enter(), c.loggedIn) << c.typed.toStdString();
        ASSERT_EQ(notifier.messages.size(), 1) << c.typed.toStdString();
        EXPECT_EQ(notifier.last(), c.message);
        EXPECT_FALSE(notifier.messages.last().stay);
        EXPECT_EQ(notifier.messages.last().kind, c.loggedIn ? NotifyKind::Information : NotifyKind::Error);
        // A failed login empties both the PIN and the display and leaves no user name set.
        if (!c.loggedIn) {
            EXPECT_TRUE(login.pin().isEmpty());
            EXPECT_TRUE(login.display().isEmpty());
            EXPECT_TRUE(fresh.userName.isEmpty());
        }
        // Both queries are closed again after every attempt, whether it succeeded or failed.
        EXPECT_FALSE(dm->qUsers.isOpen());
        EXPECT_FALSE(dm->qUserProfile.isOpen());
    }
}

TEST_P(LoginTest, KeysEditThePinAndEmptyEnterDoesNothing)
{
    LoginLogic login(*dm, notifier, run);
    // With no digits, enter() returns false and raises no message at all.
    EXPECT_FALSE(login.enter());
    EXPECT_TRUE(notifier.messages.isEmpty());
    // addDigit drops the non-digit 'x', so the PIN is "742".
    type(login, "7x42");
    EXPECT_EQ(login.pin(), "742");
    login.backspace();
    EXPECT_EQ(login.pin(), "74");
    EXPECT_EQ(login.display(), "**");
    login.clear();
    EXPECT_EQ(login.display(), "");
    login.setAllowPin(false);
    EXPECT_FALSE(login.addDigit(u'7'));
    EXPECT_EQ(login.pin(), "");
}

TEST_P(LoginTest, CopiesTheSeventeenRights)
{
    LoginLogic login(*dm, notifier, run);
    type(login, "1234567890");
    ASSERT_TRUE(login.enter());
    EXPECT_EQ(run.userName, "Long");
    // Even indices are on. For example, index 12 (RAdd) is on and index 13 (REdit) is off, which
    // matches canAdd and canEdit below.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(run.rights[i], i % 2 == 0) << kRightNames[i].toStdString();
    EXPECT_TRUE(run.canAdd());    // RAdd, 13th
    EXPECT_FALSE(run.canEdit());  // REdit, 14th
    EXPECT_TRUE(run.canDelete()); // RDel
    EXPECT_FALSE(run.canPrint()); // RPrnt
}

// A finger logs in the user it was enrolled for (Users.UId), never a user
// whose PIN happens to equal that number.
TEST_P(LoginTest, FingerprintMatchLogsInByUserNumber)
{
    const int longId = db().scalar("select UId from Users where Name = 'Long'").toInt();
    // PinTwin's PIN equals Long's UId. Logging in Long therefore shows that fingerprintLogin looks
    // the user up by UId, not by PIN.
    addUser(QString::number(longId), "PinTwin", "SUPERVISOR");
    LoginLogic login(*dm, notifier, run);
    ASSERT_TRUE(login.fingerprintLogin(longId));
    EXPECT_EQ(run.userName, "Long");

    notifier.clear();
    RunValues other;
    LoginLogic again(*dm, notifier, other);
    // An unknown UId fails with the reader message for status -3 and sets no user.
    EXPECT_FALSE(again.fingerprintLogin(99999));
    EXPECT_EQ(notifier.last(), FingerprintMessages::login(-3));
    EXPECT_TRUE(other.userName.isEmpty());

    // the profile checks apply to a finger as to a PIN
    notifier.clear();
    const int cashId = db().scalar("select UId from Users where Name = 'Cash'").toInt();
    EXPECT_FALSE(again.fingerprintLogin(cashId));
    EXPECT_EQ(notifier.last(), "You are not authorised for BackOffice access");
}

TEST(FingerprintMessagesTest, StatusTable)
{
    EXPECT_EQ(FingerprintMessages::login(-19), "Authentication Error\rFingerprint reader not detected.\r"
                                               "Fingerprint recognition disabled\r");
    EXPECT_EQ(FingerprintMessages::login(-4),
              "Authentication Error\rThis fingerprint exists for another user\r");
    EXPECT_EQ(FingerprintMessages::login(-3), "Authentication Error\rInvalid or Un-enrolled User\r");
    EXPECT_EQ(FingerprintMessages::login(-6), "");
    EXPECT_EQ(FingerprintMessages::login(-22),
              "Authentication Error\rUnknown error #-22\rPlease call support\r");
    EXPECT_EQ(FingerprintMessages::enrolment(-14), "Authentication Error\rEnrolment cancelled by user");
    EXPECT_EQ(FingerprintMessages::enrolment(-19),
              "Authentication Error\rFingerprint reader not detected.\rFingerprint recognition disabled");
    EXPECT_EQ(FingerprintMessages::enrolment(7),
              "Authentication Error\rUnknown error #7\rPlease call support");
}

// The dialog, offscreen.
class LoginDialogTest : public LoginTest {
protected:
    // Finds a dialog button by object name; returns nullptr if there is none.
    QPushButton* button(TLoginFP& d, const char* name) { return d.findChild<QPushButton*>(name); }
};

TEST_P(LoginDialogTest, PadAndKeysDisabledWhenPinEntryIsNotAllowed)
{
    LoginLogic login(*dm, notifier, run);
    login.setAllowPin(false);
    NoReader reader;
    TLoginFP dialog(login, notifier, reader, "FPRDAT.DAT");
    dialog.show();
    ASSERT_EQ(dialog.padButtons().size(), 12);
    for (QPushButton* b : dialog.padButtons())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(button(dialog, "Exit")->isEnabled());
    QTest::keyClicks(&dialog, "742");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(login.pin(), "");
    EXPECT_EQ(dialog.displayText(), "");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::NoReader);
}

TEST_P(LoginDialogTest, PadAndKeyboardLogIn)
{
    LoginLogic login(*dm, notifier, run);
    NoReader reader;
    TLoginFP dialog(login, notifier, reader, "FPRDAT.DAT");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "USER LOGIN");
    for (QPushButton* b : dialog.padButtons())
        EXPECT_TRUE(b->isEnabled());
    QTest::mouseClick(button(dialog, "btn9"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "Clear"), Qt::LeftButton);
    EXPECT_EQ(dialog.displayText(), "");
    QTest::keyClicks(&dialog, "7428");
    QTest::keyClick(&dialog, Qt::Key_Backspace);
    EXPECT_EQ(dialog.displayText(), "***");
    QTest::keyClick(&dialog, Qt::Key_Escape); // not a way out
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(run.userName, "Super");
}

TEST_P(LoginDialogTest, FingerprintPanelFollowsTheReader)
{
    LoginLogic login(*dm, notifier, run);
    ScriptedReader reader;
    TLoginFP dialog(login, notifier, reader, "FPRDAT.DAT");
    dialog.show();
    // Showing the dialog loads the template file named in its constructor into the reader.
    EXPECT_EQ(reader.loadedFiles, QStringList({"FPRDAT.DAT"}));
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::NoReader);
    // Status -19 while no reader is present is not reported.
    reader.status(-19); // no reader noted: nothing shown
    EXPECT_TRUE(notifier.messages.isEmpty());

    reader.plugIn();
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::Ready);
    EXPECT_TRUE(reader.verifying);
    reader.touch();
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::Finger);
    reader.lift();
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::Ready);
    reader.touch();
    reader.status(-3, "Verification unsuccessful");
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::Ready);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.last(), "Authentication Error\rInvalid or Un-enrolled User\r");
    EXPECT_TRUE(notifier.messages.last().stay);
    reader.status(-6);
    EXPECT_EQ(notifier.messages.size(), 1);
    reader.unplug();
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::NoReader);

    reader.plugIn();
    const int superId = db().scalar("select UId from Users where Name = 'Super'").toInt();
    reader.match(superId);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(run.userName, "Super");
}

TEST_P(LoginDialogTest, RunLoginExitAndSuccess)
{
    ScriptedReader reader;
    reader.connected = true;
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>("Exit"), Qt::LeftButton);
    });
    EXPECT_FALSE(runLogin(*dm, notifier, run, reader));
    EXPECT_FALSE(reader.verifying);
    EXPECT_FALSE(static_cast<bool>(reader.onVerify));

    run.fingerprintFolder = "/srv/fp/";
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, "742");
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_TRUE(runLogin(*dm, notifier, run, reader));
    EXPECT_EQ(run.userName, "Super");
    EXPECT_EQ(reader.loadedFiles.first(), "FPRDAT.DAT");
    // The reader is stopped at least once per run.
    EXPECT_GE(reader.stops, 2);
}

// A new database: only the default user, whose PIN the login says until
// someone changes it or adds another user.
class FirstStartTest : public EngineTest {};

TEST_P(FirstStartTest, TheDefaultPinIsShownOnlyWhileTheDefaultUserIsAlone)
{
    struct Case {
        const char* change;
        const char* sql;
        bool shown;
    };
    const Case cases[] = {
        {"a new database", "", true},
        {"the PIN changed", "update Users set Pin = '1234'", false},
        {"the name changed", "update Users set Name = 'Boss'", false},
        {"the profile changed", "update Users set UProfile = 'MANAGER'", false},
        {"another user",
         "insert into Users (Pin, Name, UProfile, Cashup) values ('55', 'Ann', 'SUPERVISOR', 0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        VERIFY_SQL(db().exec("delete from Users"));
        VERIFY_SQL(db().exec("insert into Users (Pin, Name, UProfile, Cashup) values ('742', 'Super', "
                             "'SUPERVISOR', 0)"));
        // An empty statement means the new database is left unchanged.
        if (*c.sql)
            VERIFY_SQL(db().exec(c.sql));
        RunValues run;
        LoginLogic login(*dm, notifier, run);
        EXPECT_EQ(login.firstStartHint(), c.shown ? LoginLogic::kFirstStartHint : QString());
    }
    EXPECT_EQ(LoginLogic::kFirstStartHint,
              QString::fromUtf8("First start: the supervisor PIN is 742 — change it under Users"));
}

TEST_P(FirstStartTest, TheDialogShowsTheHintUntilAnotherUserExists)
{
    RunValues run;
    LoginLogic login(*dm, notifier, run);
    NoReader reader;
    {
        TLoginFP dialog(login, notifier, reader, "FPRDAT.DAT");
        dialog.show();
        // A child label only reports isVisible() once its window is shown, so the test waits for
        // the window to be exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.firstStartHint()->isVisible());
        EXPECT_EQ(dialog.firstStartHint()->text(), LoginLogic::kFirstStartHint);
    }
    VERIFY_SQL(
        db().exec("insert into Users (Pin, Name, UProfile, Cashup) values ('55', 'Ann', 'SUPERVISOR', 0)"));
    TLoginFP dialog(login, notifier, reader, "FPRDAT.DAT");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.firstStartHint()->isVisible());
}

BRINVOLT_ENGINES(LoginTest);
BRINVOLT_ENGINES(LoginDialogTest);
BRINVOLT_ENGINES(FirstStartTest);

} // namespace
