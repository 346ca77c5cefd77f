/*
 * Tests the FPReader component end to end over two reader drivers, each suite instance named by
 * the driver's kName. The fixture loads a fresh data file in a temporary folder, checks the reader
 * every 100 ms and records every verify, status, connect and disconnect callback. Enrolments go
 * through showEnrolment to play, which feeds the scripted fingers to the dialog logic and then
 * clicks Done or Cancel. Tests enrol users, start verification and place fingers, then compare the
 * callbacks, the cache order and the bytes of the data file.
 */
#include "biometric/FPReader.h"
#include "biometric/EnrolmentLogic.h"
#include "biometric/FpTrace.h"
#include "ReaderDrivers.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The component on a fresh data file, with every callback recorded. An
// enrolment plays the fingers given to enrolWith() and then clicks "Done"
// when it is shown, else "Cancel".
template <typename Driver> class FPReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FpTrace::setFolder(dir.path());
        dataFile = dir.filePath("FPRDAT.DAT");
        reader.setMonitorInterval(100);
        reader.callbacks.onVerify = [this](qint64 id, int status) {
            verified << id;
            // Every verify callback is expected to carry Success, so a refused finger must arrive
            // through onStatus instead.
            EXPECT_EQ(status, FpStatus::Success);
        };
        reader.callbacks.onStatus = [this](int code, const QString& message) {
            statuses << qMakePair(code, message);
        };
        reader.callbacks.onReaderConnected = [this] { ++connected; };
        reader.callbacks.onReaderDisconnected = [this] { ++disconnected; };
        reader.showEnrolment = [this](EnrolmentLogic& dialog) { return play(dialog); };
        ASSERT_TRUE(reader.load(dataFile).ok());
    }

    bool play(EnrolmentLogic& dialog)
    {
        dialog.shown();
        for (const QString& finger : script) {
            // Stops feeding fingers once the dialog has closed, for example after another user's
            // finger was found.
            if (!dialog.isOpen())
                break;
            // Runs before each scan, so a test can act while the dialog is open.
            if (duringDialog)
                duringDialog();
            const int before = dialog.progress();
            const bool confirmingBefore = dialog.confirming();
            driver.scan(finger);
            // Waits up to five seconds for the scan to change something the dialog shows. Without
            // this wait, the next finger could be sent before the previous one was handled.
            QTest::qWaitFor(
                [&] {
                    return !dialog.isOpen() || dialog.retryEnabled() || dialog.doneVisible() ||
                           dialog.progress() != before || dialog.confirming() != confirmingBefore;
                },
                5000);
        }
        // A finished enrolment shows Done; a dialog still open is cancelled instead. An unfinished
        // script therefore ends as a cancel, not a hang.
        if (dialog.doneVisible())
            dialog.doneClick();
        else if (dialog.isOpen())
            dialog.cancelClick();
        return dialog.accepted();
    }
    // A full enrolment by one finger: the reader's scans, then the confirming touch.
    FpResult enrol(qint64 userId, const QString& finger)
    {
        // One copy of the finger for each reader stage, plus one for the confirming touch: with 4
        // stages the script holds five scans.
        script = QStringList(driver.device.enrolStages() + 1, finger);
        return reader.enrol(userId, QStringLiteral("User %1").arg(userId), QString());
    }
    // Scans a finger while verification is active; true once it was answered.
    bool place(const QString& finger)
    {
        // Counts answers of both kinds before the scan, so the wait ends on the first new verify
        // or status.
        const qsizetype answers = verified.size() + statuses.size();
        driver.scan(finger);
        return QTest::qWaitFor([&] { return verified.size() + statuses.size() > answers; }, 5000);
    }
    QList<qint32> mostRecentIds()
    {
        const FpCache& cache = reader.store().cache();
        // A mostRecent below zero means no record, so an empty list is given.
        return cache.mostRecent() < 0 ? QList<qint32>() : cache.entries[cache.mostRecent()].userIds;
    }
    int recordsOf(qint32 userId)
    {
        int n = 0;
        for (const FpRecord& r : reader.store().cache().entries)
            n += r.holds(userId) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QString dataFile;
    Driver driver;
    FPReader reader{driver.device};
    QStringList script;
    std::function<void()> duringDialog;
    QList<qint64> verified;
    QList<QPair<int, QString>> statuses;
    int connected = 0;
    int disconnected = 0;
};

using Drivers = ::testing::Types<ScriptedDriver, VirtualDriver>;
class DriverNames {
public:
    template <typename T> static std::string GetName(int) { return T::kName; }
};
TYPED_TEST_SUITE(FPReaderTest, Drivers, DriverNames);

TYPED_TEST(FPReaderTest, EnrolledFingerLogsInAndItsRecordBecomesTheMostRecent)
{
    // Loading triggers the first reader check, which reports the reader as connected once.
    EXPECT_EQ(this->connected, 1); // the first check after the load always reports
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    ASSERT_TRUE(this->enrol(9, "bob").ok());
    EXPECT_EQ(this->mostRecentIds(), QList<qint32>({9}));
    ASSERT_TRUE(this->reader.startVerification().ok());

    // The index orders by the second of the last use: a use must fall in a later second.
    for (const auto& [finger, id] : {std::pair{"alice", 7}, std::pair{"bob", 9}}) {
        QTest::qWait(1100);
        ASSERT_TRUE(this->place(finger));
        EXPECT_EQ(this->verified.last(), id);
        EXPECT_EQ(this->mostRecentIds(), QList<qint32>({id})) << finger;
        if constexpr (std::is_same_v<TypeParam, ScriptedDriver>) // compared with that record first
            EXPECT_EQ(this->driver.device.lastGallery.value(0), ScriptedDevice::templateOf(finger));
        // A workstation that starts afresh on the same file sees the same order.
        FpCache fromFile;
        // Loading a separate Matching cache from the file shows that the new order was written to
        // the file, not only kept in memory.
        ASSERT_TRUE(this->reader.store().loadCache(FpCacheVariant::Matching, fromFile).ok());
        EXPECT_EQ(fromFile.entries[fromFile.mostRecent()].userIds, QList<qint32>({id}));
    }
    EXPECT_EQ(this->verified, QList<qint64>({7, 9}));
    EXPECT_TRUE(this->statuses.isEmpty());
}

TYPED_TEST(FPReaderTest, UnknownFingerIsRefused)
{
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    ASSERT_TRUE(this->reader.startVerification().ok());
    ASSERT_TRUE(this->place("mallory"));
    EXPECT_TRUE(this->verified.isEmpty());
    // The unknown finger gives no verify, only status -3.
    EXPECT_EQ(this->statuses, (QList<QPair<int, QString>>{{-3, "Verification unsuccessful"}}));
}

TYPED_TEST(FPReaderTest, FingerOfAnotherUserIsRefusedWithTheirId)
{
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    const QByteArray before = fileBytes(this->dataFile);
    // Enrolling alice's finger for user 9 is refused with user 7's id as the message and status
    // -4. The data file is left byte for byte the same, and no record holds 9.
    const FpResult r = this->enrol(9, "alice");
    EXPECT_EQ(r.status, FpStatus::OtherUser);
    EXPECT_EQ(r.message, "7");
    ASSERT_FALSE(this->statuses.isEmpty());
    EXPECT_EQ(this->statuses.last(), qMakePair(-4, QString("7")));
    EXPECT_EQ(fileBytes(this->dataFile), before);
    EXPECT_EQ(this->recordsOf(9), 0);
}

TYPED_TEST(FPReaderTest, SameFingerForTheSameUserWritesNothing)
{
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    const QByteArray before = fileBytes(this->dataFile);
    // Re-enrolling the same finger for the same user succeeds without writing to the file or
    // reporting any status.
    const FpResult r = this->enrol(7, "alice");
    EXPECT_TRUE(r.ok()) << r.status << " " << r.message.toStdString();
    EXPECT_EQ(fileBytes(this->dataFile), before);
    EXPECT_TRUE(this->statuses.isEmpty());
}

TYPED_TEST(FPReaderTest, ReEnrolWithAnotherFingerReplacesTheUsersTemplate)
{
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    ASSERT_TRUE(this->enrol(5, "bob").ok());
    ASSERT_TRUE(this->enrol(7, "carol").ok());
    // User 7 ends with one record holding one template. Carol's finger verifies as 7, and alice's
    // now gives UnknownUser.
    EXPECT_EQ(this->recordsOf(7), 1);
    for (const FpRecord& r : this->reader.store().cache().entries)
        if (r.holds(7))
            EXPECT_EQ(r.templates.size(), 1);
    ASSERT_TRUE(this->reader.startVerification().ok());
    ASSERT_TRUE(this->place("carol"));
    ASSERT_TRUE(this->place("alice"));
    EXPECT_EQ(this->verified, QList<qint64>({7}));
    EXPECT_EQ(this->statuses.value(0).first, FpStatus::UnknownUser);
}

TYPED_TEST(FPReaderTest, CancelAndASecondEnrolment)
{
    const QByteArray before = fileBytes(this->dataFile);
    this->script = {"alice"};
    FpResult second;
    // The second enrol runs while the first dialog is open and is refused as concurrent. The
    // script's single finger cannot finish, so play cancels the first enrolment, and the file
    // stays unchanged.
    this->duringDialog = [&] { second = this->reader.enrol(9, "Other", QString()); };
    const FpResult r = this->reader.enrol(7, "Seven", QString());
    EXPECT_EQ(second.status, FpStatus::ConcurrentEnrolment);
    EXPECT_EQ(second.message, "Multiple Concurrent Enrolments not allowed");
    EXPECT_EQ(r.status, FpStatus::Cancelled);
    EXPECT_EQ(this->statuses.last(), qMakePair(-14, QString("Enrolment cancelled")));
    EXPECT_EQ(fileBytes(this->dataFile), before);
    EXPECT_FALSE(this->reader.enrolling());
}

TYPED_TEST(FPReaderTest, UnplugAndReplugAreReportedOnChangeOnly)
{
    ASSERT_EQ(this->connected, 1);
    QTest::qWait(250); // ticks without a change report nothing
    EXPECT_EQ(this->connected, 1);
    EXPECT_EQ(this->disconnected, 0);

    QElapsedTimer clock;
    clock.start();
    this->driver.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->disconnected == 1; }, 3000));
    // The unplug must be reported within 1.5 seconds, and reported once only.
    EXPECT_LT(clock.elapsed(), 1500);
    QTest::qWait(250);
    EXPECT_EQ(this->disconnected, 1);
    // After the unplug, the reader reports NoReader until it is plugged in again.
    EXPECT_EQ(this->reader.isReaderConnected().status, FpStatus::NoReader);

    this->driver.plugIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->connected == 2; }, 3000));
    EXPECT_TRUE(this->reader.isReaderConnected().ok());
}

// A caller without reader callbacks hears of the reader through its status callback.
TYPED_TEST(FPReaderTest, WithoutReaderCallbacksTheWatchReportsStatuses)
{
    this->reader.callbacks.onReaderConnected = nullptr;
    this->reader.callbacks.onReaderDisconnected = nullptr;
    this->driver.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !this->statuses.isEmpty(); }, 3000));
    this->driver.plugIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->statuses.size() == 2; }, 3000));
    // Without the reader callbacks, the disconnect and the reconnect arrive through onStatus as
    // -19 and -21.
    EXPECT_EQ(this->statuses, (QList<QPair<int, QString>>{{-19, "No Fingerprint Reader Connected"},
                                                          {-21, "Fingerprint Reader Connected"}}));
}

TYPED_TEST(FPReaderTest, UnplugDuringVerificationHandsOverToTheWatch)
{
    ASSERT_TRUE(this->enrol(7, "alice").ok());
    // The callers start verification again when the reader is back.
    this->reader.callbacks.onReaderConnected = [this] {
        ++this->connected;
        // Verification is restarted from the connected callback, as the component's callers do.
        this->reader.startVerification();
    };
    ASSERT_TRUE(this->reader.startVerification().ok());
    this->driver.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->disconnected == 1; }, 3000));
    // The unplug ends verification, and the connection watch takes over until the reader returns.
    EXPECT_FALSE(this->reader.verificationActive());
    this->driver.plugIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->reader.verificationActive(); }, 3000));
    if constexpr (std::is_same_v<TypeParam, VirtualDriver>)
        ASSERT_TRUE(this->driver.reader.insert("alice")); // a new context has an empty store
    ASSERT_TRUE(this->place("alice"));
    EXPECT_EQ(this->verified, QList<qint64>({7}));
}

} // namespace
