#pragma once

#include <QString>

// What the user is told when the fingerprint component reports a status.
// An empty text means nothing is shown.
namespace FingerprintMessages {

// At login (each message ends with a line break).
QString login(int status);
// On the users page, while enrolling.
QString enrolment(int status);

} // namespace FingerprintMessages
