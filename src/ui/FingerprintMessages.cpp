/*
 * Turns fingerprint status codes into user messages, lines separated by carriage returns and
 * headed "Authentication Error"; login and enrolment share the common texts and differ only in the
 * trailing break and in the cancel case.
 */
#include "ui/FingerprintMessages.h"

#include "biometric/FingerprintReader.h"

namespace FingerprintMessages {
namespace {
const QString kHead = QStringLiteral("Authentication Error\r");

QString common(int status)
{
    switch (status) {
    case FpStatus::Success:       // not an error
    case FpStatus::AlreadyLoaded: // the component is already running: nothing to say
        return {};
    case FpStatus::NoReader:
        return kHead + QStringLiteral("Fingerprint reader not detected.\rFingerprint recognition disabled");
    case FpStatus::OtherUser:
        return kHead + QStringLiteral("This fingerprint exists for another user");
    case FpStatus::UnknownUser:
        return kHead + QStringLiteral("Invalid or Un-enrolled User");
    default:
        // Any unlisted code, for example 7, gives "Authentication Error\rUnknown error #7\rPlease
        // call support".
        return kHead + QStringLiteral("Unknown error #%1\rPlease call support").arg(status);
    }
}
} // namespace

QString login(int status)
{
    const QString text = common(status);
    // The break is added only to a real message, so success still yields empty text.
    return text.isEmpty() ? text : text + u'\r';
}

QString enrolment(int status)
{
    // Checked before the shared cases; at login a cancel status falls through to the unknown-error
    // text.
    if (status == FpStatus::Cancelled)
        return kHead + QStringLiteral("Enrolment cancelled by user");
    return common(status);
}

} // namespace FingerprintMessages
