#pragma once

#include "data/Notifier.h"

#include <QColor>
#include <QString>

class QApplication;

// The program's look: a light, high-contrast palette, a font and spacing that
// read well from 1366x768 up to full HD, and large targets for touch screens.
namespace Style {

// Height of buttons and input rows, in device-independent pixels.
constexpr int kTouchTarget = 44;
constexpr int kSpacing = 8;

// The message banners: error, information and confirmation.
QColor bannerColour(NotifyKind kind);
// The colour of the single "Ok" button of the message dialog.
QColor okButtonColour();
// The base font size in points for a screen of the given height.
int basePointSize(int screenHeight);
// Screen height / 768: how much the message dialogs grow on larger screens.
double screenScale();

QString styleSheet(int basePointSize);
// Fusion style, palette, font and style sheet for the whole application.
void apply(QApplication& app);

} // namespace Style
