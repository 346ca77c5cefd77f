#pragma once

#include "biometric/FingerprintReader.h"

// The component on a computer without a fingerprint reader: it loads, never
// sees a reader, and refuses verification and enrolment with NoReader.
class NoReader : public FingerprintReader {
public:
    int load(const QString& dataFile) override;
    bool isLoaded() const override { return m_loaded; }
    bool isReaderConnected() const override { return false; }
    int startVerification() override;
    int stopVerification() override;
    int enrol(qint64 userId, const QString& userName, const QString& message) override;

private:
    bool m_loaded = false;
};
