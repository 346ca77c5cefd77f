// libfprint first: GIO declares a struct field named "signals", which Qt's
// keyword macro would rewrite.
#include <fprint.h>

#include "biometric/FprintDevice.h"

#include <QTimer>

namespace {
constexpr int kOpenTimeoutMs = 5000;
constexpr int kCloseTimeoutMs = 2000;

// Cancels a GCancellable after a delay unless disarmed first.
class Deadline {
public:
    // A zero or negative delay arms no timer, so such a deadline never expires. The timer runs in
    // the default GLib main context.
    Deadline(GCancellable* cancellable, int ms) : m_cancellable(cancellable)
    {
        if (ms > 0)
            m_source = g_timeout_add(static_cast<guint>(ms), &Deadline::fire, this);
    }
    // Removing the source on destruction keeps fire from running with a dangling this.
    ~Deadline() { disarm(); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    void disarm()
    {
        if (m_source)
            g_source_remove(m_source);
        m_source = 0;
    }
    bool expired() const { return m_expired; }

private:
    static gboolean fire(gpointer self)
    {
        auto* d = static_cast<Deadline*>(self);
        // Cleared first because returning G_SOURCE_REMOVE ends the source; a later disarm must not
        // remove it a second time.
        d->m_source = 0;
        d->m_expired = true;
        g_cancellable_cancel(d->m_cancellable);
        return G_SOURCE_REMOVE;
    }
    GCancellable* m_cancellable;
    guint m_source = 0;
    bool m_expired = false;
};

QByteArray serialize(FpPrint* print)
{
    guchar* data = nullptr;
    gsize size = 0;
    if (!print || !fp_print_serialize(print, &data, &size, nullptr))
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    g_free(data);
    return bytes;
}
} // namespace

// One running operation. The GLib callbacks own it until it completes; it
// reaches the device through a weak reference, so a device destroyed
// meanwhile is not touched.
struct DeviceOp {
    std::weak_ptr<FprintDevice::Impl> owner;
    // Each operation cancels through its own cancellable, so a cancel never reaches the next
    // operation.
    GCancellable* cancellable = g_cancellable_new();
    std::unique_ptr<Deadline> deadline;
    FingerDevice::Progress progress;
    FingerDevice::EnrolDone enrolDone;
    FingerDevice::IdentifyDone identifyDone;
    GPtrArray* prints = nullptr; // the gallery handed to libfprint
    QList<int> galleryIndex;     // prints[i] is gallery entry galleryIndex[i]

    ~DeviceOp()
    {
        // The deadline is reset first, so its timer cannot cancel the cancellable after the unref
        // below.
        deadline.reset();
        if (prints)
            g_ptr_array_unref(prints);
        g_object_unref(cancellable);
    }
};

struct FprintDevice::Impl {
    FprintDevice* q = nullptr;
    FpContext* context = nullptr;
    FpDevice* device = nullptr;
    bool removed = false;
    bool fingerPresent = false;
    int timeoutMs = 0;
    // Not owning: the completion callback frees the operation, and finished clears this pointer.
    DeviceOp* op = nullptr;
    // Holds only the latest request, so a second start during a cancel replaces the first.
    std::function<void()> queued; // started once the cancelled operation has ended

    ~Impl() { drop(); }

    bool ensureDevice();
    void drop();
    void start(std::function<void()> launch);
    DeviceOutcome outcomeOf(const GError* error) const;
    void finished(DeviceOp* done);

    static void onRemoved(FpDevice*, gpointer self);
    static void onFingerStatus(GObject*, GParamSpec*, gpointer self);
};

void FprintDevice::Impl::drop()
{
    if (device) {
        // Handlers are disconnected first so that closing and unref cannot call back into this
        // object. The close is bounded by kCloseTimeoutMs through a deadline.
        g_signal_handlers_disconnect_by_data(device, this);
        if (fp_device_is_open(device)) {
            GCancellable* cancellable = g_cancellable_new();
            Deadline deadline(cancellable, kCloseTimeoutMs);
            fp_device_close_sync(device, cancellable, nullptr);
            g_object_unref(cancellable);
        }
        g_object_unref(device);
        device = nullptr;
    }
    if (context)
        g_object_unref(context);
    context = nullptr;
    // Reset so the next device starts with no leftover removal or finger state.
    removed = false;
    fingerPresent = false;
}

bool FprintDevice::Impl::ensureDevice()
{
    if (device && !removed)
        return true;
    // While an operation on the removed reader is still running, the old device is kept, so drop
    // never closes a device that has an operation in flight.
    if (op)
        return false; // the removed reader's operation has not ended yet
    drop();
    context = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context);
    if (!devices || devices->len == 0)
        return false;
    // The array belongs to the context, so the device takes its own reference; only index 0 is
    // used.
    device = FP_DEVICE(g_object_ref(g_ptr_array_index(devices, 0)));
    // Connected with this as the data pointer, which is how drop finds and disconnects them.
    g_signal_connect(device, "removed", G_CALLBACK(&Impl::onRemoved), this);
    g_signal_connect(device, "notify::finger-status", G_CALLBACK(&Impl::onFingerStatus), this);
    GCancellable* cancellable = g_cancellable_new();
    Deadline deadline(cancellable, kOpenTimeoutMs);
    GError* error = nullptr;
    const bool opened = fp_device_open_sync(device, cancellable, &error);
    g_object_unref(cancellable);
    // A failed or timed-out open drops the context and the device, so the next call lists the
    // readers anew.
    if (!opened) {
        g_warning("Cannot open the fingerprint reader: %s", error ? error->message : "");
        g_clear_error(&error);
        drop();
        return false;
    }
    return true;
}

void FprintDevice::Impl::onRemoved(FpDevice*, gpointer self)
{
    auto* d = static_cast<Impl*>(self);
    d->removed = true;
    // Told from the event loop: the handler may look for readers again,
    // which must not drop the device inside its own signal.
    QTimer::singleShot(0, [weak = std::weak_ptr<Impl>(d->q->d)] {
        if (auto d = weak.lock())
            d->q->FingerDevice::removed();
    });
}

void FprintDevice::Impl::onFingerStatus(GObject*, GParamSpec*, gpointer self)
{
    auto* d = static_cast<Impl*>(self);
    const bool present = (fp_device_get_finger_status(d->device) & FP_FINGER_STATUS_PRESENT) != 0;
    // Only changes are reported; repeated notifications with the same presence emit nothing.
    if (present == d->fingerPresent)
        return;
    d->fingerPresent = present;
    if (present)
        d->q->fingerTouch();
    else
        d->q->fingerGone();
}

DeviceOutcome FprintDevice::Impl::outcomeOf(const GError* error) const
{
    if (!error)
        return DeviceOutcome::Done;
    // Cancellation is split by whether this operation's deadline fired, so outcomeOf must run
    // before finished clears op. It is checked before removal, so a cancelled operation on a
    // removed reader reports Cancelled or TimedOut.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return op && op->deadline && op->deadline->expired() ? DeviceOutcome::TimedOut
                                                             : DeviceOutcome::Cancelled;
    // The removed flag also turns any other error into Removed.
    if (g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_REMOVED) || removed)
        return DeviceOutcome::Removed;
    if (g_error_matches(error, FP_DEVICE_ERROR, FP_DEVICE_ERROR_DATA_DUPLICATE))
        return DeviceOutcome::Duplicate;
    return DeviceOutcome::Failed;
}

void FprintDevice::Impl::start(std::function<void()> launch)
{
    // A running operation is cancelled and the new one waits in queued; finished posts it once the
    // cancelled operation's callback arrives.
    if (op) {
        queued = std::move(launch);
        g_cancellable_cancel(op->cancellable);
        return;
    }
    launch();
}

// The operation has ended: the next one may start, then the caller hears.
void FprintDevice::Impl::finished(DeviceOp* done)
{
    if (op == done)
        op = nullptr;
    // The next launch is posted to the event loop, so it starts only after the current callback
    // has told its caller, and it does not start at all if the Impl is gone by then.
    if (auto next = std::exchange(queued, nullptr))
        QTimer::singleShot(0, [weak = std::weak_ptr<Impl>(q->d), next] {
            if (weak.lock())
                next();
        });
}

FprintDevice::FprintDevice() : d(std::make_shared<Impl>())
{
    d->q = this;
}

FprintDevice::~FprintDevice()
{
    cancel();
    // Let a cancelled operation end before the reader is closed.
    const gint64 until = g_get_monotonic_time() + kCloseTimeoutMs * 1000;
    while (d->op && g_get_monotonic_time() < until)
        g_main_context_iteration(nullptr, FALSE);
    d->q = nullptr;
}

int FprintDevice::readerCount()
{
    return d->ensureDevice() ? 1 : 0;
}

QString FprintDevice::readerName() const
{
    return d->device ? QString::fromUtf8(fp_device_get_name(d->device)) : QString();
}

int FprintDevice::enrolStages() const
{
    const int stages = d->device ? fp_device_get_nr_enroll_stages(d->device) : 0;
    // When there is no device, or the library gives no stage count, five stages are assumed.
    return stages > 0 ? stages : 5;
}

bool FprintDevice::isRunning() const
{
    return d->op != nullptr;
}

void FprintDevice::setTimeout(int ms)
{
    d->timeoutMs = ms;
}

void FprintDevice::cancel()
{
    // The queued launch is dropped first, so a cancel does not start the waiting operation once
    // the current one ends.
    d->queued = nullptr;
    if (d->op)
        g_cancellable_cancel(d->op->cancellable);
}

namespace {
// The reader is gone or never came: the caller hears it from the event loop,
// as it would hear any other ending.
template <typename Done> void failLater(const std::shared_ptr<FprintDevice::Impl>& d, Done done)
{
    QTimer::singleShot(0, [weak = std::weak_ptr<FprintDevice::Impl>(d), done] {
        if (weak.lock())
            done();
    });
}
} // namespace

void FprintDevice::enrol(Progress progress, EnrolDone done)
{
    d->start([this, progress, done] {
        // When no reader can be opened, the caller hears Removed with no template, delivered
        // through the event loop like any other ending.
        if (!d->ensureDevice()) {
            failLater(d, [done] { done(DeviceOutcome::Removed, {}); });
            return;
        }
        auto* op = new DeviceOp;
        op->owner = d;
        op->progress = progress;
        op->enrolDone = done;
        // timeoutMs is read at launch, so setTimeout affects only later operations; a value of
        // zero or less sets no time limit.
        op->deadline = std::make_unique<Deadline>(op->cancellable, d->timeoutMs);
        d->op = op;
        auto onProgress = [](FpDevice* dev, gint stages, FpPrint*, gpointer data, GError* error) {
            auto* op = static_cast<DeviceOp*>(data);
            // Progress is passed on only while the device object lives and the step carried no
            // error.
            if (!error && op->progress && !op->owner.expired())
                op->progress(stages, fp_device_get_nr_enroll_stages(dev));
        };
        auto onDone = [](GObject* source, GAsyncResult* result, gpointer data) {
            // The callback takes ownership, so the operation is freed when the callback returns,
            // whether or not the device still exists.
            std::unique_ptr<DeviceOp> op(static_cast<DeviceOp*>(data));
            GError* error = nullptr;
            FpPrint* print = fp_device_enroll_finish(FP_DEVICE(source), result, &error);
            const QByteArray bytes = serialize(print);
            if (print)
                g_object_unref(print);
            if (auto d = op->owner.lock()) {
                const DeviceOutcome outcome = d->outcomeOf(error);
                d->finished(op.get());
                // A reported success whose print could not be serialized becomes Failed, so Done
                // always carries bytes.
                op->enrolDone(outcome == DeviceOutcome::Done && bytes.isEmpty() ? DeviceOutcome::Failed
                                                                                : outcome,
                              bytes);
            }
            g_clear_error(&error);
        };
        fp_device_enroll(d->device, fp_print_new(d->device), op->cancellable, onProgress, op, nullptr, onDone,
                         op);
    });
}

void FprintDevice::identify(const QList<QByteArray>& gallery, IdentifyDone done)
{
    d->start([this, gallery, done] {
        if (!d->ensureDevice()) {
            failLater(d, [done] { done(DeviceOutcome::Removed, -1); });
            return;
        }
        auto* op = new DeviceOp;
        op->owner = d;
        op->identifyDone = done;
        op->prints = g_ptr_array_new_with_free_func(g_object_unref);
        // Only prints that deserialize and suit this reader enter the array, and galleryIndex
        // keeps their original positions. Example: in a gallery of three where entry 1 cannot be
        // decoded, the array holds entries 0 and 2, so a match at array index 1 reports gallery
        // entry 2.
        for (int i = 0; i < gallery.size(); ++i) {
            // A template of another reader or a damaged one cannot match here.
            const QByteArray& t = gallery[i];
            FpPrint* print = fp_print_deserialize(reinterpret_cast<const guchar*>(t.constData()),
                                                  static_cast<gsize>(t.size()), nullptr);
            if (!print)
                continue;
            if (!fp_print_compatible(print, d->device)) {
                g_object_unref(print);
                continue;
            }
            g_ptr_array_add(op->prints, print);
            op->galleryIndex << i;
        }
        op->deadline = std::make_unique<Deadline>(op->cancellable, d->timeoutMs);
        d->op = op;
        auto onDone = [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<DeviceOp> op(static_cast<DeviceOp*>(data));
            GError* error = nullptr;
            FpPrint* match = nullptr;
            fp_device_identify_finish(FP_DEVICE(source), result, &match, nullptr, &error);
            int matched = -1;
            guint at = 0;
            // g_ptr_array_find compares pointers, so a match is found only when the library
            // returns one of the array's own print objects; otherwise matched stays -1.
            if (match && g_ptr_array_find(op->prints, match, &at))
                matched = op->galleryIndex.value(static_cast<int>(at), -1);
            if (match)
                g_object_unref(match);
            if (auto d = op->owner.lock()) {
                const DeviceOutcome outcome = d->outcomeOf(error);
                d->finished(op.get());
                op->identifyDone(outcome, matched);
            }
            g_clear_error(&error);
        };
        fp_device_identify(d->device, op->prints, op->cancellable, nullptr, nullptr, nullptr, onDone, op);
    });
}
