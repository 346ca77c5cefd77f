#pragma once

#include "biometric/FingerDevice.h"
#include "biometric/FpStatus.h"
#include "biometric/FpStore.h"

#include <functional>
#include <QObject>
#include <QTimer>

class EnrolmentLogic;

// What the component tells its caller. Only OnVerify and OnStatus are
// required; the reader callbacks are optional.
struct FPReaderCallbacks {
    std::function<void(qint64 userId, int status)> onVerify;
    std::function<void(int status, const QString& message)> onStatus;
    std::function<void()> onFingerTouch;
    std::function<void()> onFingerGone;
    std::function<void()> onReaderConnected;
    std::function<void()> onReaderDisconnected;
};

// The reader side of the fingerprint component: verification of every finger
// placed while it is active, enrolment through its dialog, and the watch on
// the reader's connection; the template store underneath. One per program,
// on the GUI thread.
class FPReader : public QObject {
    Q_OBJECT
public:
    static constexpr int kMonitorIntervalMs = 1000;
    // How long one scan may wait for a finger before the reader is asked again.
    static constexpr int kScanTimeoutMs = 30000;

    explicit FPReader(FingerDevice& device, QObject* parent = nullptr);
    ~FPReader() override;

    FPReaderCallbacks callbacks;
    // Shows the enrolment dialog modally; true when it closed with "Done".
    // Unset, the dialog runs without a window until it closes.
    std::function<bool(EnrolmentLogic& dialog)> showEnrolment;

    FpStore& store() { return m_store; }
    FingerDevice& device() { return m_device; }
    EnrolmentLogic* enrolment() const { return m_enrolment; }
    void setMonitorInterval(int ms) { m_monitor.setInterval(ms); }

    // FPReaderLoad, then the first connection check, which always reports.
    FpResult load(const QString& dataFile);
    bool isLoaded() const { return m_store.isLoaded(); }
    // IsReaderConnected: Success with a reader present, else NoReader.
    FpResult isReaderConnected();
    FpResult startVerification();
    FpResult stopVerification();
    bool verificationActive() const { return m_verifying; }
    bool enrolling() const { return m_enrolling; }
    // Enrols finger entry 0 of the user; the caption is the message when
    // given, else made from the name.
    FpResult enrol(qint64 userId, const QString& userName, const QString& message);

private:
    FpResult reportFailure(const FpResult& result);
    void status(int code, const QString& message);
    void connectionCheck();
    void reportReader(bool connected);
    void deviceRemoved();
    void fingerTouched();
    void fingerGone();
    // A template of the gallery with the ids of the record it came from.
    struct GalleryItem {
        QList<qint32> userIds;
        QByteArray templ;
    };
    void captureNext();
    void scanned(DeviceOutcome outcome, const GalleryItem* matched);
    void match(const GalleryItem* matched);
    int currentEntry(const GalleryItem& matched);
    void touch(int entry, qint32 userId);
    FpResult enrolChecks(qint64 userId);
    bool runDialog();
    void resumeAfterEnrolment(bool wasVerifying, FpResult& result);

    FingerDevice& m_device;
    FpStore m_store;
    EnrolmentLogic* m_enrolment = nullptr;
    QTimer m_monitor;
    enum class ReaderState { Unknown, Connected, Disconnected };
    ReaderState m_reported = ReaderState::Unknown;
    bool m_verifying = false;
    bool m_enrolling = false;
    bool m_goneHandled = true;
    quint64 m_capture = 0; // the scan of an earlier capture is ignored
};

// The reader's product text as trace lines name it.
QString readerDescription(const QString& productText);
