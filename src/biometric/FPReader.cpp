/*
 * Drives one fingerprint reader through FingerDevice and keeps FpStore's matching cache in step
 * with the data file. A single-shot monitor timer watches the reader's presence while verification
 * is off; while it is on, a capture loop identifies each scan against the cache; enrol runs the
 * EnrolmentLogic dialog under the lock file. m_capture is the shared generation: each new capture,
 * stop, enrolment and destruction bumps it, and a device completion carrying an older value is
 * dropped. m_verifying, m_enrolling and the store's busy flag decide whether the monitor, the
 * capture loop or the dialog may act. load creates the enrolment logic and makes the first
 * connection check.
 */
#include "biometric/FPReader.h"

#include "biometric/EnrolmentLogic.h"
#include "biometric/FpTrace.h"

#include <QCoreApplication>
#include <QEventLoop>

// Strips a leading "Fingerprint Scanner," and everything from "Fingerprint Reader" on, then trims;
// "Fingerprint Scanner, Model X Fingerprint Reader 2" gives "Model X".
QString readerDescription(const QString& productText)
{
    QString text = productText;
    const QString scanner = QStringLiteral("Fingerprint Scanner,");
    if (text.startsWith(scanner))
        text.remove(0, scanner.size());
    const qsizetype reader = text.indexOf(QStringLiteral("Fingerprint Reader"));
    if (reader >= 0)
        text.truncate(reader);
    return text.trimmed();
}

FPReader::FPReader(FingerDevice& device, QObject* parent) : QObject(parent), m_device(device)
{
    // Waits for a file held by another workstation keep the window answering.
    m_store.hooks.processEvents = [] { QCoreApplication::processEvents(); };
    m_monitor.setInterval(kMonitorIntervalMs);
    // Each tick must re-arm the timer; connectionCheck decides whether it does.
    m_monitor.setSingleShot(true);
    connect(&m_monitor, &QTimer::timeout, this, &FPReader::connectionCheck);
    // These capture this; the destructor clears them so the device cannot call into a destroyed
    // object.
    m_device.onFingerTouch = [this] { fingerTouched(); };
    m_device.onFingerGone = [this] { fingerGone(); };
    m_device.onRemoved = [this] { deviceRemoved(); };
}

FPReader::~FPReader()
{
    if (m_store.isLoaded())
        FpTrace::line(QStringLiteral("FPReader Close"));
    m_monitor.stop();
    // Bumped before cancel so any completion the cancel produces is ignored.
    ++m_capture;
    m_device.cancel();
    m_device.onFingerTouch = nullptr;
    m_device.onFingerGone = nullptr;
    m_device.onRemoved = nullptr;
}

// With no status callback, reports are dropped.
void FPReader::status(int code, const QString& message)
{
    if (callbacks.onStatus)
        callbacks.onStatus(code, message);
}

FpResult FPReader::reportFailure(const FpResult& result)
{
    if (!result.ok()) {
        // The trace falls back to the numeric code when the message is empty.
        FpTrace::error(result.message.isEmpty() ? QString::number(result.status) : result.message);
        status(result.status, result.message);
    }
    return result;
}

FpResult FPReader::load(const QString& dataFile)
{
    // The store reports its own failures to the caller's status callback.
    if (callbacks.onStatus)
        m_store.hooks.onStatus = [this](int code, const QString& message) { status(code, message); };
    else
        m_store.hooks.onStatus = nullptr;
    // The store is told whether a verify callback exists.
    const FpResult loaded = m_store.load(dataFile, static_cast<bool>(callbacks.onVerify));
    // A repeated load returns here, before creating a second EnrolmentLogic and before any reader
    // report.
    if (loaded.status == FpStatus::AlreadyLoaded)
        return loaded;
    if (!m_enrolment)
        m_enrolment = new EnrolmentLogic(m_device, m_store, this);
    m_reported = ReaderState::Unknown; // the first check after a load always reports
    connectionCheck();
    return loaded;
}

FpResult FPReader::isReaderConnected()
{
    // A busy store gives Failed with no message and no callback.
    if (m_store.isBusy())
        return {FpStatus::Failed, {}};
    return m_device.readerCount() > 0 ? FpResult::success() : FpResult::of(FpStatus::NoReader);
}

// Each tick while verification is inactive: a change of the reader's presence is reported.
void FPReader::connectionCheck()
{
    // While the store is busy or an enrolment runs, the check is only postponed by one interval.
    if (m_store.isBusy() || m_enrolling) {
        m_monitor.start();
        return;
    }
    // Also cancels a pending tick when called directly from load.
    m_monitor.stop();
    reportReader(m_device.readerCount() > 0);
    // If a report callback started verification, m_verifying is now set and the monitor stays off.
    if (!m_verifying && !m_enrolling)
        m_monitor.start();
}

void FPReader::reportReader(bool connected)
{
    const ReaderState now = connected ? ReaderState::Connected : ReaderState::Disconnected;
    // Only changes are reported: a reader that stays connected across many ticks reports once.
    if (now == m_reported)
        return;
    m_reported = now;
    if (connected) {
        FpTrace::line(QStringLiteral("FPReader Connected"));
        if (callbacks.onReaderConnected)
            callbacks.onReaderConnected();
        else
            status(FpStatus::ReaderConnected, FpStatus::text(FpStatus::ReaderConnected));
    } else {
        FpTrace::line(QStringLiteral("FPReader Disconnected"));
        if (callbacks.onReaderDisconnected)
            callbacks.onReaderDisconnected();
        else
            status(FpStatus::NoReader, FpStatus::text(FpStatus::NoReader));
    }
}

// The reader went away: its capture has ended; the watch takes over until it is back.
void FPReader::deviceRemoved()
{
    // Removal is ignored while the store is busy, during enrolment, or before a load.
    if (m_store.isBusy() || m_enrolling || !m_store.isLoaded())
        return;
    if (m_verifying) {
        m_verifying = false;
        // The ended capture's late completion is dropped by the bumped generation.
        ++m_capture;
    }
    // Another reader still attached leaves the reported state unchanged.
    if (m_device.readerCount() == 0)
        reportReader(false);
    if (!m_monitor.isActive())
        m_monitor.start();
}

void FPReader::fingerTouched()
{
    // Re-armed on each touch so the next lift is reported once; startVerification sets the flag so
    // a lift without a touch after starting is not reported.
    m_goneHandled = false;
    if (callbacks.onFingerTouch)
        callbacks.onFingerTouch();
    // The enrolment logic sees touches only while enrol is running.
    if (m_enrolling && m_enrolment)
        m_enrolment->fingerTouched();
}

void FPReader::fingerGone()
{
    if (m_goneHandled)
        return;
    m_goneHandled = true;
    if (callbacks.onFingerGone)
        callbacks.onFingerGone();
    if (m_enrolling && m_enrolment)
        m_enrolment->fingerLifted();
}

FpResult FPReader::startVerification()
{
    FpTrace::line(QStringLiteral("StartVerification"));
    if (m_store.isBusy())
        return {FpStatus::Failed, {}};
    // These failures reach the status callback through reportFailure; a busy store above fails
    // silently.
    if (m_device.readerCount() == 0)
        return reportFailure(FpResult::of(FpStatus::NoReader));
    if (!m_store.isLoaded())
        return reportFailure(FpResult::of(FpStatus::NotLoaded));
    // The monitor stays off while verifying; stopVerification or a removal restarts it.
    m_monitor.stop();
    m_goneHandled = true;
    FpTrace::line(QStringLiteral("StartVerification - Pre GetSeq"));
    qint32 sequence = 0;
    const FpResult seq = m_store.readSequence(sequence);
    if (!seq.ok())
        return reportFailure(seq);
    // The cache is reloaded only when the file's sequence differs from the cached one.
    if (sequence != m_store.cache().sequence) {
        FpTrace::line(QStringLiteral("StartVerification - Pre LoadData"));
        const FpResult loaded = m_store.loadCache(FpCacheVariant::Matching, m_store.cache());
        if (!loaded.ok())
            return reportFailure(loaded);
    }
    FpTrace::line(QStringLiteral("StartVerification - Pre StartCapture"));
    // A second start while already verifying returns Success without a second capture.
    if (!m_verifying) {
        m_verifying = true;
        captureNext();
    }
    FpTrace::line(QStringLiteral("StartVerification - Done"));
    return FpResult::success();
}

FpResult FPReader::stopVerification()
{
    FpTrace::line(QStringLiteral("StopVerification"));
    if (m_store.isBusy())
        return {FpStatus::Failed, {}};
    if (!m_store.isLoaded())
        return reportFailure(FpResult::of(FpStatus::NotLoaded));
    // The cancelled capture's completion carries the old generation and is ignored.
    ++m_capture;
    m_device.cancel();
    m_verifying = false;
    m_monitor.start();
    return FpResult::success();
}

// Capture while verification is active: one scan at a time against the
// matching cache, most recently used record first.
void FPReader::captureNext()
{
    if (!m_verifying || m_enrolling)
        return;
    const FpCache& cache = m_store.cache();
    // Shared with the completion so a matched position still maps to its ids after the cache
    // changes.
    auto items = std::make_shared<QList<GalleryItem>>();
    QList<QByteArray> gallery;
    // The index is walked backwards, so the gallery lists the most recently used records first.
    for (auto it = cache.index.crbegin(); it != cache.index.crend(); ++it) {
        const int entry = FpCache::entryOf(*it);
        if (entry < 0 || entry >= cache.entries.size())
            continue;
        const FpRecord& record = cache.entries[entry];
        for (const QByteArray& templ : record.templates) {
            // A template and its item are appended together, so position i in the gallery is item
            // i.
            if (templ.isEmpty())
                continue;
            items->append({record.userIds, templ});
            gallery << templ;
        }
    }
    // This capture's generation; a later capture, stop or enrolment makes it stale.
    const quint64 capture = ++m_capture;
    m_device.setTimeout(kScanTimeoutMs);
    m_device.identify(gallery, [this, capture, items](DeviceOutcome outcome, int matched) {
        if (capture != m_capture)
            return;
        // A negative or out-of-range position means no match and is passed as null.
        scanned(outcome, matched >= 0 && matched < items->size() ? &items->at(matched) : nullptr);
    });
}

void FPReader::scanned(DeviceOutcome outcome, const GalleryItem* matched)
{
    switch (outcome) {
    // No new capture: whoever cancelled decides what follows.
    case DeviceOutcome::Cancelled:
        return;
    case DeviceOutcome::Removed:
        // A removal ends verification instead of asking the reader again.
        deviceRemoved();
        return;
    case DeviceOutcome::Done:
        FpTrace::line(QStringLiteral("  CaptureComplete"));
        FpTrace::line(m_verifying ? QStringLiteral("    Verification ON")
                                  : QStringLiteral("    Verification OFF"));
        match(matched);
        break;
    case DeviceOutcome::TimedOut:
        break; // nobody came: the reader is asked again
    default:
        // A reader that fails at once must not be asked again in a tight loop.
        FpTrace::error(readerDescription(m_device.readerName()) + QStringLiteral(" Capture failed"));
        // Retries after one monitor interval, and only if no stop or new capture happened in
        // between.
        QTimer::singleShot(kMonitorIntervalMs, this, [this, capture = m_capture] {
            if (capture == m_capture)
                captureNext();
        });
        return;
    }
    // After Done or TimedOut the loop continues; captureNext returns at once if a callback in
    // match stopped verification.
    captureNext();
}

// The cache entry that now holds the matched template under the same ids.
int FPReader::currentEntry(const GalleryItem& matched)
{
    const FpCache& cache = m_store.cache();
    // Found by ids and template content, since a reload between scan and match can move entries;
    // -1 when the record is gone.
    for (int i = 0; i < cache.entries.size(); ++i) {
        const FpRecord& r = cache.entries[i];
        if (r.userIds == matched.userIds && r.templates.contains(matched.templ))
            return i;
    }
    return -1;
}

void FPReader::match(const GalleryItem* matched)
{
    const QString reader = readerDescription(m_device.readerName());
    // A reader gone before the match reports NoReader, and no verification is reported.
    if (m_device.readerCount() == 0) {
        FpTrace::error(QStringLiteral("Verification and no FP Reader connected"));
        status(FpStatus::NoReader, FpStatus::text(FpStatus::NoReader));
        return;
    }
    FpLockFile lock;
    m_store.acquireLock(lock); // the match goes on without it, only the touch needs it
    qint32 sequence = 0;
    const FpResult seq = m_store.readSequence(sequence);
    if (!seq.ok()) {
        FpTrace::error(QStringLiteral("Verification GetSeq failed:- File ") + m_store.dataFile());
        status(seq.status, seq.message);
        return;
    }
    FpCache& cache = m_store.cache();
    if (sequence != cache.sequence) {
        const FpResult loaded = m_store.loadCache(FpCacheVariant::Matching, cache);
        if (!loaded.ok()) {
            FpTrace::error(QStringLiteral("Verification LoadData Failed: Status ") +
                           QString::number(loaded.status) + u' ' + loaded.message);
            status(loaded.status, loaded.message);
            return;
        }
    }
    const int entry = matched ? currentEntry(*matched) : -1;
    qint32 userId = -1;
    // The record's first id is the user; no ids or a negative first id counts as unknown.
    if (entry >= 0 && !cache.entries[entry].userIds.isEmpty() && cache.entries[entry].userIds.first() >= 0)
        userId = cache.entries[entry].userIds.first();
    // The record is moved to most recently used only with the lock held.
    if (lock.isHeld() && userId >= 0)
        touch(entry, userId);
    // Released before the caller's callbacks run.
    lock.release();
    if (userId < 0) {
        FpTrace::line(reader + QStringLiteral(" Verify failed (0)"));
        status(FpStatus::UnknownUser, FpStatus::text(FpStatus::UnknownUser));
        return;
    }
    FpTrace::line(reader + QStringLiteral(" Verify successful Code: %1(0)").arg(userId));
    if (callbacks.onVerify)
        callbacks.onVerify(userId, FpStatus::Success);
}

// The identified record becomes the most recently used one.
void FPReader::touch(int entry, qint32 userId)
{
    FpCache& cache = m_store.cache();
    const FpResult touched = m_store.touchRecord(cache, entry);
    if (touched.ok())
        return;
    const QString reader = readerDescription(m_device.readerName());
    FpTrace::error(reader + QStringLiteral(" Verify Update failed: Code %1(0)").arg(userId));
    FpTrace::error(reader + QStringLiteral(" Error message: ") + touched.message);
    // Differs from any file's number, also from 0: the next match reloads.
    cache.sequence = ~cache.sequence;
    // Only codes below Success reach the status callback; others are only traced.
    if (touched.status < FpStatus::Success)
        status(touched.status, touched.message);
}

FpResult FPReader::enrolChecks(qint64 userId)
{
    if (m_device.readerCount() == 0)
        return FpResult::of(FpStatus::NoReader);
    if (!m_store.isLoaded())
        return FpResult::of(FpStatus::NotLoaded);
    // Checked on the full 64-bit value before truncation.
    if (userId <= 0)
        return FpResult::of(FpStatus::BadUserId);
    return FpResult::success();
}

FpResult FPReader::enrol(qint64 userId, const QString& userName, const QString& message)
{
    if (m_store.isBusy())
        return {FpStatus::Failed, {}};
    // A second enrolment, such as one started from a callback during the dialog's event loop, is
    // refused.
    if (m_enrolling)
        return reportFailure(FpResult::of(FpStatus::ConcurrentEnrolment));
    const bool wasVerifying = m_verifying;
    // Set before the checks so connectionCheck, deviceRemoved and captureNext hold off throughout.
    m_enrolling = true;
    // The component uses the low 32 bits of the user number.
    const auto id = static_cast<qint32>(userId);
    FpTrace::line(QStringLiteral("Enrolment: Code %1 (0)").arg(id));
    if (!message.trimmed().isEmpty())
        FpTrace::line(QStringLiteral("  Message: ") + message);
    FpTrace::line(QStringLiteral("  File : ") + m_store.dataFile());
    FpResult result = enrolChecks(userId);
    FpLockFile lock;
    // The lock is taken only after the checks pass.
    if (result.ok())
        result = m_store.acquireLock(lock);
    if (result.ok()) {
        // A non-empty message is the caption as given; otherwise at most 20 characters of the
        // name, so a 25-character name loses its last 5.
        const QString caption = !message.isEmpty() ? message
                                                   : QStringLiteral("Enrolment for \"") + userName.left(20) +
                                                         QStringLiteral("\" in progress");
        m_monitor.stop();
        // Any verification capture is stopped before the dialog begins.
        ++m_capture;
        m_device.cancel();
        m_verifying = false;
        result = m_enrolment->begin(id, caption);
        if (result.ok()) {
            const bool done = runDialog();
            result = m_enrolment->status();
            // The logic can report success while the dialog closed without "Done"; that counts as
            // Cancelled.
            if (result.ok() && !done)
                result = FpResult::of(FpStatus::Cancelled); // closed without "Done"
        }
        // Called after begin whether or not it succeeded.
        m_enrolment->end();
    }
    // The lock is released before verification restarts.
    lock.release();
    m_enrolling = false;
    if (result.ok()) {
        resumeAfterEnrolment(wasVerifying, result);
        FpTrace::line(QStringLiteral("Enrolment Done"));
    } else {
        // Verification restarts only if it was on and a reader remains; its own result is not
        // kept, and the enrolment failure is reported after it.
        m_verifying = false;
        if (wasVerifying && m_device.readerCount() > 0)
            startVerification();
        else
            m_monitor.start();
        reportFailure(result);
    }
    FpTrace::line(QStringLiteral("  After StopCapture"));
    FpTrace::line(QStringLiteral("  Before status restore"));
    FpTrace::line(m_verifying ? QStringLiteral("  Verification ON") : QStringLiteral("  Verification OFF"));
    return result;
}

void FPReader::resumeAfterEnrolment(bool wasVerifying, FpResult& result)
{
    if (!wasVerifying) {
        m_monitor.start();
        return;
    }
    // A failed restart replaces the enrolment's success as the result.
    const FpResult started = startVerification();
    if (!started.ok())
        result = started;
}

// The dialog runs modally; without a window the enrolment runs in a local event loop.
bool FPReader::runDialog()
{
    // With a window hook, its answer decides whether the dialog was accepted.
    if (showEnrolment)
        return showEnrolment(*m_enrolment);
    QEventLoop loop;
    bool closed = false;
    // Connected before shown(), which may request the close at once; closed then keeps exec from
    // waiting for a close that already happened.
    const auto connection = connect(m_enrolment, &EnrolmentLogic::closeRequested, &loop, [&] {
        closed = true;
        loop.quit();
    });
    m_enrolment->shown();
    if (!closed)
        loop.exec();
    // The logic outlives this loop, so the connection to its stack variables must go.
    disconnect(connection);
    return m_enrolment->accepted();
}
