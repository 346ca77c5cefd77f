/*
 * Lays report lines out as pages of render items measured in decipoints, 720 to the inch. The Pass
 * class takes the lines one at a time in print order, breaks pages against a bottom kept clear of
 * the page footer, lets the report's beforeBand handler restyle, retext or hide each band, and
 * hands every finished page to a sink. ReportEngine runs a pass twice: prepare passes 0 as the
 * page total and stores the count it gets, and render repeats the layout with that count so
 * footers can show the total. Lines come from a ReportResult in memory or are streamed from a
 * ReportRowSource through ReportData::walk. The zebra flag lives in the shared ReportState, so
 * each pass moves it on.
 */
#include "reports/ReportEngine.h"

#include "reports/Format.h"
#include "reports/PageCanvas.h"

#include <QPainter>

namespace {
// Geometry in decipoints.
constexpr qreal kMarginX = 280, kMarginTop = 240, kMarginBottom = 240, kPad = 20;
// Band heights. heightOf picks the group header, footer or summary height and gives every other
// kind a detail line's height.
constexpr qreal kCompanyH = 150, kTitleH = 130, kLabelsH = 120, kHeadingsH = 150;
constexpr qreal kDetailH = 125, kGroupHeaderH = 160, kFooterTotalsH = 150, kSummaryH = 170,
                kPageFooterH = 150;

// Only the height of a one-line group header; add and printGroupHeader use groupHeaderHeight for
// captions of several lines.
qreal heightOf(BandKind k)
{
    switch (k) {
    case BandKind::GroupHeader:
        return kGroupHeaderH;
    case BandKind::GroupFooter:
        return kFooterTotalsH;
    case BandKind::Summary:
        return kSummaryH;
    default:
        return kDetailH;
    }
}

using Font = RenderItem::Font;

// One layout pass over the lines.
class Pass {
public:
    // Page 1 is started here, before any line arrives, so a report with no lines still yields one
    // page with its header and footer when finish is called.
    Pass(const ReportDef& def, ReportState& state, const QList<ReportColumn>& columns,
         const QList<ReportColumn>& subColumns, int totalPages, const QDateTime& now,
         ReportEngine::PageSink sink)
        : m_def(def), m_state(state), m_cols(columns), m_subCols(subColumns), m_totalPages(totalPages),
          m_now(now), m_sink(std::move(sink))
    {
        m_pageSize = ReportEngine::pageSize(def.orientation);
        // Lines must end above the page footer. For portrait A4, about 8419 − 240 − 150 ≈ 8029.
        m_bottom = m_pageSize.height() - kMarginBottom - kPageFooterH;
        m_columns = columnRects(columns);
        m_subColumns = columnRects(subColumns);
        startPage();
    }

    // The next line of the report, on this page or the next.
    void add(const ReportLine& line)
    {
        // Each line gets a number even if a handler hides it, so BandPrint::line matches the
        // line's index in ReportResult::lines.
        const int i = m_lineNo++;
        qreal need = heightOf(line.kind);
        const bool header = line.kind == BandKind::GroupHeader;
        // A header needs room for its text, one detail line and its own headings, so it never ends
        // a page alone. A two-line caption needs 160 + 125 + 125 = 410, or 560 with headings.
        if (header)
            need = groupHeaderHeight(line.caption) + kDetailH +
                   (groupHeadings() ? kHeadingsH : 0); // keep the header with its first line
        // A report whose headings print under each group header still heads its
        // columns when it has no group: the totals of an empty period stand under them.
        const bool headingsFirst = groupHeadings() && !header && !m_grouped;
        if (headingsFirst)
            need += kHeadingsH;
        if (m_y + need > m_bottom || (header && i > 0 && m_def.group->newPage)) {
            endPage();
            startPage();
        }
        if (headingsFirst)
            printHeadings(-1);
        // Once headings have printed, under a header or on their own, headingsFirst stays false
        // for the rest of the pass.
        m_grouped = m_grouped || header || headingsFirst;
        printLine(i, line);
    }

    // Ends the last page; returns the number of pages.
    int finish()
    {
        endPage();
        return m_pageNo;
    }

private:
    // Column widths are shares of the space between the margins. On portrait A4 (about 5393 wide),
    // widths 1, 2 and 1 give about 1348, 2696 and 1348. A zero total gives every column zero
    // width.
    QList<QPair<qreal, qreal>> columnRects(const QList<ReportColumn>& cols) const
    {
        QList<QPair<qreal, qreal>> out;
        qreal total = 0;
        for (const auto& c : cols)
            total += c.width;
        const qreal width = m_pageSize.width() - 2 * kMarginX;
        qreal x = kMarginX;
        for (const auto& c : cols) {
            const qreal w = total > 0 ? width * c.width / total : 0;
            out << qMakePair(x, w);
            x += w;
        }
        return out;
    }

    // A new band starts white and visible, with the current page and the page total of this pass.
    BandPrint band(BandKind kind, int line, QStringList texts)
    {
        BandPrint b;
        b.kind = kind;
        b.line = line;
        b.page = m_pageNo;
        b.totalPages = m_totalPages;
        b.texts = std::move(texts);
        return b;
    }

    void fire(BandPrint& b)
    {
        if (m_def.beforeBand)
            m_def.beforeBand(b);
    }

    RenderedPage& page() { return m_page; }

    // Empty texts add no item, so hidden or blank cells leave nothing in the page text. Every text
    // is centred vertically in its rect.
    void text(const QRectF& r, const QString& t, Font f, int align)
    {
        if (t.isEmpty())
            return;
        RenderItem it;
        it.rect = r;
        it.text = t;
        it.font = f;
        it.flags = int(align) | Qt::AlignVCenter;
        page().items << it;
    }

    void line(qreal x1, qreal y, qreal x2)
    {
        RenderItem it;
        it.type = RenderItem::Type::Line;
        it.rect = QRectF(QPointF(x1, y), QPointF(x2, y));
        page().items << it;
    }

    void fill(const QRectF& r, const QColor& c)
    {
        RenderItem it;
        it.type = RenderItem::Type::Fill;
        it.rect = r;
        it.color = c;
        page().items << it;
    }

    qreal left() const { return kMarginX; }
    qreal right() const { return m_pageSize.width() - kMarginX; }

    void startPage()
    {
        m_page = RenderedPage();
        ++m_pageNo;
        m_y = kMarginTop;
        // Texts 0 and 1 are the business name and the title line, and any further texts are the
        // header labels. A handler may change or add labels, and they are printed from index 2 on.
        BandPrint h = band(BandKind::PageHeader, -1, {m_def.businessName, m_def.titleLine});
        h.texts << m_def.headerLabels;
        fire(h);
        if (h.visible) {
            text(QRectF(left(), m_y, right() - left(), kCompanyH), h.texts.value(0), Font::Company,
                 Qt::AlignLeft);
            m_y += kCompanyH;
            text(QRectF(left(), m_y, right() - left(), kTitleH), h.texts.value(1), Font::Title,
                 Qt::AlignLeft);
            m_y += kTitleH;
            printLabels(h.texts.mid(2));
        }
        // Headings belong to the page header unless the group prints them under each header.
        if (!groupHeadings())
            printHeadings(-1);
    }

    bool groupHeadings() const { return m_def.group && m_def.group->headings; }
    // A header of several lines (a document's address block) is a detail line higher for each.
    static qreal groupHeaderHeight(const QString& caption)
    {
        // Each newline in the caption adds a detail line's height: a caption with three lines is
        // 160 + 2 × 125 = 410.
        return kGroupHeaderH + caption.count(u'\n') * kDetailH;
    }

    // The column headings in a strip ruled above and below.
    void printHeadings(int line_)
    {
        QStringList headings;
        for (const auto& c : m_cols)
            headings << c.heading;
        BandPrint ch = band(BandKind::ColumnHeader, line_, headings);
        fire(ch);
        // With column headings off, a visible band prints just a rule and advances 60. With no
        // columns, nothing prints and m_y does not move.
        if (ch.visible && !m_def.columnHeadings) { // only the rule under the title
            line(left(), m_y + 20, right());
            m_y += 60;
        } else if (ch.visible && !m_cols.isEmpty()) {
            line(left(), m_y + 20, right());
            cells(m_cols, m_columns, ch.texts, m_y + 20, kHeadingsH - 40, Font::Heading);
            line(left(), m_y + kHeadingsH - 20, right());
            m_y += kHeadingsH;
        }
    }

    void printLabels(const QStringList& labels)
    {
        if (labels.isEmpty())
            return;
        // The labels share the printable width equally, one cell each.
        const qreal w = (right() - left()) / labels.size();
        for (int i = 0; i < labels.size(); ++i)
            text(QRectF(left() + i * w, m_y, w, kLabelsH), labels.at(i), Font::Heading, Qt::AlignLeft);
        m_y += kLabelsH;
    }

    // The footer, then the page goes to the sink.
    void endPage()
    {
        // The footer's place depends only on the page height, not on m_y, so it sits at the same
        // height on every page.
        printFooter(m_pageNo);
        if (m_sink)
            m_sink(std::move(m_page));
        // The page has been moved to the sink, so a fresh one replaces the moved-from value.
        m_page = RenderedPage();
    }

    void printFooter(int n)
    {
        // During the counting pass m_totalPages is 0, so pageOf gets 0 as the total; only the
        // render pass has the real count.
        BandPrint f = band(BandKind::PageFooter, -1,
                           {ReportText::printedStamp(m_now), QString::fromUtf8(ReportEngine::kPoweredBy),
                            ReportText::pageOf(n, m_totalPages)});
        fire(f);
        if (!f.visible)
            return;
        const qreal y = m_pageSize.height() - kMarginBottom - kPageFooterH;
        line(left(), y, right());
        const QRectF r(left(), y, right() - left(), kPageFooterH);
        text(r, f.texts.value(0), Font::Footer, Qt::AlignLeft);
        text(r, f.texts.value(1), Font::Footer, Qt::AlignHCenter);
        text(r, f.texts.value(2), Font::Footer, Qt::AlignRight);
    }

    void cells(const QList<ReportColumn>& cols, const QList<QPair<qreal, qreal>>& rects,
               const QStringList& texts, qreal y, qreal h, Font f)
    {
        // Stops at the shorter of the columns and the texts. Only the horizontal part of a
        // column's alignment is used, because text adds vertical centring.
        for (int c = 0; c < cols.size() && c < texts.size(); ++c)
            text(QRectF(rects.at(c).first + kPad, y, rects.at(c).second - 2 * kPad, h), texts.at(c), f,
                 int(cols.at(c).align & Qt::AlignHorizontal_Mask));
    }

    void printLine(int i, const ReportLine& l)
    {
        switch (l.kind) {
        case BandKind::Detail:
            return printDetail(i, l);
        case BandKind::SubDetail:
            return printSubDetail(i, l);
        case BandKind::GroupHeader:
            return printGroupHeader(i, l);
        // Group footers and summaries go here, and so does any other kind.
        default:
            return printTotals(i, l);
        }
    }

    void printDetail(int i, const ReportLine& l)
    {
        BandPrint b = band(BandKind::Detail, i, l.texts);
        // Zebra: the band's colour toggles before every detail line, never reset.
        if (m_def.zebra.isValid()) {
            // The flag is shared through ReportState, so striping carries on across pages and
            // groups. It toggles before the handler runs, so the handler sees this line's colour.
            m_state.zebraGrey = !m_state.zebraGrey;
            b.background = m_state.zebraGrey ? m_def.zebra : QColor(Qt::white);
        }
        fire(b);
        if (!b.visible)
            return;
        // A handler can drop the stripe by setting the background back to white.
        if (b.background != QColor(Qt::white))
            fill(QRectF(left(), m_y, right() - left(), kDetailH), b.background);
        for (int c = 0; c < m_columns.size() && c < b.texts.size(); ++c) {
            const auto& r = m_columns.at(c);
            // A per-line alignment of 0, or a missing entry, falls back to the column's own
            // alignment.
            const Qt::Alignment a = b.align.value(c) ? b.align.value(c) : m_cols.at(c).align;
            text(QRectF(r.first + kPad, m_y, r.second - 2 * kPad, kDetailH), b.texts.at(c),
                 b.bold             ? Font::Bold
                 : m_def.monospaced ? Font::Mono
                                    : Font::Normal,
                 int(a & Qt::AlignHorizontal_Mask));
            if (b.ruleAbove.value(c))
                line(r.first + kPad, m_y + 5, r.first + r.second - kPad);
            if (b.ruleBelow.value(c))
                line(r.first + kPad, m_y + kDetailH - 5, r.first + r.second - kPad);
        }
        m_y += kDetailH;
    }

    void printSubDetail(int i, const ReportLine& l)
    {
        BandPrint b = band(BandKind::SubDetail, i, l.texts);
        fire(b);
        if (!b.visible)
            return;
        cells(m_subCols, m_subColumns, b.texts, m_y, kDetailH, Font::Normal);
        m_y += kDetailH;
    }

    void printGroupHeader(int i, const ReportLine& l)
    {
        BandPrint b = band(BandKind::GroupHeader, i, {l.caption});
        fire(b);
        if (!b.visible)
            return;
        // The height comes from the caption as the handler left it, so an added line takes its own
        // room.
        const qreal h = groupHeaderHeight(b.texts.value(0));
        text(QRectF(left() + kPad, m_y, right() - left(), h), b.texts.value(0), Font::Bold, Qt::AlignLeft);
        m_y += h;
        // Headings printed under a header carry the header's line number.
        if (groupHeadings())
            printHeadings(i);
    }

    // Group footer and summary: the caption left of the first total, the totals under their columns.
    void printTotals(int i, const ReportLine& l)
    {
        if (l.block)
            return printBlockLine(i, l);
        QStringList texts = l.texts;
        texts.prepend(l.caption);
        BandPrint b = band(l.kind, i, texts);
        fire(b);
        if (!b.visible)
            return;
        const qreal h = heightOf(l.kind);
        // The first non-empty total decides where the caption ends. With texts [caption, "", "",
        // "12.00"], first is 1 and the caption runs up to column 1's left edge. With no totals, it
        // runs to the right margin.
        int first = int(m_columns.size());
        for (int c = 1; c < b.texts.size(); ++c)
            if (!b.texts.at(c).isEmpty()) {
                first = c - 1;
                break;
            }
        const qreal captionEnd = first < m_columns.size() ? m_columns.at(first).first : right();
        text(QRectF(left() + kPad, m_y, captionEnd - left() - kPad, h), b.texts.value(0), Font::Bold,
             Qt::AlignLeft);
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString t = b.texts.value(c + 1);
            if (t.isEmpty())
                continue;
            const auto& r = m_columns.at(c);
            // Each printed total gets a rule above it across its column.
            line(r.first + kPad, m_y + 10, r.first + r.second - kPad);
            text(QRectF(r.first + kPad, m_y + 10, r.second - 2 * kPad, h - 10), t, Font::Bold,
                 int(m_cols.at(c).align & Qt::AlignHorizontal_Mask));
        }
        m_y += h;
    }

    // A caption and value line of the summary block: caption at the left, value in the page's right half.
    void printBlockLine(int i, const ReportLine& l)
    {
        BandPrint b = band(BandKind::Summary, i, {l.caption, l.texts.value(0)});
        fire(b);
        if (!b.visible)
            return;
        // The value sits in the third quarter of the width, right-aligned, so it ends at the
        // page's three-quarter mark rather than at the right margin.
        const qreal mid = (left() + right()) / 2;
        text(QRectF(left() + kPad, m_y, mid - left(), kDetailH), b.texts.value(0), Font::Bold, Qt::AlignLeft);
        text(QRectF(mid, m_y, (right() - mid) / 2, kDetailH), b.texts.value(1), Font::Bold, Qt::AlignRight);
        m_y += kDetailH;
    }

    const ReportDef& m_def;
    ReportState& m_state;
    const QList<ReportColumn>& m_cols;
    const QList<ReportColumn>& m_subCols;
    // 0 in the counting pass, the real page count in the render pass.
    int m_totalPages;
    QDateTime m_now;
    ReportEngine::PageSink m_sink;
    QSizeF m_pageSize;
    RenderedPage m_page;
    int m_pageNo = 0;
    int m_lineNo = 0;
    bool m_grouped = false; // the column headings have printed under a group header or on their own
    QList<QPair<qreal, qreal>> m_columns, m_subColumns;
    // The top of the next band on the current page.
    qreal m_y = 0;
    qreal m_bottom = 0;
};
} // namespace

// Joins only the text items, in the order they were added, one per line. Lines and fills add
// nothing.
QString RenderedPage::text() const
{
    QStringList out;
    for (const auto& it : items)
        if (it.type == RenderItem::Type::Text)
            out << it.text;
    return out.join(u'\n');
}

QSizeF ReportEngine::pageSize(QPageLayout::Orientation o)
{
    // Millimetres times 720/25.4 give decipoints: portrait A4 is about 5953 by 8419.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter) * (720.0 / 25.4);
    return o == QPageLayout::Portrait ? a4 : a4.transposed();
}

QFont ReportEngine::font(RenderItem::Font f)
{
    if (f == Font::Mono) {
        // A text report's columns line up by characters.
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setStyleHint(QFont::Monospace);
        mono.setFixedPitch(true);
        mono.setHintingPreference(QFont::PreferNoHinting);
        // The same 80 as the normal detail font, so a monospaced line keeps the detail band's
        // height.
        mono.setPixelSize(80);
        return mono;
    }
    QFont font(QStringLiteral("Arial"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping); // no ligatures: the PDF text reads as printed
    // Company 100, title 90, and every other font 80, in the page's decipoint units.
    font.setPixelSize(f == Font::Company ? 100 : f == Font::Title ? 90 : 80);
    font.setBold(f == Font::Company || f == Font::Title || f == Font::Bold);
    return font;
}

// beforePrint runs before the pass exists, so the page 1 header it prints already reflects any
// changes. afterPrint runs only after the last page reaches the sink.
int ReportEngine::pass(const QList<ReportColumn>& columns, const QList<ReportColumn>& subColumns,
                       int totalPages, const QDateTime& now,
                       const std::function<void(const ReportLineSink&)>& lines, const PageSink& sink)
{
    if (m_def.beforePrint)
        m_def.beforePrint();
    Pass pass(m_def, m_state, columns, subColumns, totalPages, now, sink);
    lines([&pass](const ReportLine& l) { pass.add(l); });
    const int pages = pass.finish();
    if (m_def.afterPrint)
        m_def.afterPrint();
    return pages;
}

RenderedReport ReportEngine::pass(const ReportResult& result, int totalPages, const QDateTime& now)
{
    // The frame carries the title, orientation and page size, and each page is appended as the
    // pass ends it.
    RenderedReport out = frame();
    pass(
        result.columns, result.subColumns, totalPages, now,
        [&result](const ReportLineSink& each) {
            for (const ReportLine& l : result.lines)
                each(l);
        },
        [&out](RenderedPage&& p) { out.pages << std::move(p); });
    return out;
}

RenderedReport ReportEngine::frame() const
{
    RenderedReport out;
    out.title = m_def.title;
    out.orientation = m_def.orientation;
    out.pageSize = pageSize(m_def.orientation);
    return out;
}

int ReportEngine::prepare(const ReportResult& result, const QDateTime& now)
{
    // The counting pass: its page total is 0, and its page count is kept for the footers of the
    // render pass.
    m_state.totalPages = pass(result, 0, now).pageCount();
    return m_state.totalPages;
}

RenderedReport ReportEngine::render(const ReportResult& result, const QDateTime& now)
{
    // Uses the count that prepare stored; without prepare, the footers get whatever count the
    // state already holds.
    return pass(result, m_state.totalPages, now);
}

int ReportEngine::streamPass(const ReportRowSource& rows, int totalPages, const QDateTime& now,
                             const PageSink& sink, const std::atomic<bool>* cancel)
{
    // The columns and totals come with the walk; the layout needs the columns before the first line.
    const QList<ReportColumn> sub = m_def.subDetail ? m_def.subDetail->columns : QList<ReportColumn>();
    // A pass whose pages nobody sees only counts them: a detail line's height
    // does not depend on its texts, so they are not made unless a band event may read them.
    const bool texts = sink || m_def.beforeBand;
    // walk throws ReportCancelled between rows when cancel is set, so the pass ends without finish
    // or afterPrint.
    return pass(
        m_def.columns, sub, totalPages, now,
        [&](const ReportLineSink& each) { ReportData::walk(m_def, rows, each, cancel, texts); }, sink);
}

int ReportEngine::prepare(const ReportRowSource& rows, const QDateTime& now, const PageSink& sink,
                          const std::atomic<bool>* cancel)
{
    // Counts the pages while also handing them to the sink, so a viewer can show the first pages
    // before the total is known.
    m_state.totalPages = streamPass(rows, 0, now, sink, cancel);
    return m_state.totalPages;
}

int ReportEngine::render(const ReportRowSource& rows, const QDateTime& now, const PageSink& sink,
                         const std::atomic<bool>* cancel)
{
    return streamPass(rows, m_state.totalPages, now, sink, cancel);
}

void ReportEngine::paintPage(const RenderedPage& page, QPainter& p, qreal scale)
{
    p.save();
    p.scale(scale, scale);
    PainterCanvas canvas(p);
    drawPage(page, canvas);
    p.restore();
}

void StreamedReport::render(const ReportEngine::PageSink& sink, const std::atomic<bool>* cancel) const
{
    // The render works on a copy, so this const method leaves renderState as it was, zebra flag
    // included, for the next render.
    ReportState state = renderState;
    ReportEngine(def, state).render(rows, printed, sink, cancel);
}

ReportResult StreamedReport::walk(const ReportLineSink& sink, const std::atomic<bool>* cancel) const
{
    return ReportData::walk(def, rows, sink, cancel);
}

RenderedReport StreamedReport::frame() const
{
    // frame reads only the definition, so a throwaway state serves.
    ReportState unused;
    return ReportEngine(def, unused).frame();
}

// Keeps the page total that the counting pass found, with the zebra flag as it stood before the
// run.
ReportState StreamedReport::afterRun(const ReportState& before, const ReportState& prepared)
{
    ReportState out = prepared;
    out.zebraGrey = before.zebraGrey; // toggled as often again by the render pass: back where it was
    return out;
}
