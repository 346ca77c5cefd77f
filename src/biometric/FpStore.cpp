#include "biometric/FpStore.h"

#include <unistd.h>
#include <utility>

FpLockFile::FpLockFile(FpLockFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

FpLockFile& FpLockFile::operator=(FpLockFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FpLockFile::~FpLockFile()
{
    release();
}

FpResult FpLockFile::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    return FpResult::success();
}

FpStore::FpStore() = default;

FpStore::~FpStore()
{
    for (const auto& [name, fd] : m_fileLocks)
        ::close(fd);
}

FpResult FpStore::load(const QString& dataFile, bool verifyCallbackSet)
{
    Q_UNUSED(dataFile);
    Q_UNUSED(verifyCallbackSet);
    return FpResult::of(FpStatus::NotLoaded);
}

FpResult FpStore::loadCache(FpCacheVariant, FpCache&) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::readSequence(qint32&) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::getFPDataSeq(const QString&) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::readRecordAt(qint64, FpRecord&) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::acquireLock(FpLockFile&) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::deleteUser(qint32)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::unDeleteUser(qint32)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::wipeRecord(qint32)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::wipeRecordLocked(qint32)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::wipeUserId(qint32)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::packDataFile()
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::getInfo() const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::isUserEnrolled(qint32) const
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::saveData(qint32, int, int, const QByteArray&, const std::optional<QList<qint32>>&, FpCache*)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::touchRecord(FpCache&, int)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::fileLock(const QString&)
{
    return FpResult::of(FpStatus::NotLoaded);
}
FpResult FpStore::fileUnLock(const QString&)
{
    return FpResult::of(FpStatus::NotLoaded);
}

FpResult FpStore::reportFailure(const FpResult& result) const
{
    return result;
}
