#pragma once

#include "reports/ReportEngine.h"

#include <QHash>
#include <QRawFont>
#include <stdexcept>

class QPainter;

// What a laid-out page is drawn on: the painter of the preview, the printer
// and the fallback PDF writer, or the PDF surface of the export. Every
// canvas places a text where the others do: at the same baseline and
// alignment in its box, with the layout's font measurements.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // Boxes of one colour, under the page's texts and rules.
    virtual void fill(QRgb colour, const QList<QRectF>& rects) = 0;
    // A rule from the box's top left to its bottom right.
    virtual void rule(const QRectF& line) = 0;
    virtual void text(const RenderItem& item) = 0;
    // Draws what the canvas held back to draw together, at the page's end.
    virtual void flush() {}
};

// Thrown by a canvas for an item it cannot draw as the preview does; the
// caller draws the document another way.
class CannotDraw : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws a page: its fills first, grouped by colour (each covers only its own
// line's box, under that line's texts and rules), then its rules and texts
// in their order.
void drawPage(const RenderedPage& page, PageCanvas& canvas);

// Where a text of one line sits in its box, from the layout's measurements.
namespace TextPlacement {
// A text drawn at its baseline: one line of visible characters that
// aligns by its box's flags (a horizontal alignment, centred vertically).
bool simpleFlags(int flags);
bool oneLine(const QString& text);
// The left end of the baseline of a text `width` wide in its box.
QPointF origin(const RenderItem& item, qreal width, qreal ascent, qreal height);
} // namespace TextPlacement

// One of the report's fonts with the glyphs and advances of the printable
// ASCII characters, taken once: a text of them is laid out by adding up
// advances, which is what the layout measures (it neither kerns nor shapes
// them; checked on kerning pairs when made, `exact` says it held).
struct ReportFace {
    explicit ReportFace(RenderItem::Font f);

    // The glyphs of `text` from its box's baseline origin: false when a
    // character is not in the table (or the table is not exact).
    bool glyphs(const QString& text, QList<quint32>& indexes, QList<QPointF>& positions, qreal& width) const;

    QFont font;
    QRawFont raw;
    qreal ascent = 0, height = 0;
    bool exact = false;

private:
    quint32 m_glyph[0x7f - 0x20] = {};
    qreal m_advance[0x7f - 0x20] = {};
};

// A painter canvas: texts of one line of ASCII at their baseline as glyph
// runs of the font's table (no text layout per text), any other text
// through the painter's boxed drawText. The painter's units are decipoints
// (the caller scales it).
class PainterCanvas : public PageCanvas {
public:
    explicit PainterCanvas(QPainter& painter);

    void fill(QRgb colour, const QList<QRectF>& rects) override;
    void rule(const QRectF& line) override;
    void text(const RenderItem& item) override;

private:
    void setPen(const QPen& wanted);

    QPainter& m_painter;
    std::vector<ReportFace> m_faces;
    int m_current = -1;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};
