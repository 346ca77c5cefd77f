#include "biometric/NoReader.h"

namespace {
const QString kNoReader = QStringLiteral("No Fingerprint Reader Connected");
}

int NoReader::load(const QString& dataFile)
{
    Q_UNUSED(dataFile);
    if (m_loaded)
        return FpStatus::AlreadyLoaded;
    m_loaded = true;
    return FpStatus::Success;
}

int NoReader::startVerification()
{
    if (!m_loaded)
        return FpStatus::NotLoaded;
    return FpStatus::NoReader;
}

int NoReader::stopVerification()
{
    return m_loaded ? FpStatus::Success : FpStatus::NotLoaded;
}

int NoReader::enrol(qint64 userId, const QString& userName, const QString& message)
{
    Q_UNUSED(userId);
    Q_UNUSED(userName);
    Q_UNUSED(message);
    reportStatus(FpStatus::NoReader, kNoReader);
    return FpStatus::NoReader;
}
