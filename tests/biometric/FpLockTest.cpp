#include "FpFixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
// A second process, as another workstation on the share would be.
class OtherWorkstation {
public:
    OtherWorkstation(const QStringList& args)
    {
        m_process.start(QStringLiteral(FP_STORE_HELPER), args);
        m_ready = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "held";
    }
    ~OtherWorkstation() { letGo(); }
    bool holds() const { return m_ready; }
    void letGo()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

using LockTest = FpFixture;

TEST_F(LockTest, ChangeWhileAnotherWorkstationHoldsTheLockFailsAfterTenTries)
{
    ASSERT_TRUE(loadWith(v3File({{{7}, {"abc"}}}, 2)).ok());
    const QByteArray before = bytes();
    OtherWorkstation other({QStringLiteral("hold-lock"), path()});
    ASSERT_TRUE(other.holds());

    const FpResult r = store.deleteUser(7);
    EXPECT_EQ(r.status, FpStatus::LockBusy);
    EXPECT_EQ(r.message, QStringLiteral("Process already busy on another workstation"));
    EXPECT_EQ(waits, QList<int>(9, 250)) << "ten tries, 250 ms apart";
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().first, FpStatus::LockBusy);
    EXPECT_EQ(bytes(), before);

    other.letGo();
    waits.clear();
    EXPECT_TRUE(store.deleteUser(7).ok());
    EXPECT_TRUE(waits.isEmpty());
    const QByteArray holder = readFile(store.lockFileName());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8} \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "))
                    .match(QString::fromLatin1(holder))
                    .hasMatch())
        << holder.toStdString();
}

TEST_F(LockTest, DataFileHeldByAnotherWorkstationIsDatabaseBusy)
{
    ASSERT_TRUE(loadWith(v3File({{{7}, {"abc"}}})).ok());
    OtherWorkstation other({QStringLiteral("hold-data"), path()});
    ASSERT_TRUE(other.holds());
    FpCache cache;
    const FpResult r = store.loadCache(FpCacheVariant::Matching, cache);
    EXPECT_EQ(r.status, FpStatus::Busy);
    EXPECT_EQ(r.message, QStringLiteral("Database Busy"));
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("Database Busy\n\nPlease wait a few seconds and then Retry.")});
    EXPECT_EQ(waits.size(), 9);
    other.letGo();
    EXPECT_TRUE(store.loadCache(FpCacheVariant::Matching, cache).ok());
}

TEST_F(LockTest, AReaderSeesAnotherWorkstationsChangeByTheSequenceNumber)
{
    ASSERT_TRUE(loadWith(v3File({{{7}, {"abc"}}, {{8}, {"d"}}}, 4)).ok());
    ASSERT_EQ(store.cache().entries.size(), 2);
    QProcess other;
    other.start(QStringLiteral(FP_STORE_HELPER), {QStringLiteral("delete"), path(), QStringLiteral("8")});
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.readAll().trimmed(), "-1");

    qint32 sequence = 0;
    ASSERT_TRUE(store.readSequence(sequence).ok());
    EXPECT_NE(sequence, store.cache().sequence);
    ASSERT_TRUE(store.loadCache(FpCacheVariant::Matching, store.cache()).ok());
    EXPECT_EQ(store.cache().sequence, 5);
    ASSERT_EQ(store.cache().entries.size(), 1);
    EXPECT_EQ(store.cache().entries.first().userIds, QList<qint32>{7});
}

// The locks belong to the open file, not to the process: a lock handle kept
// by an enrolment excludes a second opener in this process too, and closing
// another descriptor of the same file does not drop it.
TEST_F(LockTest, LocksHoldInsideOneProcessAndSurviveOtherOpensClosing)
{
    ASSERT_TRUE(store.load(path()).ok());
    FpLockFile held;
    ASSERT_TRUE(store.acquireLock(held).ok());
    {
        QFile other(store.lockFileName());
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    } // closed again
    FpStore second;
    second.hooks = store.hooks;
    second.hooks.onStatus = [](int, const QString&) {};
    ASSERT_TRUE(second.load(path()).status == FpStatus::Success);
    FpLockFile competing;
    EXPECT_EQ(second.acquireLock(competing).status, FpStatus::LockBusy);
    EXPECT_TRUE(held.release().ok());
    EXPECT_TRUE(second.acquireLock(competing).ok());
}

TEST_F(LockTest, FileLockHoldsAFileUntilUnlocked)
{
    ASSERT_TRUE(store.load(path()).ok());
    EXPECT_EQ(store.fileLock(path(QStringLiteral("nothing.dat"))).status, FpStatus::FileMissing);
    ASSERT_TRUE(store.fileLock(path()).ok());
    FpStore other;
    other.hooks = store.hooks;
    other.hooks.onStatus = [](int, const QString&) {};
    EXPECT_TRUE(other.fileLock(path()).ok()) << "already locked counts as success";
    EXPECT_EQ(other.getFPDataSeq(path()).status, FpStatus::Busy);
    EXPECT_TRUE(store.fileUnLock(path()).ok());
    EXPECT_TRUE(store.fileUnLock(path()).ok()) << "unlocking what is not locked is success";
    EXPECT_EQ(other.getFPDataSeq(path()).status, 0);
}
} // namespace
