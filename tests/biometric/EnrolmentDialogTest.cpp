/*
 * Tests the enrolment dialog TfrmFPReader as it follows EnrolmentLogic over a scripted reader. It
 * checks the texts, instruction colour, progress and buttons at each step, and how Done, Cancel
 * and Escape close the dialog. The fixture points the trace at a temporary folder, loads a fresh
 * data file and takes the lock as an enrolment does. It then begins an enrolment for user 7 and
 * shows the dialog. The members are declared in this order so that logic can be built from device
 * and store, and dialog from logic.
 */
#include "biometric/EnrolmentLogic.h"
#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"
#include "biometric/ScriptedDevice.h"
#include "ui/TfrmFPReader.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dialog over a scripted reader and a fresh data file, the lock held as
// an enrolment holds it.
class EnrolmentDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FpTrace::setFolder(dir.path());
        // A status hook that does nothing, so store status reports during set-up need no receiver.
        store.hooks.onStatus = [](int, const QString&) {};
        ASSERT_TRUE(store.load(dir.filePath("FPRDAT.DAT")).ok());
        ASSERT_TRUE(store.acquireLock(lock).ok());
        ASSERT_TRUE(logic.begin(7, "Enrolment for \"Seven\" in progress").ok());
        dialog.show();
    }
    void scans(const QString& finger, int n)
    {
        for (int i = 0; i < n; ++i)
            device.scan(finger);
    }
    // The instruction's colour as the label shows it.
    QString colour() const
    {
        const QString sheet = dialog.instructionLabel()->styleSheet();
        const qsizetype at = sheet.indexOf("color: ");
        // The seven characters after "color: " are taken as a #rrggbb value.
        return sheet.mid(at + 7, 7);
    }
    struct Buttons {
        bool cancel, retry, retryEnabled, done;
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() const
    {
        return {dialog.cancelButton()->isVisible(), dialog.retryButton()->isVisible(),
                dialog.retryButton()->isEnabled(), dialog.doneButton()->isVisible()};
    }

    QTemporaryDir dir;
    FpStore store;
    FpLockFile lock;
    ScriptedDevice device;
    EnrolmentLogic logic{device, store};
    TfrmFPReader dialog{logic};
};

TEST_F(EnrolmentDialogTest, EachStepShowsItsTextsColoursProgressAndButtons)
{
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.findChild<QLabel*>("heading")->text(), "Fingerprint Enrolment");
    EXPECT_EQ(dialog.captionLabel()->text(), "Enrolment for \"Seven\" in progress");
    EXPECT_EQ(dialog.progressBar()->maximum(), 5);
    EXPECT_EQ(EnrolmentLogic::colourValue(EnrolmentLogic::Colour::Orange), 19174u);

    struct Step {
        const char* what;
        std::function<void()> act;
        QString instruction;
        QString colour;
        int progress;
        Buttons buttons;
    };
    // While working, Cancel and Retry are visible, Retry is disabled and Done is hidden.
    const Buttons working{true, true, false, false};
    // Each scan adds one to the progress bar, whose maximum is 5, while the instruction stays
    // orange. A touch while a template is made asks for the finger to be removed. A different
    // finger during confirmation fails and enables Retry. Retry goes back to zero and starts a new
    // enrolment on the device. Six scans of one finger then finish the enrolment, and only Done is
    // left shown.
    const Step steps[] = {
        {"shown", [] {}, EnrolmentLogic::kPlace, "#000080", 0, working},
        {"first scan", [&] { scans("alice", 1); }, EnrolmentLogic::kPlace, "#e64a00", 1, working},
        {"template made", [&] { scans("alice", 4); }, EnrolmentLogic::kPlace, "#e64a00", 4, working},
        {"finger on the reader", [&] { logic.fingerTouched(); }, EnrolmentLogic::kRemove, "#008000", 4,
         working},
        {"confirmed by another finger", [&] { scans("bob", 1); }, EnrolmentLogic::kUnsuccessful, "#ff0000", 4,
         Buttons{true, true, true, false}},
        {"Retry", [&] { QTest::mouseClick(dialog.retryButton(), Qt::LeftButton); }, EnrolmentLogic::kPlace,
         "#e64a00", 0, working},
        {"enrolled and confirmed", [&] { scans("alice", 6); }, EnrolmentLogic::kSuccessful, "#008000", 5,
         Buttons{false, false, false, true}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(dialog.instructionLabel()->text(), s.instruction) << s.what;
        EXPECT_EQ(colour(), s.colour) << s.what;
        EXPECT_EQ(dialog.progressBar()->value(), s.progress) << s.what;
        EXPECT_TRUE(buttons() == s.buttons) << s.what;
    }
    // Two starts: the first enrolment and the one begun by Retry.
    EXPECT_EQ(device.enrolStarts, 2);
    EXPECT_EQ(dialog.focusWidget(), dialog.doneButton());
    EXPECT_TRUE(dialog.statusLabel()->text().isEmpty());

    QTest::mouseClick(dialog.doneButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(logic.accepted());
    // Clicking Done accepts the dialog and leaves user 7 enrolled in the store.
    EXPECT_TRUE(store.isUserEnrolled(7).ok());
}

TEST_F(EnrolmentDialogTest, CancelAndEscapeCloseAsCancelled)
{
    // The first pass cancels with the button after two scans. The second begins again and presses
    // Escape. Both must end Rejected, with Cancelled status and the device stopped. logic.end()
    // releases the first enrolment so that begin can succeed on the second pass.
    for (const bool escape : {false, true}) {
        if (escape) {
            ASSERT_TRUE(logic.begin(7, "again").ok());
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            scans("alice", 2);
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << escape;
        EXPECT_FALSE(dialog.isVisible()) << escape;
        EXPECT_EQ(logic.status().status, FpStatus::Cancelled) << escape;
        EXPECT_EQ(logic.status().message, "Enrolment cancelled") << escape;
        EXPECT_FALSE(device.isRunning()) << escape;
        logic.end();
    }
    // Neither pass wrote a record, so user 7 is still unknown.
    EXPECT_EQ(store.isUserEnrolled(7).status, FpStatus::UnknownUser);
}

} // namespace
