#pragma once

#include "biometric/FingerDevice.h"

#include <QStringList>

// A reader driven by the test: scan(finger) plays a touch by a named finger.
// A finger's template is "finger:" + its name, so an identify matches the
// gallery entry holding that text. With storesPrints it behaves like a reader
// that keeps its prints and refuses to enrol a finger it already stores.
class ScriptedDevice : public FingerDevice {
public:
    static QByteArray templateOf(const QString& finger) { return "finger:" + finger.toUtf8(); }

    int readerCount() override { return plugged ? 1 : 0; }
    QString readerName() const override { return name; }
    int enrolStages() const override { return stages; }
    void enrol(Progress progress, EnrolDone done) override
    {
        m_progress = std::move(progress);
        m_enrolDone = std::move(done);
        m_scans = 0;
        ++enrolStarts;
    }
    void identify(const QList<QByteArray>& gallery, IdentifyDone done) override
    {
        lastGallery = gallery;
        m_identifyDone = std::move(done);
        ++identifyStarts;
    }
    void cancel() override { finish(DeviceOutcome::Cancelled); }
    bool isRunning() const override { return m_enrolDone || m_identifyDone; }
    void setTimeout(int ms) override { timeout = ms; }

    // The test's side: a touch by the finger, completing the running operation's scan.
    void scan(const QString& finger)
    {
        fingerTouch();
        if (m_identifyDone)
            takeIdentify()(DeviceOutcome::Done, static_cast<int>(lastGallery.indexOf(templateOf(finger))));
        else if (m_enrolDone)
            enrolScan(finger);
        fingerGone();
    }
    // Ends the running operation as the reader would.
    void finish(DeviceOutcome outcome)
    {
        if (m_identifyDone)
            takeIdentify()(outcome, -1);
        else if (m_enrolDone)
            takeEnrol()(outcome, {});
    }
    void unplug()
    {
        plugged = false;
        finish(DeviceOutcome::Removed);
        removed();
    }

    QString name = QStringLiteral("Scripted Reader");
    bool plugged = true;
    bool storesPrints = false;
    int stages = 5;
    int timeout = 0;
    int enrolStarts = 0;
    int identifyStarts = 0;
    QStringList stored;
    QList<QByteArray> lastGallery;

private:
    void enrolScan(const QString& finger)
    {
        if (storesPrints && stored.contains(finger)) {
            takeEnrol()(DeviceOutcome::Duplicate, {});
            return;
        }
        ++m_scans;
        if (m_progress)
            m_progress(m_scans, stages);
        if (m_scans < stages)
            return;
        stored << finger;
        takeEnrol()(DeviceOutcome::Done, templateOf(finger));
    }
    // The callback is cleared before it runs: it may start the next operation.
    IdentifyDone takeIdentify() { return std::exchange(m_identifyDone, nullptr); }
    EnrolDone takeEnrol()
    {
        m_progress = nullptr;
        return std::exchange(m_enrolDone, nullptr);
    }

    Progress m_progress;
    EnrolDone m_enrolDone;
    IdentifyDone m_identifyDone;
    int m_scans = 0;
};
