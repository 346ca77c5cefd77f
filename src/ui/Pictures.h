#pragma once

#include "data/Notifier.h"

#include <QPixmap>

// The pictures of the message dialogs and the fingerprint panel, drawn by the
// program so that they look the same on every desktop.
namespace Pictures {

// Error: a red disc with a cross; information: a blue disc with an "i";
// confirmation: an amber disc with a question mark.
QPixmap notify(NotifyKind kind, int size);

enum class Reader { Finger, Ready, NoReader };
// The fingerprint panel: a finger on the reader, the reader ready, no reader.
QPixmap reader(Reader state, int size);

} // namespace Pictures
