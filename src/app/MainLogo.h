#pragma once

#include <QImage>

class TDM;

// LoadMainScrLogo: the home-page picture from System.CompLogo. When the
// column is empty the built-in picture is stored there first, so the first
// start on a new database seeds it. The System dataset must be open.
QImage LoadMainScrLogo(TDM& dm);

// The home-page picture of stored logo bytes: the built-in picture when
// there are none or they cannot be read.
QImage mainScreenLogo(const QByteArray& stored);
