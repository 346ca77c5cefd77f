/*
 * Draws every picture on a transparent square pixmap with antialiasing, so no image files are
 * needed. canvas gives the empty square, disc paints the coloured circle with its outline, and
 * centredGlyph writes one white bold character over it. notify combines these by message kind.
 * reader draws the reader's body and glass, and adds ridges or a strike line depending on the
 * state.
 */
#include "ui/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Pictures {
namespace {

// Transparent fill so the dialog's background shows around the round picture.
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

void disc(QPainter& p, int size, const QColor& colour)
{
    // The outline is the fill colour darkened by factor 130, with a pen width of size/24; a
    // 48-pixel picture gets a 2-pixel outline.
    p.setPen(QPen(colour.darker(130), size / 24.0));
    p.setBrush(colour);
    // A 6% margin on each side keeps the pen inside the pixmap: for size 48, m is 2.88 and the
    // ellipse is 42.24 wide.
    const double m = size * 0.06;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
}

void centredGlyph(QPainter& p, int size, const QString& glyph)
{
    QFont f = p.font();
    f.setBold(true);
    // The glyph is 62% of the picture's height: 29 pixels for size 48.
    f.setPixelSize(int(size * 0.62));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
}

// Concentric ridges, the usual sign of a fingerprint.
void ridges(QPainter& p, const QRectF& area, const QColor& colour)
{
    p.setPen(QPen(colour, area.width() / 22.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The centre sits 10% of the height below the middle because the arcs only cover the upper
    // half, so the ring set stays within the glass.
    const QPointF c = area.center() + QPointF(0, area.height() * 0.1);
    for (int i = 1; i <= 5; ++i) {
        const double rx = area.width() * 0.08 * i, ry = area.height() * 0.1 * i;
        // Angles are in sixteenths of a degree: each arc starts at 20° and spans 140°, across the
        // top. Ring i has radii 8%·i of the width and 10%·i of the height, so on an 80-wide glass
        // ring 5 is 64 wide.
        p.drawArc(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), 20 * 16, 140 * 16);
    }
}

} // namespace

QPixmap notify(NotifyKind kind, int size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The switch has no default; a kind outside the three cases leaves the transparent canvas.
    switch (kind) {
    case NotifyKind::Error: {
        disc(p, size, QColor(200, 40, 40));
        p.setPen(QPen(Qt::white, size / 9.0, Qt::SolidLine, Qt::RoundCap));
        // The cross runs from 33% to 67% of the size on both axes.
        const double a = size * 0.33, b = size * 0.67;
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(b, a), QPointF(a, b));
        break;
    }
    case NotifyKind::Information:
        disc(p, size, QColor(40, 100, 180));
        centredGlyph(p, size, QStringLiteral("i"));
        break;
    case NotifyKind::Confirmation:
        disc(p, size, QColor(214, 150, 20));
        centredGlyph(p, size, QStringLiteral("?"));
        break;
    }
    return pm;
}

QPixmap reader(Reader state, int size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The reader: a rounded body with a glass window.
    const QRectF body(size * 0.15, size * 0.1, size * 0.7, size * 0.8);
    // The glass is inset by 10% of the size at the top and sides and by 25% at the bottom. For
    // size 160 the body spans 24..136 × 16..144 and the glass 40..120 × 32..104.
    const QRectF glass = body.adjusted(size * 0.1, size * 0.1, -size * 0.1, -size * 0.25);
    const bool present = state != Reader::NoReader;
    p.setPen(QPen(QColor(60, 60, 60), size / 40.0));
    p.setBrush(present ? QColor(90, 95, 105) : QColor(170, 170, 170));
    p.drawRoundedRect(body, size * 0.08, size * 0.08);
    // The finger state gets green, the ready state blue, and no reader a pale grey.
    const QColor glassColour = state == Reader::Finger  ? QColor(40, 160, 70)
                               : state == Reader::Ready ? QColor(60, 120, 210)
                                                        : QColor(210, 210, 210);
    p.setBrush(glassColour);
    p.drawRoundedRect(glass, size * 0.05, size * 0.05);
    if (state == Reader::Finger)
        ridges(p, glass, Qt::white);
    if (!present) {
        // Struck through: no reader.
        p.setPen(QPen(QColor(200, 40, 40), size / 12.0, Qt::SolidLine, Qt::RoundCap));
        // Red diagonal from lower left to upper right across the whole body, drawn last so it lies
        // over the glass.
        p.drawLine(QPointF(size * 0.15, size * 0.85), QPointF(size * 0.85, size * 0.15));
    }
    return pm;
}

} // namespace Pictures
