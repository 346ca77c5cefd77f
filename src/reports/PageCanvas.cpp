/*
 * Draws a laid-out page onto a canvas. Fills are grouped by colour and drawn before any rule or
 * text. PainterCanvas keeps one ReportFace per report font and draws a text of one line of
 * printable ASCII that fits its box as a glyph run. The run's glyphs come from the face's table,
 * with summed advances, and sit at the baseline TextPlacement computes; every other text goes
 * through QPainter::drawText.
 */
#include "reports/PageCanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

void drawPage(const RenderedPage& page, PageCanvas& canvas)
{
    QList<QPair<QRgb, QList<QRectF>>> byColour;
    for (const RenderItem& it : page.items) {
        if (it.type != RenderItem::Type::Fill)
            continue;
        const QRgb c = it.color.rgba();
        auto same =
            std::find_if(byColour.begin(), byColour.end(), [c](const auto& e) { return e.first == c; });
        if (same == byColour.end())
            byColour.append({c, {it.rect}});
        else
            same->second << it.rect;
    }
    for (const auto& [colour, rects] : std::as_const(byColour))
        canvas.fill(colour, rects);
    for (const RenderItem& it : page.items) {
        if (it.type == RenderItem::Type::Line)
            canvas.rule(it.rect);
        else if (it.type == RenderItem::Type::Text)
            canvas.text(it);
    }
    canvas.flush();
}

bool TextPlacement::simpleFlags(int flags)
{
    // Only the vertical-centre bit is stripped, so any other bit left, such as AlignTop or word
    // wrap, makes align match none of the three: AlignVCenter|AlignLeft passes,
    // AlignVCenter|AlignLeft|AlignTop does not.
    const int align = flags & ~Qt::AlignVCenter;
    return (flags & Qt::AlignVCenter) &&
           (align == Qt::AlignLeft || align == Qt::AlignRight || align == Qt::AlignHCenter);
}

bool TextPlacement::oneLine(const QString& text)
{
    // '&' marks a mnemonic for the boxed drawText; a trailing blank is not measured by it.
    if (text.isEmpty() || text.back().isSpace())
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'&'; });
}

QPointF TextPlacement::origin(const RenderItem& item, qreal width, qreal ascent, qreal height)
{
    const QRectF& r = item.rect;
    const int align = item.flags & Qt::AlignHorizontal_Mask;
    // Example: in a box at x 100 and 400 wide, a text 150 wide starts at 350 when right-aligned,
    // at 225 when centred and at 100 otherwise; the baseline is the box's centre less half the
    // text height plus the ascent.
    const qreal x = align == Qt::AlignRight     ? r.x() + r.width() - width
                    : align == Qt::AlignHCenter ? r.x() + (r.width() - width) / 2
                                                : r.x();
    return {x, r.y() + (r.height() - height) / 2 + ascent};
}

ReportFace::ReportFace(RenderItem::Font f) : font(ReportEngine::font(f)), raw(QRawFont::fromFont(font))
{
    const QFontMetricsF m(font);
    ascent = m.ascent();
    height = m.ascent() + m.descent();
    QString ascii;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        ascii += QChar(c);
    const QList<quint32> indexes = raw.glyphIndexesForString(ascii);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    // A glyph index of 0 is the font's missing glyph, so any unmapped character leaves the table
    // unfilled and exact false, and every text of this face then goes through drawText.
    if (indexes.size() != ascii.size() || advances.size() != ascii.size() || indexes.contains(0))
        return;
    for (int i = 0; i < int(ascii.size()); ++i) {
        m_glyph[i] = indexes.at(i);
        m_advance[i] = advances.at(i).x();
    }
    exact = true;
    QList<quint32> g;
    QList<QPointF> p;
    qreal w = 0;
    // Each sample is laid out by the table and compared with QFontMetricsF's width; a difference
    // of 0.001 or more, as kerning or ligatures would give, turns exact off for good, since
    // glyphs() then returns false.
    for (const char* pairs : {"AVATAR To Ty Wa Yo LT Vo", "P. F, r. y, 11 ff fi fl", "1,234.56 -0.00 Tea"}) {
        const QString t = QString::fromLatin1(pairs);
        exact = exact && glyphs(t, g, p, w) && qAbs(w - m.horizontalAdvance(t)) < 0.001;
    }
}

bool ReportFace::glyphs(const QString& text, QList<quint32>& indexes, QList<QPointF>& positions,
                        qreal& width) const
{
    if (!exact)
        return false;
    const int n = int(text.size());
    indexes.resize(n);
    positions.resize(n);
    qreal x = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || c >= 0x7f)
            return false;
        indexes[i] = m_glyph[c - 0x20];
        positions[i] = QPointF(x, 0);
        x += m_advance[c - 0x20];
    }
    width = x;
    return true;
}

PainterCanvas::PainterCanvas(QPainter& painter) : m_painter(painter)
{
    // text() indexes m_faces by the item's font number, so every font an item uses must lie
    // between 0 and Mono.
    for (int f = 0; f <= int(RenderItem::Font::Mono); ++f)
        m_faces.emplace_back(RenderItem::Font(f));
}

void PainterCanvas::setPen(const QPen& wanted)
{
    if (m_painter.pen() != wanted)
        m_painter.setPen(wanted);
}

void PainterCanvas::fill(QRgb colour, const QList<QRectF>& rects)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor::fromRgba(colour));
    m_painter.drawRects(rects.constData(), int(rects.size()));
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::rule(const QRectF& line)
{
    setPen(QPen(Qt::black, 5));
    m_painter.drawLine(line.topLeft(), line.bottomRight());
}

void PainterCanvas::text(const RenderItem& it)
{
    // m_current starts at -1, so the first text always sets the font; after that it is set only
    // when it changes.
    if (int(it.font) != m_current) {
        m_current = int(it.font);
        m_painter.setFont(m_faces[size_t(m_current)].font);
    }
    setPen(QPen(it.color));
    const ReportFace& face = m_faces[size_t(m_current)];
    qreal width = 0;
    // Any one of these sends the text to drawText: flags other than one horizontal alignment with
    // vertical centring, a text not of one line of printable ASCII, a face taller than the box, a
    // failed table or a character outside it, or a text wider than its box.
    if (!TextPlacement::simpleFlags(it.flags) || !TextPlacement::oneLine(it.text) ||
        face.height > it.rect.height() || !face.glyphs(it.text, m_indexes, m_positions, width) ||
        width > it.rect.width()) { // (a text wider than its box is clipped to it)
        m_painter.drawText(it.rect, it.flags, it.text);
        return;
    }
    QGlyphRun run;
    run.setRawFont(face.raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    m_painter.drawGlyphRun(TextPlacement::origin(it, width, face.ascent, face.height), run);
}
