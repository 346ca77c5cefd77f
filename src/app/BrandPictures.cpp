/*
 * Paints the program's pictures with QPainter into transparent premultiplied ARGB images. The
 * shared drawMark routine renders the mark into any square and sizes everything as a fraction of
 * its width, so the mark scales cleanly. productMark wraps the mark in an image of the requested
 * size. homePicturePng combines it with the product name and a line and encodes the result as PNG
 * only once. busyFrame draws a ring of eight dots whose opacity follows the frame number.
 */
#include "app/BrandPictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
const QColor kBrand(47, 95, 130); // the default button face of the tills
const QColor kAccent(242, 160, 61);

void drawMark(QPainter& p, const QRectF& r)
{
    // Saving and restoring keeps the hints, pen and brush set here out of the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kBrand.lighter(125));
    g.setColorAt(1, kBrand.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The corner radius is 22% of the width.
    p.drawRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
    // A receipt with a torn lower edge and three lines of text.
    const qreal w = r.width();
    // At w = 96, the paper starts at x 26.88 and y 17.28 and measures 42.24 by 59.52.
    QRectF paper(r.left() + w * 0.28, r.top() + w * 0.18, w * 0.44, w * 0.62);
    QPainterPath path;
    path.moveTo(paper.topLeft());
    path.lineTo(paper.topRight());
    const int teeth = 4;
    const qreal tooth = paper.width() / teeth;
    path.lineTo(paper.right(), paper.bottom());
    // The torn edge is drawn from right to left. Each tooth rises half a tooth to its midpoint,
    // then drops back to the bottom at its left edge. After i = 1 the path sits at the paper's
    // bottom-left corner, and closeSubpath returns it to the top-left.
    for (int i = teeth; i > 0; --i) {
        path.lineTo(paper.left() + (i - 0.5) * tooth, paper.bottom() - tooth * 0.5);
        path.lineTo(paper.left() + (i - 1) * tooth, paper.bottom());
    }
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setBrush(kBrand);
    // Three text bars sit 0.11 w apart. The last one is shorter (45% of the paper against 68%), so
    // it reads as the end of a paragraph.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(paper.left() + w * 0.07, paper.top() + w * (0.09 + i * 0.11),
                                 paper.width() * (i == 2 ? 0.45 : 0.68), w * 0.045),
                          w * 0.02, w * 0.02);
    p.setBrush(kAccent);
    // The accent dot is centred at 72% of the width in both directions, with a radius of 13%.
    p.drawEllipse(QPointF(r.left() + w * 0.72, r.top() + w * 0.72), w * 0.13, w * 0.13);
    p.restore();
}
} // namespace

QImage BrandPictures::productMark(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawMark(p, QRectF(0, 0, size, size));
    return img;
}

QByteArray BrandPictures::homePicturePng()
{
    // The picture is rendered and encoded on the first call only; every later call returns the
    // same bytes.
    static const QByteArray bytes = [] {
        QImage img(720, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The mark fills a 200-pixel square at the left, and the text starts at x 250.
        drawMark(p, QRectF(20, 50, 200, 200));
        QFont name(QStringLiteral("DejaVu Sans"));
        name.setPixelSize(92);
        name.setBold(true);
        p.setFont(name);
        p.setPen(kBrand);
        p.drawText(QRectF(250, 40, 470, 130), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Brinvolt"));
        QFont line(QStringLiteral("DejaVu Sans"));
        line.setPixelSize(34);
        p.setFont(line);
        p.setPen(QColor(90, 98, 110));
        p.drawText(QRectF(256, 175, 470, 60), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Point of Sale System"));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(258, 165, 120, 6), 3, 3);
        // Painting is ended before the image is encoded, so save sees the finished picture.
        p.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return out;
    }();
    return bytes;
}

QImage BrandPictures::busyFrame(int frame, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int dots = 8;
    const qreal radius = size * 0.38, dot = size * 0.09;
    for (int i = 0; i < dots; ++i) {
        // Adding dots * 100 keeps the left operand positive, so % never goes negative for frames
        // down to -800. For example, with frame 2 and i 3, age is (2 - 3 + 800) % 8 = 7, giving
        // alpha 0.125; dot 2 gets age 0 and alpha 1.
        const int age = (frame - i + dots * 100) % dots; // 0 = newest
        QColor c = kBrand;
        c.setAlphaF(1.0 - age / qreal(dots));
        p.setBrush(c);
        // Starting at -π/2 puts dot 0 at the top. With y pointing down, rising angles go
        // clockwise.
        const qreal angle = 2 * M_PI * i / dots - M_PI / 2;
        p.drawEllipse(QPointF(size / 2.0 + radius * qCos(angle), size / 2.0 + radius * qSin(angle)), dot,
                      dot);
    }
    return img;
}
