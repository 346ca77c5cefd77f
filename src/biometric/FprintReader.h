#pragma once

#include "biometric/FingerprintReader.h"

class FPReader;

// The program's fingerprint component as the login and the users page see
// it: each call fills the interface record and runs its numbered operation;
// the record's callbacks lead back to this object's, whichever are set at
// the time they fire.
class FprintReader : public FingerprintReader {
public:
    // Makes the component the one the entry point drives.
    explicit FprintReader(FPReader& component);
    ~FprintReader() override;

    int load(const QString& dataFile) override;
    bool isLoaded() const override;
    bool isReaderConnected() const override;
    int startVerification() override;
    int stopVerification() override;
    int enrol(qint64 userId, const QString& userName, const QString& message) override;

    FPReader& component() { return m_component; }

private:
    int start(int operation) const;

    FPReader& m_component;
};
