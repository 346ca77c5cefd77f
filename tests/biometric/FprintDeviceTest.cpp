#include "biometric/FprintDevice.h"
#include "VirtualReader.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct EnrolResult {
    QList<int> progress;
    std::optional<DeviceOutcome> outcome;
    QByteArray templ;
};

class FprintDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<FprintDevice>();
        device->setTimeout(10000);
        ASSERT_EQ(device->readerCount(), 1);
    }
    EnrolResult enrol(const QString& finger)
    {
        EnrolResult r;
        device->enrol([&](int done, int) { r.progress << done; },
                      [&](DeviceOutcome outcome, const QByteArray& t) {
                          r.outcome = outcome;
                          r.templ = t;
                      });
        for (int i = 0; i < device->enrolStages() && !r.outcome; ++i)
            reader.scan(finger);
        QTest::qWaitFor([&] { return r.outcome.has_value(); }, 5000);
        return r;
    }
    // Starts an identify; the result arrives in `identified`.
    void identify(const QList<QByteArray>& gallery)
    {
        identified.reset();
        device->identify(gallery, [this](DeviceOutcome o, int m) { identified = std::make_pair(o, m); });
    }
    bool waitIdentified()
    {
        return QTest::qWaitFor([&] { return identified.has_value(); }, 5000);
    }

    VirtualReader reader; // before the device: it names the socket the device opens
    std::unique_ptr<FprintDevice> device;
    std::optional<std::pair<DeviceOutcome, int>> identified;
};

TEST_F(FprintDeviceTest, EnrolsWithProgressAndIdentifiesAgainstTheGallery)
{
    EXPECT_EQ(device->enrolStages(), 5);
    const EnrolResult a = enrol("alice");
    ASSERT_EQ(a.outcome, DeviceOutcome::Done);
    EXPECT_EQ(a.progress, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_FALSE(a.templ.isEmpty());
    const EnrolResult b = enrol("bob");
    ASSERT_EQ(b.outcome, DeviceOutcome::Done);
    EXPECT_NE(a.templ, b.templ);

    struct Case {
        const char* finger;
        int matched;
    };
    // A damaged template in the gallery is passed over without moving the others' places.
    const QList<QByteArray> gallery = {b.templ, "not a print", a.templ};
    for (const Case& c : {Case{"alice", 2}, Case{"bob", 0}, Case{"carol", -1}}) {
        identify(gallery);
        reader.scan(c.finger);
        ASSERT_TRUE(waitIdentified()) << c.finger;
        EXPECT_EQ(identified->first, DeviceOutcome::Done) << c.finger;
        EXPECT_EQ(identified->second, c.matched) << c.finger;
    }
}

TEST_F(FprintDeviceTest, AFingerTheReaderStoresAlreadyIsADuplicate)
{
    ASSERT_EQ(enrol("alice").outcome, DeviceOutcome::Done);
    EnrolResult again;
    device->enrol(nullptr, [&](DeviceOutcome o, const QByteArray&) { again.outcome = o; });
    reader.scan("alice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.outcome.has_value(); }, 5000));
    EXPECT_EQ(*again.outcome, DeviceOutcome::Duplicate);
}

TEST_F(FprintDeviceTest, CancelAndTimeoutLeaveTheReaderUsable)
{
    identify({});
    EXPECT_TRUE(device->isRunning());
    device->cancel();
    ASSERT_TRUE(waitIdentified());
    EXPECT_EQ(identified->first, DeviceOutcome::Cancelled);

    device->setTimeout(300);
    identify({});
    ASSERT_TRUE(waitIdentified());
    EXPECT_EQ(identified->first, DeviceOutcome::TimedOut);
    EXPECT_FALSE(device->isRunning());

    // A new operation asked for while the last one is still being cancelled waits for it.
    device->setTimeout(10000);
    identify({});
    std::optional<std::pair<DeviceOutcome, int>> second;
    device->identify({}, [&](DeviceOutcome o, int m) { second = std::make_pair(o, m); });
    ASSERT_TRUE(waitIdentified());
    EXPECT_EQ(identified->first, DeviceOutcome::Cancelled);
    reader.scan("nobody");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, 5000));
    EXPECT_EQ(*second, std::make_pair(DeviceOutcome::Done, -1));
}

TEST_F(FprintDeviceTest, UnplugEndsTheScanAndReplugIsFoundByListingAgain)
{
    int removed = 0;
    device->onRemoved = [&] { ++removed; };
    identify({});
    ASSERT_TRUE(reader.unplug());
    ASSERT_TRUE(waitIdentified());
    EXPECT_EQ(identified->first, DeviceOutcome::Removed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed == 1; }, 2000));
    EXPECT_EQ(device->readerCount(), 0);

    reader.plugIn();
    EXPECT_EQ(device->readerCount(), 1);
    identify({});
    reader.scan("alice");
    ASSERT_TRUE(waitIdentified());
    EXPECT_EQ(*identified, std::make_pair(DeviceOutcome::Done, -1));
}

TEST_F(FprintDeviceTest, TouchAndLiftAreReported)
{
    QStringList events;
    device->onFingerTouch = [&] { events << "touch"; };
    device->onFingerGone = [&] { events << "gone"; };
    identify({});
    reader.scan("alice");
    ASSERT_TRUE(waitIdentified());
    QTest::qWait(50);
    EXPECT_EQ(events, QStringList({"touch", "gone"}));
}

} // namespace
