/*
 * Tests the fingerprint component through both of its entry points, with a scripted device
 * standing in for a reader. The database tests enrol a finger on the users page and then drive the
 * login dialog with scripted scans. The entry-point tests call FPReaderStart with operation
 * numbers and read each answer from the record returned by FPRIntf(). Any enrolment is answered by
 * the showEnrolment callback, which scans the finger named in `finger`. Each entry-point test sets
 * both record callbacks before it runs and clears them after.
 */
#include "biometric/EnrolmentLogic.h"
#include "biometric/FPReader.h"
#include "biometric/FPRIntf.h"
#include "biometric/FprintReader.h"
#include "biometric/FpTrace.h"
#include "biometric/ScriptedDevice.h"
#include "support/TestDb.h"
#include "ui/FingerprintMessages.h"
#include "ui/LoginDialog.h"
#include "ui/RunValues.h"
#include "ui/Users.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The component as the program wires it (entry point and reader interface)
// over a scripted reader; an enrolment scans the finger in `finger`.
class FingerprintComponent {
public:
    FingerprintComponent()
    {
        // Keeps the trace file inside this fixture's temporary folder, so each test has its own
        // trace, removed with the folder.
        FpTrace::setFolder(dir.path());
        component.setMonitorInterval(100);
        component.showEnrolment = [this](EnrolmentLogic& dialog) {
            dialog.shown();
            // The loop runs stages + 1 times with the same finger; with stages = 3 that is four
            // scans.
            for (int i = 0; i <= device.stages; ++i)
                device.scan(finger);
            // Either button closes the dialog, so the enrolment always ends; the lambda returns
            // whether the dialog ended accepted.
            if (dialog.doneVisible())
                dialog.doneClick();
            else
                dialog.cancelClick();
            return dialog.accepted();
        };
    }
    // This is the data file that the login dialog and the entry-point tests are given.
    QString dataFile() const { return dir.path() + "/FPRDAT.DAT"; }

    QTemporaryDir dir;
    ScriptedDevice device;
    // Members are built in declaration order, and the component takes the device while the reader
    // takes the component, so moving these lines would pass references to unbuilt objects.
    FPReader component{device};
    FprintReader reader{component};
    QString finger;
};

class FingerprintLoginTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // If the engine base skipped or failed, nothing may be inserted into the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The profile is inserted before the user that names it in UProfile.
        VERIFY_SQL(db().exec("insert into UserProfile (Name, RLogin) values ('MANAGER', 1)"));
        VERIFY_SQL(db().exec(
            "insert into Users (Pin, Name, UProfile, Cashup) values ('5555', 'Anna', 'MANAGER', 0)"));
        // The id is whatever the database assigned; it is used to check the store after enrolment.
        annaId = db().scalar("select UId from Users where Name = 'Anna'").toInt();
    }
    int annaId = 0;
    FingerprintComponent fp;
};

// Enrolled on the users page, logged in by the same finger at the login.
TEST_P(FingerprintLoginTest, AFingerEnrolledOnTheUsersPageLogsItsUserIn)
{
    {
        // The braces end the users page, and run its close, before the login half starts.
        UsersLogic users(*dm, notifier, fp.reader, fp.dir.path() + "/");
        users.open();
        EXPECT_TRUE(notifier.messages.isEmpty());
        ASSERT_TRUE(users.users().locate("Name", "Anna"));
        fp.finger = "anna";
        users.enrolFinger();
        EXPECT_TRUE(notifier.messages.isEmpty());
        users.close();
    }
    // The enrolment reached the store under Anna's database id.
    EXPECT_TRUE(fp.component.store().isUserEnrolled(annaId).ok());

    RunValues run;
    LoginLogic login(*dm, notifier, run);
    TLoginFP dialog(login, notifier, fp.reader, fp.dataFile());
    dialog.show();
    EXPECT_EQ(dialog.readerPicture(), Pictures::Reader::Ready);
    // Showing the dialog must start the component's verification, or the scans below would go
    // nowhere.
    ASSERT_TRUE(fp.component.verificationActive());

    // An enrolled-nowhere finger reports UnknownUser and leaves the dialog open.
    fp.device.scan("stranger");
    EXPECT_EQ(notifier.last(), FingerprintMessages::login(FpStatus::UnknownUser));
    EXPECT_TRUE(dialog.isVisible());

    fp.device.scan("anna");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(run.userName, "Anna");
    EXPECT_EQ(notifier.last(), "Anna logged in successfully");
}

// The same finger "anna" is enrolled for Anna and then for Ben; the second enrolment must be
// refused.
TEST_P(FingerprintLoginTest, EnrolmentOfAnotherUsersFingerIsReportedOnTheUsersPage)
{
    VERIFY_SQL(
        db().exec("insert into Users (Pin, Name, UProfile, Cashup) values ('6666', 'Ben', 'MANAGER', 0)"));
    UsersLogic users(*dm, notifier, fp.reader, fp.dir.path() + "/");
    users.open();
    fp.finger = "anna";
    ASSERT_TRUE(users.users().locate("Name", "Anna"));
    users.enrolFinger();
    ASSERT_TRUE(users.users().locate("Name", "Ben"));
    users.enrolFinger();
    // The \r separates the message's title from its text.
    EXPECT_EQ(notifier.last(), "Authentication Error\rThis fingerprint exists for another user");
    users.close();
}

// Instantiates the parameterised tests above for each engine the macro supplies.
BRINVOLT_ENGINES(FingerprintLoginTest);

// The numbered entry point over the same component.
class EntryPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Load and StartVerification refuse to run without both callbacks, so no-op callbacks are
        // installed.
        rec.OnVerify = [](qint64, int) {};
        rec.OnStatus = [](int, const QString&) {};
    }
    void TearDown() override
    {
        // Cleared because a test's callback may capture its locals by reference, as
        // AVerificationIsKeptInTheRecord does.
        rec.OnVerify = nullptr;
        rec.OnStatus = nullptr;
    }
    FingerprintComponent fp;
    TFPRIntf& rec = FPRIntf();
};

TEST_F(EntryPointTest, OperationsAnswerThroughTheRecord)
{
    rec.FileName = fp.dataFile();
    struct Case {
        int operation;
        int status;
        QString message;
    };
    // The rows run in order on one shared state, so each expects what the rows before it left:
    // IsLoaded answers -5 before Load and -1 after it, and a second Load answers -6. The unknown
    // operations 18 and 99 both answer -2.
    const Case cases[] = {
        {FPROp::IsLoaded, -5, "Fingerprint routine not initialized"},
        {FPROp::Load, -1, ""},
        {FPROp::Load, -6, "Fingerprint routine already loaded"},
        {FPROp::IsLoaded, -1, ""},
        {FPROp::GetVersion, -1, "3.7"},
        {FPROp::IsReaderConnected, -1, ""},
        {FPROp::GetVerificationState, -28, "Verification is inactive"},
        {FPROp::StartVerification, -1, ""},
        {FPROp::GetVerificationState, -27, "Verification is active"},
        {FPROp::StopVerification, -1, ""},
        {FPROp::GetFPDataSeq, 0, ""},
        {18, -2, ""},
        {99, -2, ""},
    };
    for (const Case& c : cases) {
        // The return value and the record's StatusCode must agree, and Operation must echo the
        // number passed.
        EXPECT_EQ(FPReaderStart(c.operation), c.status) << c.operation;
        EXPECT_EQ(rec.StatusCode, c.status) << c.operation;
        EXPECT_EQ(rec.Operation, c.operation) << c.operation;
        if (c.operation != FPROp::GetFPDataSeq)
            EXPECT_EQ(rec.StatusMessage, c.message) << c.operation;
    }

    // Operation 3 translates the code the caller put in the record.
    rec.StatusCode = FpStatus::NoReader;
    // GetStatusText takes the code the caller left in StatusCode as input and returns Success
    // after filling in the text.
    EXPECT_EQ(FPReaderStart(FPROp::GetStatusText), FpStatus::Success);
    EXPECT_EQ(rec.StatusMessage, "No Fingerprint Reader Connected");
}

TEST_F(EntryPointTest, LoadAndVerificationNeedBothCallbacks)
{
    rec.FileName = fp.dataFile();
    // For each operation, a missing OnVerify and then a missing OnStatus must each give -13 with
    // its own message; the missing callback is restored before the next check.
    for (const int op : {FPROp::Load, FPROp::StartVerification}) {
        rec.OnVerify = nullptr;
        EXPECT_EQ(FPReaderStart(op), -13);
        EXPECT_EQ(rec.StatusMessage, "An OnVerify callback routine must be supplied.");
        rec.OnVerify = [](qint64, int) {};
        rec.OnStatus = nullptr;
        EXPECT_EQ(FPReaderStart(op), -13);
        EXPECT_EQ(rec.StatusMessage, "An OnStatus callback routine must be supplied.");
        rec.OnStatus = [](int, const QString&) {};
    }
    // Neither refused Load may leave the component loaded.
    EXPECT_FALSE(fp.component.isLoaded());
}

TEST_F(EntryPointTest, AVerificationIsKeptInTheRecord)
{
    rec.FileName = fp.dataFile();
    ASSERT_EQ(FPReaderStart(FPROp::Load), -1);
    // Enrol takes the user from the record, and showEnrolment scans "f42".
    rec.UserId = 42;
    rec.UserName = "Forty-Two";
    // Cleared so that the message checked later can only come from the verification.
    rec.StatusMessage.clear();
    fp.finger = "f42";
    ASSERT_EQ(FPReaderStart(FPROp::Enrol), -1);
    EXPECT_EQ(FPReaderStart(FPROp::IsUserEnrolled), -1);
    qint64 verified = 0;
    rec.OnVerify = [&](qint64 id, int) { verified = id; };
    // Tracing is on only around the verification, so the lines looked for below come from it.
    FpTrace::setEnabled(true);
    // UserId is set to -1 so that reading 42 afterwards proves the verification wrote it.
    rec.UserId = -1;
    ASSERT_EQ(FPReaderStart(FPROp::StartVerification), -1);
    fp.device.scan("f42");
    EXPECT_EQ(verified, 42);
    EXPECT_EQ(rec.UserId, 42);
    EXPECT_EQ(rec.StatusCode, -1);
    EXPECT_EQ(rec.StatusMessage, "Verification successful.");
    FpTrace::setEnabled(false);

    QFile trace(FpTrace::filePath());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(trace.readAll());
    // Each line only has to occur somewhere in the trace; their order is not checked.
    for (const char* line : {"StartVerification - Pre StartCapture", "  CaptureComplete",
                             "Scripted Reader Verify successful Code: 42(0)",
                             "[FPR_Intf] CatchOnVerify - Userid 42 StatusCode -1"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

} // namespace
