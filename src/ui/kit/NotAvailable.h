#pragma once

#include <QString>

class Notifier;

namespace kit {

// The notice of a menu entry or button whose work this version does not have yet.
inline const QString kNotAvailable = QStringLiteral("Not available in this version");
void notAvailable(Notifier& notifier);

} // namespace kit
