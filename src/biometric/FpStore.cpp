/*
 * Runs the store's life cycle: loading, which creates, repairs or converts the data file and then
 * loads the cache; reading the sequence and single records; and the locks. Changes go through
 * acquireLock or underLock, which hold an exclusive lock on the lock file beside the data file.
 * FileLock keeps named files open and locked in m_fileLocks until FileUnLock or destruction.
 * Public operations pass failures to reportFailure, while the building blocks return them to their
 * caller. Exceptions are turned into the Exception status by guarded.
 */
#include "biometric/FpStore.h"

#include "biometric/FpConvert.h"
#include "biometric/FpFile.h"
#include "biometric/FpFormat.h"
#include "biometric/FpRecordIo.h"
#include "biometric/FpTrace.h"

#include <cerrno>
#include <fcntl.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <unistd.h>
#include <utility>

using FpRecordIo::guarded;

namespace {
// The data file's companions live in its folder; a bare name keeps them bare.
QString besideDataFile(const QString& dataFile, const QString& name)
{
    // Only '/' counts as a separator. For example, "data/fp.dat" and "FPRlock.dat" give
    // "data/FPRlock.dat", and a bare "fp.dat" gives just "FPRlock.dat".
    const qsizetype slash = dataFile.lastIndexOf(u'/');
    return slash < 0 ? name : dataFile.left(slash + 1) + name;
}

// Sets the flag while the object lives and clears it on every exit path, including an exception.
struct BusyMark {
    bool& busy;
    explicit BusyMark(bool& b) : busy(b) { busy = true; }
    ~BusyMark() { busy = false; }
};

// Writes a copy that must not replace an existing file.
int copyOnce(const QString& target, const QByteArray& bytes)
{
    // O_EXCL makes the open fail with EEXIST when the target already exists, so an existing copy
    // is never overwritten. The return value is 0 on success, otherwise an errno value.
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    qint64 done = 0;
    int error = 0;
    // Repeats short writes until every byte is written and retries on EINTR. A zero-byte write
    // that sets no errno is reported as EIO.
    while (done < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (errno != EINTR)
            error = errno ? errno : EIO;
    }
    // The copy is synced before it is closed. A close error is kept only when no earlier error
    // happened.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A missing file is reported as FileMissing before any open. A header shorter than FileHeaderSize
// is Corrupt. The close result is returned only when reading succeeded, so the first failure wins.
FpResult readSequenceOf(const QString& path, const FpStoreHooks& hooks, qint32& sequence)
{
    if (!QFileInfo::exists(path))
        return FpResult::of(FpStatus::FileMissing);
    FpFile file(path, hooks);
    QByteArray header;
    FpResult r = file.open(FpFile::Access::Read);
    if (r.ok())
        r = file.readAt(0, FpFormat::FileHeaderSize, header);
    if (r.ok() && header.size() < FpFormat::FileHeaderSize)
        r = FpResult::of(FpStatus::Corrupt);
    if (r.ok())
        sequence = FpFormat::sequenceOf(header);
    const FpResult closed = file.close(1);
    return r.ok() ? closed : r;
}
} // namespace

// The source is left with -1, so its destructor releases nothing.
FpLockFile::FpLockFile(FpLockFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

FpLockFile& FpLockFile::operator=(FpLockFile&& other) noexcept
{
    if (this != &other) {
        // Any lock this object holds is dropped before it takes over the other's descriptor.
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
    if (m_fd < 0)
        return FpResult::success();
    // m_fd becomes -1 before the close, so a second release is a no-op even if this close fails.
    // errno is captured before tracing can change it.
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    const int error = errno;
    FpTrace::line(QStringLiteral("Lock Released"));
    return closed ? FpResult::success() : FpIo::failure(QStringLiteral("CloseFile3"), m_path, error);
}

FpStore::FpStore() = default;

// Closing each descriptor kept by fileLock drops its lock.
FpStore::~FpStore()
{
    for (const auto& [name, fd] : m_fileLocks)
        ::close(fd);
}

FpResult FpStore::reportFailure(const FpResult& result) const
{
    if (!result.ok()) {
        FpTrace::error(QStringLiteral("  Error %1: %2").arg(result.status).arg(result.message));
        if (hooks.onStatus)
            hooks.onStatus(result.status, result.message);
    }
    return result;
}

// FPReaderLoad
FpResult FpStore::load(const QString& dataFile, bool verifyCallbackSet)
{
    BusyMark busy(m_busy);
    FpTrace::line(QString(44, u'-'));
    FpTrace::line(QStringLiteral("FPReaderLoad: FPReader V") + version());
    FpTrace::line(QSysInfo::prettyProductName());
    FpTrace::line(QStringLiteral("  File: ") + dataFile);
    // m_loaded is set only on success, so a failed load can be tried again.
    const FpResult result = guarded([&] { return loadSteps(dataFile, verifyCallbackSet); });
    if (result.ok())
        m_loaded = true;
    else
        reportFailure(result);
    FpTrace::line(QStringLiteral("  Load Done"));
    return result;
}

FpResult FpStore::loadSteps(const QString& dataFile, bool verifyCallbackSet)
{
    // Every check returns before any member changes. The file names are set only once all checks
    // pass.
    if (m_loaded)
        return FpResult::of(FpStatus::AlreadyLoaded);
    if (dataFile.trimmed().isEmpty())
        return FpResult::of(FpStatus::EmptyFileName);
    if (!verifyCallbackSet)
        return FpResult::of(FpStatus::NoVerifyCallback);
    if (!hooks.onStatus)
        return FpResult::of(FpStatus::NoStatusCallback);
    m_dataFile = dataFile;
    m_lockFile = besideDataFile(dataFile, QStringLiteral("FPRlock.dat"));
    m_deleteFile = besideDataFile(dataFile, QStringLiteral("FPRdelete.dat"));
    FpResult r = QFileInfo::exists(dataFile) ? FpResult::success() : createDataFile();
    if (r.ok())
        r = prepareDataFile();
    if (r.ok())
        r = loadCache(FpCacheVariant::Matching, m_cache);
    return r;
}

FpResult FpStore::createDataFile() const
{
    FpTrace::line(QStringLiteral("  File not found"));
    FpFile file(m_dataFile, hooks);
    FpResult r = file.open(FpFile::Access::Create);
    // An open failure is accepted when the file exists by now, because it appeared after the
    // existence check in loadSteps.
    if (!r.ok())
        // Another workstation may have created it a moment ago.
        return QFileInfo::exists(m_dataFile) ? FpResult::success() : r;
    // A new file holds only a header with sequence 0, synced before the close.
    r = file.writeAt(0, FpFormat::fileHeader(0));
    if (r.ok())
        r = file.sync();
    const FpResult closed = file.close(2);
    if (r.ok() && closed.ok())
        FpTrace::line(QStringLiteral("  New file created"));
    return r.ok() ? closed : r;
}

// Re-initialises a file too short for its header, converts an old version.
FpResult FpStore::prepareDataFile() const
{
    FpFile file(m_dataFile, hooks);
    QByteArray bytes;
    FpResult r = file.openAndReadAll(FpFile::Access::Write, bytes);
    // A file shorter than its header gets a fresh header with sequence 0. Otherwise, when the
    // first 8 bytes, trimmed and upper-cased, differ from the signature, the file is treated as an
    // old version.
    if (r.ok() && bytes.size() < FpFormat::FileHeaderSize) {
        FpTrace::line(QStringLiteral("  Data corrupt - File recreated"));
        r = file.writeAt(0, FpFormat::fileHeader(0));
        if (r.ok())
            r = file.sync();
    } else if (r.ok() && bytes.left(8).trimmed().toUpper() != FpFormat::Signature) {
        FpTrace::line(QStringLiteral("  Old data file"));
        r = convertDataFile(file, bytes);
        if (r.ok())
            FpTrace::line(QStringLiteral("  File convertion successful"));
    }
    const FpResult closed = file.close(2);
    return r.ok() ? closed : r;
}

// The old file is kept once as "<data file>.03.bck"; the converted file
// replaces it whole (see FpIo::replaceFile), so a failed or interrupted
// conversion leaves the old file as it was.
FpResult FpStore::convertDataFile(FpFile& file, const QByteArray& old) const
{
    Q_UNUSED(file); // held open and locked so that nobody else converts meanwhile
    const QString backup = m_dataFile + QStringLiteral(".03.bck");
    // The backup is made only when none exists. A failed copy is only shown and does not stop the
    // conversion.
    if (!QFileInfo::exists(backup)) {
        if (const int error = copyOnce(backup, old); error && hooks.showError)
            hooks.showError(QStringLiteral("Copy of file <%1> to <%2> failed with Error code: %3")
                                .arg(m_dataFile, backup)
                                .arg(error));
    }
    FpConvert::Result converted;
    if (FpResult r = FpConvert::convert(old, m_dataFile, m_dataFile, converted); !r.ok())
        return r;
    // For a version 2 file, the old delete list file is removed and is written again only when the
    // conversion produced entries. The data file is replaced last.
    if (converted.version == 2) {
        QFile::remove(m_deleteFile);
        if (!converted.deleteList.isEmpty()) {
            if (FpResult r = FpIo::replaceFile(m_deleteFile, FpConvert::deleteListText(converted.deleteList));
                !r.ok())
                return r;
            FpTrace::line(QStringLiteral("DeleteList saved to file: ") + m_deleteFile);
        }
    }
    return FpIo::replaceFile(m_dataFile, converted.file);
}

FpResult FpStore::loadCache(FpCacheVariant variant, FpCache& cache) const
{
    return guarded([&] {
        QByteArray bytes;
        const FpResult r = FpIo::readWholeFile(m_dataFile, hooks, bytes);
        return r.ok() ? FpFormat::parseFile(bytes, variant, cache) : r;
    });
}

FpResult FpStore::readSequence(qint32& sequence) const
{
    return guarded([&] { return readSequenceOf(m_dataFile, hooks, sequence); });
}

// GetFPDataSeq
FpResult FpStore::getFPDataSeq(const QString& dataFile) const
{
    qint32 sequence = 0;
    const FpResult r = guarded([&] { return readSequenceOf(dataFile, hooks, sequence); });
    // The sequence is carried in the status field with an empty message, so a sequence of 7 gives
    // status 7.
    return r.ok() ? FpResult{sequence, {}} : reportFailure(r);
}

FpResult FpStore::readRecordAt(qint64 offset, FpRecord& record) const
{
    return guarded([&] {
        QByteArray bytes;
        FpResult r = FpIo::readWholeFile(m_dataFile, hooks, bytes);
        qint64 next = 0;
        // No record can start inside the file header.
        if (r.ok() && offset < FpFormat::FileHeaderSize)
            r = FpResult::of(FpStatus::Corrupt);
        return r.ok() ? FpFormat::parseRecord(bytes, offset, record, next) : r;
    });
}

FpResult FpStore::acquireLock(FpLockFile& lock) const
{
    lock.release();
    // O_CREAT creates the lock file on first use. The lock sits on the descriptor, not on the
    // file's contents.
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const QString text =
            QStringLiteral("Cannot open file \"%1\". %2").arg(m_lockFile, FpIo::systemText(errno));
        FpTrace::error(QStringLiteral("Exception: ") + text);
        return {FpStatus::Exception, text};
    }
    // A conflict is retried up to Attempts (10) tries, with RetryWaitMs (250 ms) between them, so
    // there are at most 9 waits of about 2.25 s in all, and then LockBusy. Any other error ends at
    // once with Exception. The descriptor is closed on both failure paths.
    for (int attempt = 1; !FpIo::lockWhole(fd, F_WRLCK); ++attempt) {
        const int error = errno;
        if (!FpIo::isLockConflict(error) || attempt >= Attempts) {
            ::close(fd);
            if (FpIo::isLockConflict(error))
                return FpResult::of(FpStatus::LockBusy);
            const QString text =
                QStringLiteral("Lock of file \"%1\" failed. %2").arg(m_lockFile, FpIo::systemText(error));
            FpTrace::error(QStringLiteral("Exception: ") + text);
            return {FpStatus::Exception, text};
        }
        FpIo::waitBeforeRetry(hooks, RetryWaitMs);
    }
    // Only documents the last holder for whoever looks at the share.
    const QByteArray holder =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz ")) +
         FpTrace::computerName())
            .toUtf8();
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
    // From here the lock object owns the descriptor and releases it.
    lock.m_fd = fd;
    lock.m_path = m_lockFile;
    FpTrace::line(QStringLiteral("Lock Get"));
    return FpResult::success();
}

FpResult FpStore::underLock(const std::function<FpResult()>& change) const
{
    FpLockFile lock;
    if (FpResult r = acquireLock(lock); !r.ok())
        return r;
    // The change runs inside guarded, so an exception still reaches the release. The change's
    // failure takes precedence over a release failure.
    const FpResult changed = guarded(change);
    const FpResult released = lock.release();
    return changed.ok() ? released : changed;
}

// FileLock
FpResult FpStore::fileLock(const QString& fileName)
{
    // A name this store already holds is success, and no second descriptor is opened.
    if (m_fileLocks.count(fileName))
        return FpResult::success();
    if (!QFileInfo::exists(fileName))
        return reportFailure(FpResult::of(FpStatus::FileMissing));
    const QByteArray name = QFile::encodeName(fileName);
    // Read-write access allows an exclusive lock. The read-only fallback takes a shared lock
    // instead.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    const bool writable = fd >= 0;
    if (!writable)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // a read-only file can still be held
    if (fd < 0)
        return reportFailure(FpIo::failure(QStringLiteral("Reset"), fileName, errno));
    if (!FpIo::lockWhole(fd, writable ? F_WRLCK : F_RDLCK)) {
        const int error = errno;
        ::close(fd);
        // Held by someone else: it is locked, which is what was asked.
        return FpIo::isLockConflict(error)
                   ? FpResult::success()
                   : reportFailure(FpIo::failure(QStringLiteral("Reset"), fileName, error));
    }
    // The descriptor stays open, and the lock stays held, until fileUnLock or the destructor
    // closes it.
    m_fileLocks[fileName] = fd;
    return FpResult::success();
}

// FileUnLock
FpResult FpStore::fileUnLock(const QString& fileName)
{
    const auto it = m_fileLocks.find(fileName);
    // Unlocking a name that is not held is success. The entry is erased before the close, so a
    // failing close still forgets it.
    if (it == m_fileLocks.end())
        return FpResult::success();
    const int fd = it->second;
    m_fileLocks.erase(it);
    if (::close(fd) != 0)
        return reportFailure(FpIo::failure(QStringLiteral("CloseFile4"), fileName, errno));
    return FpResult::success();
}
