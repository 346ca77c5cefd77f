#pragma once

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>

// How one reader operation ended.
enum class DeviceOutcome {
    Done,      // the operation completed (an identify may still have matched nothing)
    Failed,    // the reader could not complete it (bad scans, protocol error)
    Duplicate, // enrolment refused: the reader already stores this finger
    Cancelled, // stopped by cancel()
    TimedOut,  // no finger within the operation's time limit
    Removed,   // the reader was unplugged
};

// The fingerprint reader as the component drives it: scans turned into
// templates (enrolment) or compared with a gallery of templates (identify).
// Templates are the reader library's serialized prints, opaque bytes here.
// At most one operation runs at a time; starting one while another is being
// cancelled queues it. Every completion arrives on the caller's thread.
class FingerDevice {
public:
    virtual ~FingerDevice() = default;

    // Readers present now; when none is known it looks again (a reader
    // plugged in since is found).
    virtual int readerCount() = 0;
    // The reader's product text, for trace lines.
    virtual QString readerName() const = 0;
    // Scans needed to make one template.
    virtual int enrolStages() const = 0;

    using Progress = std::function<void(int completedStages, int stages)>;
    using EnrolDone = std::function<void(DeviceOutcome outcome, const QByteArray& templ)>;
    // Scans a finger until a template is made: progress after each accepted scan.
    virtual void enrol(Progress progress, EnrolDone done) = 0;
    using IdentifyDone = std::function<void(DeviceOutcome outcome, int matched)>;
    // One scan compared with the gallery; matched is the index of the first
    // template that matched, or -1 when none did.
    virtual void identify(const QList<QByteArray>& gallery, IdentifyDone done) = 0;
    // Stops the running operation; it completes with Cancelled.
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
    // A limit for each operation in milliseconds (0: none).
    virtual void setTimeout(int ms) = 0;

    std::function<void()> onFingerTouch;
    std::function<void()> onFingerGone;
    std::function<void()> onRemoved;

protected:
    void fingerTouch()
    {
        if (onFingerTouch)
            onFingerTouch();
    }
    void fingerGone()
    {
        if (onFingerGone)
            onFingerGone();
    }
    void removed()
    {
        if (onRemoved)
            onRemoved();
    }
};
