#pragma once

#include <QString>

// Each character of the Latin-1 range replaced by its bitwise complement
// (0xFF - code); applying it twice gives the text back. Characters outside
// that range are kept as they are, so no text is ever lost.
QString ComplementText(const QString& text);

// True when the e-mail address is unusable.
bool InvalidEmail(const QString& address);
