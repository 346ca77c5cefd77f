#pragma once

#include "biometric/FpRecord.h"
#include "biometric/FpStatus.h"

#include <functional>
#include <map>
#include <optional>
#include <QString>

class FpFile;
class FpStore;

// The lock file "FPRlock.dat" held by this workstation while it changes the
// data file (an enrolment holds it for as long as its dialog is open). It is
// an exclusive byte-range lock on the open file, so it excludes other
// processes on this computer and, through the file share, on others.
// Released when the handle is destroyed.
class FpLockFile {
public:
    FpLockFile() = default;
    FpLockFile(FpLockFile&& other) noexcept;
    FpLockFile& operator=(FpLockFile&& other) noexcept;
    FpLockFile(const FpLockFile&) = delete;
    FpLockFile& operator=(const FpLockFile&) = delete;
    ~FpLockFile();

    bool isHeld() const { return m_fd >= 0; }
    // Closes the lock file (trace "Lock Released"); releasing a lock that is
    // not held is success.
    FpResult release();

private:
    friend class FpStore;
    int m_fd = -1;
    QString m_path;
};

// What the store needs of the program around it. None of it is required.
struct FpStoreHooks {
    // Lets the user interface process pending messages between retries.
    std::function<void()> processEvents;
    // A modal error box with an OK button: "Database Busy" after the last
    // retry, the failed copy of an old file before its conversion.
    std::function<void(const QString& text)> showError;
    // Receives every failure (status other than Success) of the operations
    // callers run by number: load, the user operations, pack, GetInfo,
    // IsUserEnrolled, GetFPDataSeq, FileLock/FileUnLock. The pieces the
    // reader side builds on (loadCache, readSequence, readRecordAt,
    // acquireLock, touchRecord, wipeRecordLocked, saveData) leave reporting
    // to their caller, which traces each failure its own way.
    std::function<void(int status, const QString& message)> onStatus;
    // Waits between retries; QThread::msleep when unset (tests shorten it).
    std::function<void(int ms)> sleep;
};

// The fingerprint template store: the data file shared by the workstations
// in one folder, its lock file, conversion of older versions and the cache.
// The program keeps one store for the whole run; loaded and busy belong to
// it. Every access opens the data file, works and closes it again; changes
// take an exclusive lock on it, reads a shared one.
class FpStore {
public:
    static constexpr int Attempts = 10;     // opening tries on a held lock
    static constexpr int RetryWaitMs = 250; // between tries
    static QString version() { return QStringLiteral("3.7"); }

    FpStore();
    ~FpStore();
    FpStore(const FpStore&) = delete;
    FpStore& operator=(const FpStore&) = delete;

    FpStoreHooks hooks;

    // FPReaderLoad: opens or creates the data file, converts an older
    // version, loads the matching cache. AlreadyLoaded when loaded before;
    // verifyCallbackSet says whether the caller gave a verification callback
    // (NoVerifyCallback otherwise); without hooks.onStatus: NoStatusCallback.
    // The reader side runs its connection check after it.
    FpResult load(const QString& dataFile, bool verifyCallbackSet = true);
    bool isLoaded() const { return m_loaded; }
    bool isBusy() const { return m_busy; }
    QString dataFile() const { return m_dataFile; }
    QString lockFileName() const { return m_lockFile; }
    QString deleteListFileName() const { return m_deleteFile; }

    // The matching cache loaded by load() and reloaded by saveData().
    FpCache& cache() { return m_cache; }
    // Loads a cache of the given variant from the data file.
    FpResult loadCache(FpCacheVariant variant, FpCache& cache) const;
    // The data file's sequence number (FileMissing, Corrupt, IoError, Busy).
    FpResult readSequence(qint32& sequence) const;
    // GetFPDataSeq: the named file's sequence number as the status code.
    FpResult getFPDataSeq(const QString& dataFile) const;
    // Reads the record at a file offset (Corrupt when it is not one).
    FpResult readRecordAt(qint64 offset, FpRecord& record) const;

    // Acquires the lock file: LockBusy after the last try.
    FpResult acquireLock(FpLockFile& lock) const;

    // DeleteUser / UnDeleteUser: the user's record marked deleted / active.
    FpResult deleteUser(qint32 userId);
    FpResult unDeleteUser(qint32 userId);
    // WipeRecord: the user's record turned into a free record.
    FpResult wipeRecord(qint32 userId);
    // The same, under a lock the caller already holds (the enrolment's).
    FpResult wipeRecordLocked(qint32 userId);
    // Wipeuserid: the id removed from slot 0; the record freed when empty.
    FpResult wipeUserId(qint32 userId);
    // PackDataFile: free records removed from the file.
    FpResult packDataFile();
    // GetInfo: one line per record (active and deleted) in the message.
    FpResult getInfo() const;
    // IsUserEnrolled: Success when an active record holds the id and has a
    // template, else UnknownUser.
    FpResult isUserEnrolled(qint32 userId) const;

    // SaveData, under the lock the enrolment holds: stores the template in
    // finger entry `finger` (negative: appended) of the user's record, the id
    // in `slot`. matchedUserIds: the user ids of the record the duplicate
    // check matched, when it matched one. Reloads the matching cache (the
    // store's own unless another is given).
    FpResult saveData(qint32 userId, int slot, int finger, const QByteArray& templ,
                      const std::optional<QList<qint32>>& matchedUserIds = std::nullopt,
                      FpCache* callerCache = nullptr);

    // Marks cache entry `entry` as just used: unless it is the last index
    // entry already, its timestamp becomes now in the file (when the record
    // at its offset still holds the same user ids) and in the cache, the
    // sequence number goes up and the index is rebuilt. Call under the lock.
    FpResult touchRecord(FpCache& cache, int entry);

    // FileLock / FileUnLock: a file held open exclusively until unlocked.
    FpResult fileLock(const QString& fileName);
    FpResult fileUnLock(const QString& fileName);

private:
    // Traces a failure as an error and passes it to hooks.onStatus.
    FpResult reportFailure(const FpResult& result) const;
    FpResult loadSteps(const QString& dataFile, bool verifyCallbackSet);
    FpResult createDataFile() const;
    FpResult prepareDataFile() const;
    FpResult convertDataFile(FpFile& file, const QByteArray& old) const;
    // Takes the lock file, runs the change and releases the lock.
    FpResult underLock(const std::function<FpResult()>& change) const;
    // Changes the first record (not free) that match accepts, in the data
    // file opened exclusively; the sequence number goes up when the change
    // says it changed something, or always with bumpAlways.
    FpResult changeFirstRecord(const std::function<bool(const FpRecord&)>& match,
                               const std::function<FpResult(FpFile&, FpRecord&)>& change,
                               bool bumpAlways) const;
    FpResult setRecordStatus(qint32 userId, quint8 status);
    FpResult writeSavedRecord(FpFile& file, const FpCache& full, int found, const FpRecord& record,
                              qint64 endOfFile) const;

    QString m_dataFile;
    QString m_lockFile;
    QString m_deleteFile;
    bool m_loaded = false;
    bool m_busy = false;
    FpCache m_cache;
    std::map<QString, int> m_fileLocks; // FileLock: name -> open descriptor
};
