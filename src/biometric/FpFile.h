#pragma once

#include "biometric/FpStatus.h"

#include <QByteArray>
#include <QString>

struct FpStoreHooks;

// One open of a file of the store, guarded by a byte-range lock over the
// whole file: shared for reading, exclusive for changing. The locks are
// open-file-description locks where the system has them, so they also
// exclude other opens inside this process and survive the closing of other
// descriptors of the same file (classic record locks would not), and they
// reach other computers through file shares that pass byte-range locks on
// (NFS with its lock service, SMB).
class FpFile {
public:
    enum class Access {
        Read,   // shared lock; others may read meanwhile
        Write,  // exclusive lock
        Create, // a new file, exclusive; fails when it already exists
    };

    FpFile(const QString& path, const FpStoreHooks& hooks);
    ~FpFile();
    FpFile(const FpFile&) = delete;
    FpFile& operator=(const FpFile&) = delete;

    // Opens and locks. A lock held by someone else is retried (10 tries,
    // 250 ms apart, the user interface kept alive) and then shown as
    // "Database Busy" and reported as Busy; any other failure is IoError.
    FpResult open(Access access);
    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

    FpResult size(qint64& bytes) const;
    // The whole file.
    FpResult readAll(QByteArray& bytes) const;
    // Opens and reads the whole file.
    FpResult openAndReadAll(Access access, QByteArray& bytes);
    // Up to count bytes at offset (fewer at the end of the file).
    FpResult readAt(qint64 offset, qint64 count, QByteArray& bytes) const;
    // Exactly bytes.size() bytes at offset (the file grows when needed).
    FpResult writeAt(qint64 offset, const QByteArray& bytes);
    FpResult truncate(qint64 size);
    // Forces what was written to the disk: a later write that publishes it
    // (a header, the sequence number) must never reach the disk before it.
    FpResult sync();
    // Closes; site tells the call sites apart in the message.
    FpResult close(int site);

private:
    bool sameFileAsPath() const;

    QString m_path;
    const FpStoreHooks& m_hooks;
    int m_fd = -1;
};

namespace FpIo {
// The system's text for an error number, cut before its first line break.
QString systemText(int error);
// IoError with "<step> of file <name> failed: <system text>".
FpResult failure(const QString& step, const QString& file, int error);
// Reads a whole file under a shared lock.
FpResult readWholeFile(const QString& path, const FpStoreHooks& hooks, QByteArray& bytes);
// Lays a byte-range lock over the whole open file (F_WRLCK or F_RDLCK);
// false with errno set when someone else holds a conflicting one.
bool lockWhole(int fd, short type);
bool isLockConflict(int error);
// Waits between two tries of a held lock and lets the interface breathe.
void waitBeforeRetry(const FpStoreHooks& hooks, int ms);
// Replaces a file by new content: written next to it, forced to disk and
// renamed over it, so that a crash leaves either the old or the new file,
// never a half-written one.
FpResult replaceFile(const QString& path, const QByteArray& content);
} // namespace FpIo
