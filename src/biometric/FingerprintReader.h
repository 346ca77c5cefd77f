#pragma once

#include <functional>
#include <QString>
#include <QtGlobal>

// Status codes of the fingerprint component that the program acts on.
namespace FpStatus {
constexpr int Success = -1;
constexpr int Failed = -2;
constexpr int UnknownUser = -3; // "Verification unsuccessful"
constexpr int OtherUser = -4;   // the finger is enrolled for another user
constexpr int NotLoaded = -5;
constexpr int AlreadyLoaded = -6; // "Fingerprint routine already loaded"
constexpr int BadUserId = -8;
constexpr int Cancelled = -14;       // "Enrolment cancelled"
constexpr int NoReader = -19;        // "No Fingerprint Reader Connected"
constexpr int ReaderConnected = -21; // "Fingerprint Reader Connected"
constexpr int ConcurrentEnrolment = -26;
} // namespace FpStatus

// The fingerprint component as the login dialog and the users page drive it:
// load a data file, start and stop verification, enrol a user number, ask
// whether it is loaded; it answers through the callbacks below, which its
// current user sets (the last one set wins, as only one screen uses the
// reader at a time). Every failure is also reported to onStatus.
class FingerprintReader {
public:
    virtual ~FingerprintReader() = default;

    // Loads the component with the templates' data file. Success, or
    // AlreadyLoaded when it was loaded before in this run.
    virtual int load(const QString& dataFile) = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isReaderConnected() const = 0;
    // Identifies every finger placed on the reader until stopped.
    virtual int startVerification() = 0;
    virtual int stopVerification() = 0;
    // Enrols a finger for the user number (Users.UId); the name (at most 20
    // characters) is shown while enrolling, or the message when one is given.
    virtual int enrol(qint64 userId, const QString& userName, const QString& message) = 0;

    std::function<void()> onFingerTouch;
    std::function<void()> onFingerGone;
    std::function<void()> onReaderConnected;
    std::function<void()> onReaderDisconnected;
    // A placed finger was identified as the user number it was enrolled under.
    std::function<void(qint64 userId, int status)> onVerify;
    std::function<void(int status, const QString& message)> onStatus;

    void clearCallbacks()
    {
        onFingerTouch = nullptr;
        onFingerGone = nullptr;
        onReaderConnected = nullptr;
        onReaderDisconnected = nullptr;
        onVerify = nullptr;
        onStatus = nullptr;
    }

protected:
    void reportStatus(int status, const QString& message)
    {
        if (onStatus)
            onStatus(status, message);
    }
};
