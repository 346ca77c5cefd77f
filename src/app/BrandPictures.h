#pragma once

#include <QByteArray>
#include <QImage>

// The program's own pictures, drawn rather than shipped as files.
namespace BrandPictures {
// The product mark: a rounded square with a stylised till receipt.
QImage productMark(int size);
// The built-in home-page picture (mark, product name and line), as PNG bytes;
// the same bytes on every call.
QByteArray homePicturePng();
// One frame of the splash window's small animation (a ring of dots).
QImage busyFrame(int frame, int size);
} // namespace BrandPictures
