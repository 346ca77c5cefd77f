/*
 * Reads and changes the store's files through POSIX calls under whole-file byte-range locks.
 * FpFile::open takes the lock, retrying while another holder conflicts, and checks that the locked
 * descriptor is still the file the path names. The read, write, truncate and sync methods then
 * work on that descriptor by offset until close. replaceFile is the other way to change a file: it
 * writes a sibling .new file and renames it over the original. Failures come back as IoError
 * results naming the step, the file and the system's text.
 */
#include "biometric/FpFile.h"

#include "biometric/FpStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FpIo {
QString systemText(int error)
{
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    const qsizetype br = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return br < 0 ? text : text.left(br);
}

FpResult failure(const QString& step, const QString& file, int error)
{
    return {FpStatus::IoError,
            step + QStringLiteral(" of file ") + file + QStringLiteral(" failed: ") + systemText(error)};
}

bool lockWhole(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end, however far the file grows
#ifdef F_OFD_SETLK
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
#else
    return ::fcntl(fd, F_SETLK, &lock) == 0;
#endif
}

bool isLockConflict(int error)
{
    return error == EAGAIN || error == EACCES;
}

// The sleep hook, when set, replaces the thread sleep; processEvents runs after the wait, not
// before.
void waitBeforeRetry(const FpStoreHooks& hooks, int ms)
{
    if (hooks.sleep)
        hooks.sleep(ms);
    else
        QThread::msleep(ms);
    if (hooks.processEvents)
        hooks.processEvents();
}

namespace {
// Loops because pwrite may write less than asked. EINTR is retried, and a return of 0 counts as
// failure so the loop cannot spin. Writing by offset leaves the descriptor's file position
// untouched.
bool writeFully(int fd, const QByteArray& bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The folder's entry for a renamed file reaches the disk only when the
// folder itself is synced.
void syncFolder(const QString& path)
{
    const int dir =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
} // namespace

FpResult replaceFile(const QString& path, const QByteArray& content)
{
    const QString temp = path + QStringLiteral(".new");
    const QByteArray tempName = QFile::encodeName(temp);
    // O_TRUNC empties a .new file left behind by an earlier attempt that did not finish.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(QStringLiteral("ReWrite"), temp, errno);
    // The replacement keeps the permissions the shop gave the file on its share.
    if (struct stat old{}; ::stat(QFile::encodeName(path).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    const bool written = writeFully(fd, content, 0) && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it. When writing succeeded but close failed,
    // close's own errno is reported instead.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(tempName.constData());
        return failure(QStringLiteral("BlockWrite"), temp, error);
    }
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        return failure(QStringLiteral("Rename"), path, error);
    }
    syncFolder(path);
    return FpResult::success();
}
} // namespace FpIo

// The read's failure takes precedence; the close error is returned only when reading succeeded.
FpResult FpIo::readWholeFile(const QString& path, const FpStoreHooks& hooks, QByteArray& bytes)
{
    FpFile file(path, hooks);
    const FpResult r = file.openAndReadAll(FpFile::Access::Read, bytes);
    const FpResult closed = file.close(1);
    return r.ok() ? closed : r;
}

FpFile::FpFile(const QString& path, const FpStoreHooks& hooks) : m_path(path), m_hooks(hooks) {}

FpFile::~FpFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Compares the open descriptor's device and inode with those the path names now. It returns false
// when either lookup fails, which makes open reopen the path.
bool FpFile::sameFileAsPath() const
{
    struct stat open {
    }, named{};
    if (::fstat(m_fd, &open) != 0 || ::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

FpResult FpFile::open(Access access)
{
    const QByteArray name = QFile::encodeName(m_path);
    // Read opens read-only with a shared lock; Write and Create open read-write with an exclusive
    // one.
    int flags = O_CLOEXEC | (access == Access::Read ? O_RDONLY : O_RDWR);
    if (access == Access::Create)
        flags |= O_CREAT | O_EXCL;
    const short lockType = access == Access::Read ? F_RDLCK : F_WRLCK;
    const QString step = access == Access::Create ? QStringLiteral("ReWrite") : QStringLiteral("Reset");
    int attempt = 0;
    // Counts reopenings after the path turned out to name another file; past 100 in a row, the
    // file last locked is kept rather than looping on.
    int replaced = 0;
    while (true) {
        m_fd = ::open(name.constData(), flags, 0666);
        if (m_fd < 0)
            return FpIo::failure(step, m_path, errno);
        if (FpIo::lockWhole(m_fd, lockType)) {
            // Whoever held the lock may have replaced the file by a new one
            // (conversion, pack): work on the file the name now stands for.
            if (sameFileAsPath() || ++replaced > 100)
                return FpResult::success();
            ::close(std::exchange(m_fd, -1));
            // The path now names an existing file, so a retry of Create must open it instead of
            // failing on O_EXCL.
            flags &= ~(O_CREAT | O_EXCL);
            continue;
        }
        // errno is saved before close can change it. Only EAGAIN or EACCES mean a held lock; any
        // other error ends the open at once.
        const int error = errno;
        ::close(std::exchange(m_fd, -1));
        if (!FpIo::isLockConflict(error))
            return FpIo::failure(step, m_path, error);
        // The last failed try does not wait and goes straight to the Busy message.
        if (++attempt >= FpStore::Attempts)
            break;
        FpIo::waitBeforeRetry(m_hooks, FpStore::RetryWaitMs);
    }
    if (m_hooks.showError)
        m_hooks.showError(QStringLiteral("Database Busy\n\nPlease wait a few seconds and then Retry."));
    return FpResult::of(FpStatus::Busy);
}

FpResult FpFile::size(qint64& bytes) const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return FpIo::failure(QStringLiteral("FileSize"), m_path, errno);
    bytes = st.st_size;
    return FpResult::success();
}

FpResult FpFile::readAll(QByteArray& bytes) const
{
    qint64 total = 0;
    if (FpResult r = size(total); !r.ok())
        return r;
    return readAt(0, total, bytes);
}

FpResult FpFile::openAndReadAll(Access access, QByteArray& bytes)
{
    FpResult r = open(access);
    return r.ok() ? readAll(bytes) : r;
}

FpResult FpFile::readAt(qint64 offset, qint64 count, QByteArray& bytes) const
{
    // The buffer is sized to count and then cut to what was read, so reading past the end gives
    // fewer bytes, not an error.
    bytes.resize(count);
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, bytes.data() + done, size_t(count - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FpIo::failure(QStringLiteral("BlockRead"), m_path, errno);
        if (n == 0)
            break; // the end of the file
        done += n;
    }
    bytes.truncate(done);
    return FpResult::success();
}

FpResult FpFile::writeAt(qint64 offset, const QByteArray& bytes)
{
    if (!FpIo::writeFully(m_fd, bytes, offset))
        return FpIo::failure(QStringLiteral("BlockWrite"), m_path, errno ? errno : EIO);
    return FpResult::success();
}

FpResult FpFile::truncate(qint64 size)
{
    if (::ftruncate(m_fd, size) != 0)
        return FpIo::failure(QStringLiteral("Truncate"), m_path, errno);
    return FpResult::success();
}

FpResult FpFile::sync()
{
    // fdatasync forces the data and the file size needed to read it back, without other metadata
    // such as times.
    if (::fdatasync(m_fd) != 0)
        return FpIo::failure(QStringLiteral("Flush"), m_path, errno);
    return FpResult::success();
}

FpResult FpFile::close(int site)
{
    if (m_fd < 0)
        return FpResult::success();
    // m_fd is set to -1 before close returns, so the destructor never closes the descriptor a
    // second time, even when close fails.
    if (::close(std::exchange(m_fd, -1)) != 0)
        return FpIo::failure(QStringLiteral("CloseFile%1").arg(site), m_path, errno);
    return FpResult::success();
}
