#pragma once

#include "biometric/FpStatus.h"

#include <functional>
#include <QString>
#include <QtGlobal>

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
