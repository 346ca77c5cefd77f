#pragma once

#include "biometric/FingerDevice.h"

#include <memory>

// The reader through libfprint 2. It lives on the GUI thread: the library's
// asynchronous calls complete in the thread's GLib main context, which Qt's
// event loop runs on this platform. It uses the first reader listed; once
// that one is removed, the next readerCount() lists the readers anew.
class FprintDevice : public FingerDevice {
public:
    FprintDevice();
    ~FprintDevice() override;
    FprintDevice(const FprintDevice&) = delete;
    FprintDevice& operator=(const FprintDevice&) = delete;

    int readerCount() override;
    QString readerName() const override;
    int enrolStages() const override;
    void enrol(Progress progress, EnrolDone done) override;
    void identify(const QList<QByteArray>& gallery, IdentifyDone done) override;
    void cancel() override;
    bool isRunning() const override;
    void setTimeout(int ms) override;

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};
