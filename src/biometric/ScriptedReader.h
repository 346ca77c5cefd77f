#pragma once

#include "biometric/FingerprintReader.h"

#include <QStringList>

// A reader driven by the test: it records what the program asked of it, and
// the test plays the reader's events (connect, touch, match, status).
class ScriptedReader : public FingerprintReader {
public:
    int load(const QString& dataFile) override
    {
        loadedFiles << dataFile;
        if (loaded)
            return FpStatus::AlreadyLoaded;
        if (loadResult == FpStatus::Success)
            loaded = true;
        return loadResult;
    }
    bool isLoaded() const override { return loaded; }
    bool isReaderConnected() const override { return connected; }
    int startVerification() override
    {
        if (!connected)
            return FpStatus::NoReader;
        verifying = true;
        ++starts;
        return FpStatus::Success;
    }
    int stopVerification() override
    {
        verifying = false;
        ++stops;
        return loaded ? FpStatus::Success : FpStatus::NotLoaded;
    }
    int enrol(qint64 userId, const QString& userName, const QString& message) override
    {
        enrolments.append({userId, userName, message});
        if (enrolResult != FpStatus::Success)
            reportStatus(enrolResult, enrolMessage);
        return enrolResult;
    }

    // The reader's events.
    void plugIn()
    {
        connected = true;
        if (onReaderConnected)
            onReaderConnected();
    }
    void unplug()
    {
        connected = false;
        if (onReaderDisconnected)
            onReaderDisconnected();
    }
    void touch()
    {
        if (onFingerTouch)
            onFingerTouch();
    }
    void lift()
    {
        if (onFingerGone)
            onFingerGone();
    }
    void match(qint64 userId)
    {
        if (onVerify)
            onVerify(userId, FpStatus::Success);
    }
    void status(int code, const QString& message = {}) { reportStatus(code, message); }

    struct Enrolment {
        qint64 userId;
        QString userName;
        QString message;
    };
    int loadResult = FpStatus::Success;
    int enrolResult = FpStatus::Success;
    QString enrolMessage;
    bool loaded = false;
    bool connected = false;
    bool verifying = false;
    int starts = 0, stops = 0;
    QStringList loadedFiles;
    QList<Enrolment> enrolments;
};
