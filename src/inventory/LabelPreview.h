#pragma once

#include "inventory/BarcodeLabel.h"

#include <QImage>

// The label as the label printer prints it: one pixel per printer dot
// (320 x 240), the texts at their places in the printer's font sizes and the
// Code 39 barcode with the bar widths of the job (narrow 2 dots, wide 6).
namespace LabelPreview {
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBarcodeX = 10;
constexpr int kBarcodeY = 140;
constexpr int kBarcodeHeight = 50;

QImage render(const LabelText& label);

// The bars and spaces of the code's Code 39 symbol, start and stop included,
// in printer dots from the first bar on; empty with the reason in error when
// Code 39 cannot hold the code.
QList<int> barWidths(const QString& code, QString* error = nullptr, QString* text = nullptr);
} // namespace LabelPreview
