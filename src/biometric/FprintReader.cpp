/*
 * Maps the FingerprintReader callbacks onto the shared interface record that FPRIntf returns, and
 * drives the component by operation codes through FPReaderStart. The constructor registers the
 * component, and the destructor unregisters it and clears every callback it may have installed.
 * Each operation first writes its inputs into the record; start then installs the forwarders and
 * runs the code.
 */
#include "biometric/FprintReader.h"

#include "biometric/FPRIntf.h"

FprintReader::FprintReader(FPReader& component) : m_component(component)
{
    setFPReaderComponent(&component);
}

FprintReader::~FprintReader()
{
    setFPReaderComponent(nullptr);
    TFPRIntf& rec = FPRIntf();
    rec.OnVerify = nullptr;
    rec.OnStatus = nullptr;
    rec.OnFingerTouch = nullptr;
    rec.OnFingerGone = nullptr;
    rec.OnReaderConnected = nullptr;
    rec.OnReaderDisconnected = nullptr;
}

// The record gets a callback where this object has one; it looks the
// callback up when it fires, since the screens replace theirs.
int FprintReader::start(int operation) const
{
    // start is const, but the forwarders need a mutable pointer to this object.
    auto* self = const_cast<FprintReader*>(this);
    TFPRIntf& rec = FPRIntf();
    // A forwarder is installed only if the callback is set when start runs. It checks again when
    // fired, so a callback cleared in the meantime is skipped.
    rec.OnVerify = onVerify ? std::function<void(qint64, int)>([self](qint64 id, int status) {
        if (self->onVerify)
            self->onVerify(id, status);
    })
                            : nullptr;
    rec.OnStatus = onStatus
                       ? std::function<void(int, const QString&)>([self](int status, const QString& message) {
                             if (self->onStatus)
                                 self->onStatus(status, message);
                         })
                       : nullptr;
    // The same pattern serves the four notifications, and the QObject argument is ignored.
    auto pass = [self](std::function<void()> FingerprintReader::*field) {
        return self->*field ? std::function<void(QObject*)>([self, field](QObject*) {
            if (self->*field)
                (self->*field)();
        })
                            : std::function<void(QObject*)>();
    };
    rec.OnFingerTouch = pass(&FingerprintReader::onFingerTouch);
    rec.OnFingerGone = pass(&FingerprintReader::onFingerGone);
    rec.OnReaderConnected = pass(&FingerprintReader::onReaderConnected);
    rec.OnReaderDisconnected = pass(&FingerprintReader::onReaderDisconnected);
    return FPReaderStart(operation);
}

int FprintReader::load(const QString& dataFile)
{
    // Load reads the file name from the record; the user id is reset to -1 first.
    FPRIntf().UserId = -1;
    FPRIntf().FileName = dataFile;
    return start(FPROp::Load);
}

bool FprintReader::isLoaded() const
{
    return start(FPROp::IsLoaded) == FpStatus::Success;
}

bool FprintReader::isReaderConnected() const
{
    return start(FPROp::IsReaderConnected) == FpStatus::Success;
}

int FprintReader::startVerification()
{
    return start(FPROp::StartVerification);
}

int FprintReader::stopVerification()
{
    return start(FPROp::StopVerification);
}

int FprintReader::enrol(qint64 userId, const QString& userName, const QString& message)
{
    TFPRIntf& rec = FPRIntf();
    rec.UserId = userId;
    // The name is cut to its first 20 characters.
    rec.UserName = userName.left(20);
    rec.StatusMessage = message;
    return start(FPROp::Enrol);
}
