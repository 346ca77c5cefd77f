#pragma once

#include "reports/ReportDef.h"

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPainter;

// What a report form keeps from run to run: the zebra toggle (it is never
// reset, so striping carries on across pages and runs) and the page count
// of the last prepare pass.
struct ReportState {
    bool zebraGrey = false;
    int totalPages = 0;
};

// One drawn element of a page, in decipoints (1/720 inch) from the page's top left.
struct RenderItem {
    enum class Type { Fill, Text, Line };
    enum class Font { Company, Title, Heading, Normal, Bold, Footer, Mono };
    Type type = Type::Text;
    QRectF rect; // Line: from topLeft to bottomRight
    QString text;
    Font font = Font::Normal;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
};

struct RenderedPage {
    QList<RenderItem> items;
    QString text() const; // every text of the page, one per line (search)
};

// The pages of one pass, ready to paint on any device.
struct RenderedReport {
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF pageSize; // decipoints
    QList<RenderedPage> pages;
    int pageCount() const { return int(pages.size()); }
};

// The banded layout on A4: page header (business name, title line, header
// labels), column headings, group headers, detail lines with zebra striping,
// sub-detail lines, group footers with sub-totals, the summary and the page
// footer ("Printed: ...", "Powered by Brinvolt POS®", "Page n of N").
// Each pass calls the report's and the bands' before-print events.
class ReportEngine {
public:
    // Receives each page of a pass as soon as it is complete.
    using PageSink = std::function<void(RenderedPage&&)>;

    ReportEngine(const ReportDef& def, ReportState& state) : m_def(def), m_state(state) {}

    // The prepare pass: lays out every page without showing it; stores and returns the page count.
    int prepare(const ReportResult& result, const QDateTime& now = QDateTime::currentDateTime());
    // The render pass, with "Page n of N" from the prepare pass.
    RenderedReport render(const ReportResult& result, const QDateTime& now = QDateTime::currentDateTime());

    // The same passes over rows read once: the lines are made as the layout
    // needs them and each page goes to `sink` when complete, so a pass holds
    // one page. Throw ReportCancelled when `cancel` is set.
    int prepare(const ReportRowSource& rows, const QDateTime& now, const PageSink& sink = {},
                const std::atomic<bool>* cancel = nullptr);
    int render(const ReportRowSource& rows, const QDateTime& now, const PageSink& sink,
               const std::atomic<bool>* cancel = nullptr);
    // A report of no pages yet, with the title, orientation and size of this one.
    RenderedReport frame() const;

    static QSizeF pageSize(QPageLayout::Orientation o); // A4 in decipoints
    static QFont font(RenderItem::Font f);
    // Paints a page; the painter's device units per decipoint are `scale`.
    static void paintPage(const RenderedPage& page, QPainter& painter, qreal scale);

    static constexpr const char* kPoweredBy = "Powered by Brinvolt POS\u00AE";

private:
    RenderedReport pass(const ReportResult& result, int totalPages, const QDateTime& now);
    int pass(const QList<ReportColumn>& columns, const QList<ReportColumn>& subColumns, int totalPages,
             const QDateTime& now, const std::function<void(const ReportLineSink&)>& lines,
             const PageSink& sink);
    int streamPass(const ReportRowSource& rows, int totalPages, const QDateTime& now, const PageSink& sink,
                   const std::atomic<bool>* cancel);

    const ReportDef& m_def;
    ReportState& m_state;
};

// A report read once and laid out again for each output, holding neither its
// lines nor its pages: the rows in compact form, the print time and the state
// the render pass starts from (with the page count of the prepare pass), so
// every output prints the same pages.
struct StreamedReport {
    ReportDef def;
    ReportRowSource rows;
    QDateTime printed;
    ReportState renderState;
    int pageCount() const { return renderState.totalPages; }

    // The render pass, each page to `sink`; the form's state is not touched.
    void render(const ReportEngine::PageSink& sink, const std::atomic<bool>* cancel = nullptr) const;
    // The lines one by one and the totals (workbook and CSV).
    ReportResult walk(const ReportLineSink& sink, const std::atomic<bool>* cancel = nullptr) const;
    RenderedReport frame() const;
    // The form's state after a run: the page count, and the zebra toggle moved
    // on by the prepare and the render pass (which toggle it equally often).
    static ReportState afterRun(const ReportState& before, const ReportState& prepared);
};
