#pragma once

#include "biometric/FprintDevice.h"
#include "biometric/ScriptedDevice.h"
#include "VirtualReader.h"

// The two readers the component's tests run on, played the same way.
struct ScriptedDriver {
    static constexpr const char* kName = "scripted";
    ScriptedDevice device;
    void scan(const QString& finger) { device.scan(finger); }
    void unplug() { device.unplug(); }
    void plugIn() { device.plugged = true; }
};

// libfprint's storage test driver: a scan is taken by the driver, its
// result arrives later through the event loop.
struct VirtualDriver {
    static constexpr const char* kName = "libfprint";
    VirtualDriver() { device.setTimeout(10000); }
    VirtualReader reader; // first: it names the socket the device opens
    FprintDevice device;
    void scan(const QString& finger) { reader.scan(finger); }
    void unplug() { reader.unplug(); }
    void plugIn() { reader.plugIn(); }
};
