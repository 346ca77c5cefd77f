/*
 * Draws a preview of a barcode label at one pixel per printer dot: three lines of text in
 * fixed-pitch cells, then the Code 39 bars, then the readable text centred under them. barWidths
 * encodes the code with libzint and turns each run of equal modules into a narrow or wide width in
 * dots; render fills every other width as a bar. A code that cannot be encoded shows its error
 * text where the bars would be.
 */
#include "inventory/LabelPreview.h"

#include <algorithm>
#include <memory>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <zint.h>

namespace LabelPreview {

namespace {
// A narrow element is 2 dots and a wide one 6, the widths used for every bar and space.
constexpr int kNarrowDots = 2;
constexpr int kWideDots = 6;

// An EPL2 resident font: the character cell in dots at 203 dpi.
struct PrinterFont {
    int width;
    int height;
};
// The cells of fonts 1 to 3; drawText multiplies only the height.
constexpr PrinterFont kFont1{10, 12};
constexpr PrinterFont kFont2{12, 16};
constexpr PrinterFont kFont3{14, 20};

// Text at a fixed pitch, as the printer puts each character in its cell.
void drawText(QPainter& p, int x, int y, const QString& text, PrinterFont font, int heightMult)
{
    // Only the height is scaled: a doubled font is taller but keeps the cell width.
    const int h = font.height * heightMult;
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(h);
    f.setStyleStrategy(QFont::NoAntialias);
    // Stretches the font so an "M" fills the cell: a 14-dot cell with a 10-pixel advance gives
    // stretch 140. Clamped to QFont's stretch range of 1 to 4000.
    const int advance = QFontMetrics(f).horizontalAdvance(QLatin1Char('M'));
    if (advance > 0)
        f.setStretch(std::clamp(100 * font.width / advance, 1, 4000));
    p.setFont(f);
    // Each character is centred in its own cell, so the pitch stays fixed whatever the font's own
    // advances.
    for (int i = 0; i < text.size(); ++i)
        p.drawText(QRect(x + i * font.width, y, font.width, h), Qt::AlignHCenter | Qt::AlignBottom,
                   text.at(i));
}

struct SymbolDeleter {
    // Lets unique_ptr free the symbol through libzint.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool moduleIsSet(const zint_symbol& s, int col)
{
    // Reads the col-th module of the symbol's first row: byte col / 8, bit col % 8 counted from
    // the least significant bit.
    return (s.encoded_data[0][col >> 3] >> (col & 7)) & 1;
}
} // namespace

// libzint encodes the symbol; its Code 39 draws a wide element two modules
// wide, the printer six dots to a narrow element's two.
QList<int> barWidths(const QString& code, QString* error, QString* text)
{
    // Owned by unique_ptr, so the symbol is freed on every return.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = BARCODE_CODE39;
    const QByteArray data = code.toLatin1();
    // An empty code is refused before encoding; results at or above ZINT_ERROR fail, while lower
    // results are drawn.
    if (data.isEmpty() ||
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("No code") : QString::fromLatin1(symbol->errtxt);
        return {};
    }
    if (text)
        *text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    QList<int> widths;
    int col = 0;
    // Walks the modules in runs of one value; a run longer than one module becomes a wide element,
    // any other a narrow one. Modules 1,1,0,1 give 6, 2, 2. The first module is taken as a bar,
    // which the render loop relies on.
    while (col < symbol->width) {
        const bool bar = moduleIsSet(*symbol, col);
        int run = 0;
        while (col < symbol->width && moduleIsSet(*symbol, col) == bar) {
            ++run;
            ++col;
        }
        widths << (run > 1 ? kWideDots : kNarrowDots);
    }
    return widths;
}

QImage render(const LabelText& label)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    // Business name in font 3, description in font 1 at double height, price in font 3 at double
    // height.
    drawText(p, 10, 10, label.business, kFont3, 1);
    drawText(p, 10, 45, label.description, kFont1, 2);
    drawText(p, 10, 85, label.price, kFont3, 2);

    QString error, text;
    const QList<int> widths = barWidths(label.code, &error, &text);
    if (widths.isEmpty()) {
        // The error is cut to 30 characters: 30 cells of 10 dots from x = 10 reach 310 of the 320
        // dots.
        drawText(p, kBarcodeX, kBarcodeY, error.left(30), kFont1, 1);
        return image;
    }
    int x = kBarcodeX;
    for (int i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0) // bars and spaces alternate, a bar first
            p.fillRect(x, kBarcodeY, widths.at(i), kBarcodeHeight, Qt::black);
        // Every width advances x, spaces too, so after the loop x is the right edge of the bars.
        x += widths.at(i);
    }
    // The human-readable text, centred under the bars.
    const int textWidth = int(text.size()) * kFont2.width;
    // Bars from 10 to 210 (200 dots) and a 10-character text at 12 dots (120) put the text at 10 +
    // (200 - 120) / 2 = 50. A text wider than the bars starts left of kBarcodeX.
    drawText(p, kBarcodeX + (x - kBarcodeX - textWidth) / 2, kBarcodeY + kBarcodeHeight + 2, text, kFont2, 1);
    return image;
}

} // namespace LabelPreview
