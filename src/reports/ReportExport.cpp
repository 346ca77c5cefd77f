#include "reports/ReportExport.h"

#include "reports/SheetFile.h"
#include "reports/XlsxSheet.h"

#include "data/Notifier.h"
#include "data/Values.h"

#include <functional>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

QString ReportExport::withExtension(const QString& fileName, const QString& extension)
{
    return QFileInfo(fileName).fileName().contains(u'.') ? fileName : fileName + extension;
}

namespace {
// Draws pages on a PDF writer as ReportEngine::paintPage draws them, faster:
// a page's fills go first, in one call per colour (they cover only their own
// line's box, under its texts and rules), and a text of one line that fits
// its box is drawn at its baseline with its width measured once per text and
// font, the box's alignment worked out here instead of by a text layout for
// every cell. Any other text goes through the painter's boxed drawText.
class PdfPainter {
public:
    explicit PdfPainter(QPainter& painter) : m_painter(painter)
    {
        for (int f = 0; f < kFonts; ++f) {
            m_fonts[f].font = ReportEngine::font(RenderItem::Font(f));
            const QFontMetricsF m(m_fonts[f].font, painter.device());
            m_fonts[f].ascent = m.ascent();
            m_fonts[f].height = m.ascent() + m.descent();
        }
    }

    void paint(const RenderedPage& page, qreal scale)
    {
        QPainter& p = m_painter;
        p.save();
        p.scale(scale, scale);
        fills(page);
        int current = -1;
        const QPen rule(Qt::black, 5);
        for (const RenderItem& it : page.items) {
            if (it.type == RenderItem::Type::Line) {
                setPen(rule);
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            } else if (it.type == RenderItem::Type::Text) {
                if (int(it.font) != current) {
                    current = int(it.font);
                    p.setFont(m_fonts[current].font);
                }
                setPen(QPen(it.color));
                text(it, m_fonts[current]);
            }
        }
        p.restore();
    }

private:
    static constexpr int kFonts = int(RenderItem::Font::Mono) + 1;
    struct Face {
        QFont font;
        qreal ascent = 0, height = 0;
        QHash<QString, qreal> widths; // of the texts drawn so far
    };

    void setPen(const QPen& wanted)
    {
        if (m_painter.pen() != wanted)
            m_painter.setPen(wanted);
    }

    void fills(const RenderedPage& page)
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
        if (byColour.isEmpty())
            return;
        m_painter.setPen(Qt::NoPen);
        for (const auto& [colour, rects] : std::as_const(byColour)) {
            m_painter.setBrush(QColor::fromRgba(colour));
            m_painter.drawRects(rects.constData(), int(rects.size()));
        }
        m_painter.setBrush(Qt::NoBrush);
    }

    // A text the boxed drawText would lay out as one line, unclipped and unchanged.
    static bool plain(const QString& t)
    {
        if (t.isEmpty() || t.back().isSpace())
            return false;
        return std::all_of(t.begin(), t.end(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'&'; });
    }

    void text(const RenderItem& it, Face& face)
    {
        const QRectF& r = it.rect;
        const int align = it.flags & ~Qt::AlignVCenter;
        const bool simpleFlags =
            (it.flags & Qt::AlignVCenter) &&
            (align == Qt::AlignLeft || align == Qt::AlignRight || align == Qt::AlignHCenter);
        if (!simpleFlags || !plain(it.text) || face.height > r.height()) {
            m_painter.drawText(r, it.flags, it.text);
            return;
        }
        const qreal width = widthOf(it.text, face);
        if (width > r.width()) { // clipped to its box
            m_painter.drawText(r, it.flags, it.text);
            return;
        }
        const qreal x = align == Qt::AlignRight     ? r.x() + r.width() - width
                        : align == Qt::AlignHCenter ? r.x() + (r.width() - width) / 2
                                                    : r.x();
        m_painter.drawText(QPointF(x, r.y() + (r.height() - face.height) / 2 + face.ascent), it.text);
    }

    qreal widthOf(const QString& t, Face& face)
    {
        auto known = face.widths.constFind(t);
        if (known != face.widths.cend())
            return *known;
        if (face.widths.size() > 50000)
            face.widths.clear();
        const qreal w = QFontMetricsF(face.font, m_painter.device()).horizontalAdvance(t);
        face.widths.insert(t, w);
        return w;
    }

    QPainter& m_painter;
    Face m_fonts[kFonts];
};
} // namespace

namespace {
// A PDF written page by page as the pages come; the file takes its name only
// when it is complete, so a failed or cancelled export leaves no part of one.
class PdfPages {
public:
    PdfPages(const RenderedReport& frame, const QString& fileName) : m_file(fileName), m_name(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setTitle(frame.title);
        m_writer->setCreator(QStringLiteral("Brinvolt POS"));
        m_writer->setResolution(720);
        m_writer->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), frame.orientation, QMarginsF(0, 0, 0, 0)));
        if (!m_painter.begin(m_writer.get()))
            fail();
        m_scale = m_writer->resolution() / 720.0;
        m_draw = std::make_unique<PdfPainter>(m_painter);
    }

    void add(const RenderedPage& page)
    {
        if (m_pages++ > 0)
            m_writer->newPage();
        m_draw->paint(page, m_scale);
    }

    void commit()
    {
        if (!m_painter.end() || !m_file.commit())
            fail();
    }

private:
    [[noreturn]] void fail() const { throw ExportError("cannot write " + m_name.toStdString()); }

    QSaveFile m_file; // declared first: dropped last, after the painter and writer are done with it
    QString m_name;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PdfPainter> m_draw;
    qreal m_scale = 1;
    int m_pages = 0;
};
} // namespace

void ReportExport::writePdf(const RenderedReport& report, const QString& fileName)
{
    PdfPages pdf(report, fileName);
    for (const RenderedPage& page : report.pages)
        pdf.add(page);
    pdf.commit();
}

void ReportExport::writePdf(const RenderedReport& frame, int count,
                            const std::function<RenderedPage(int)>& page, const QString& fileName,
                            const std::atomic<bool>* cancel)
{
    PdfPages pdf(frame, fileName);
    for (int i = 0; i < count; ++i) {
        if (cancel && cancel->load())
            throw ReportCancelled();
        pdf.add(page(i));
    }
    pdf.commit();
}

void ReportExport::writePdf(const StreamedReport& report, const QString& fileName,
                            const std::atomic<bool>* cancel)
{
    PdfPages pdf(report.frame(), fileName);
    report.render([&pdf](RenderedPage&& page) { pdf.add(page); }, cancel);
    pdf.commit();
}

QString ReportExport::excelFormat(const QString& mask)
{
    if (mask.isEmpty())
        return {};
    const int dot = mask.indexOf(u'.');
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    const int decimals =
        dot < 0 ? 0 : int(mask.mid(dot + 1).count(QRegularExpression(QStringLiteral("[0#]"))));
    QString f = intPart.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += u'.' + QString(decimals, u'0');
    return f;
}

namespace {
void writeCells(XlsxSheet& s, int row, const QList<ReportColumn>& cols, const ReportLine& line, bool bold)
{
    for (int c = 0; c < cols.size() && c < line.values.size(); ++c) {
        const ReportColumn& col = cols.at(c);
        const QVariant& v = line.values.at(c);
        const bool total = line.kind == BandKind::GroupFooter || line.kind == BandKind::Summary;
        if (total && line.texts.value(c).isEmpty())
            continue;
        if (col.kind == ReportColumn::Kind::Number || total)
            s.number(row, c, Values::toDouble(v), col.mask, bold);
        else if (col.kind == ReportColumn::Kind::Date && Values::toDateTime(v).isValid())
            s.date(row, c, Values::toDateTime(v), col.mask);
        else
            s.text(row, c, line.texts.value(c), bold);
    }
}

// The workbook of a report, a line at a time: the header lines and headings first.
class SheetLines {
public:
    SheetLines(const ReportDef& def, const QString& fileName) : m_def(def), m_sheet(fileName)
    {
        const QList<ReportColumn>& cols = def.columns;
        for (int c = 0; c < cols.size(); ++c) // column widths before the first row
            m_sheet.width(c, qMax(10.0, cols.at(c).width * 12));
        m_sheet.text(m_row++, 0, def.businessName, true);
        m_sheet.text(m_row++, 0, def.titleLine, true);
        if (!def.headerLabels.isEmpty()) {
            for (int i = 0; i < def.headerLabels.size(); ++i)
                m_sheet.text(m_row, i, def.headerLabels.at(i));
            ++m_row;
        }
        ++m_row;
        for (int c = 0; c < cols.size(); ++c)
            m_sheet.text(m_row, c, cols.at(c).headingForExport(), true);
        ++m_row;
    }

    void add(const ReportLine& line)
    {
        switch (line.kind) {
        case BandKind::GroupHeader:
            m_sheet.text(m_row, 0, line.caption, true);
            break;
        case BandKind::SubDetail:
            writeCells(m_sheet, m_row, m_def.subDetail ? m_def.subDetail->columns : QList<ReportColumn>(),
                       line, false);
            break;
        case BandKind::GroupFooter:
        case BandKind::Summary:
            m_sheet.text(m_row, 0, line.caption, true);
            if (line.block) {
                m_sheet.text(m_row, 1, line.texts.value(0), true);
                break;
            }
            writeCells(m_sheet, m_row, m_def.columns, line, true);
            break;
        default:
            writeCells(m_sheet, m_row, m_def.columns, line, false);
            break;
        }
        ++m_row;
    }

    void close() { m_sheet.close(); }

private:
    const ReportDef& m_def;
    XlsxSheet m_sheet;
    int m_row = 0;
};
} // namespace

void ReportExport::writeXlsx(const ReportDef& def, const ReportResult& result, const QString& fileName)
{
    ReportDef columns = def; // the columns as the result has them
    columns.columns = result.columns;
    if (columns.subDetail)
        columns.subDetail->columns = result.subColumns;
    SheetLines sheet(columns, fileName);
    for (const ReportLine& line : result.lines)
        sheet.add(line);
    sheet.close();
}

void ReportExport::writeXlsx(const StreamedReport& report, const QString& fileName,
                             const std::atomic<bool>* cancel)
{
    SheetLines sheet(report.def, fileName);
    report.walk([&sheet](const ReportLine& line) { sheet.add(line); }, cancel);
    sheet.close();
}

namespace {
// A summary block's value printed as a number (a total, a count, a
// percentage) as a plain number with the decimals it printed; any other
// value (a name, an empty cell) as printed.
QString plainBlockValue(const QString& printed)
{
    const QLocale locale;
    const QString t = printed.trimmed();
    bool ok = false;
    const double d = locale.toDouble(t, &ok);
    if (t.isEmpty() || !ok)
        return printed;
    const qsizetype point = t.indexOf(locale.decimalPoint());
    return QString::number(d, 'f', point < 0 ? 0 : int(t.size() - point - 1));
}

// A line's cells: numbers as plain numbers, everything else as printed.
QStringList csvCells(const ReportLine& line, const QList<ReportColumn>& cols)
{
    QStringList cells = line.texts;
    if (line.block) {
        for (QString& cell : cells)
            cell = plainBlockValue(cell);
        return cells;
    }
    if (line.kind == BandKind::GroupHeader)
        return cells;
    for (int c = 0; c < cells.size() && c < cols.size() && c < line.values.size(); ++c) {
        const bool number = cols.at(c).kind == ReportColumn::Kind::Number;
        if (number && !cells.at(c).isEmpty() && !line.values.at(c).isNull())
            cells[c] = cols.at(c).plainNumber(line.values.at(c));
    }
    return cells;
}

} // namespace

namespace {
// A CSV written a line at a time; the file takes its name only when complete.
class CsvLines {
public:
    CsvLines(const QList<ReportColumn>& columns, const QList<ReportColumn>& subColumns,
             const QString& fileName)
        : m_columns(columns), m_subColumns(subColumns), m_file(fileName), m_name(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
        QStringList headings;
        for (const auto& c : columns)
            headings << c.headingForExport();
        write(headings);
    }

    void add(const ReportLine& line)
    {
        QStringList cells = csvCells(line, line.kind == BandKind::SubDetail ? m_subColumns : m_columns);
        if (line.kind == BandKind::GroupHeader)
            cells = QStringList{line.caption};
        else if (!line.caption.isEmpty()) {
            if (!cells.isEmpty() && cells.first().isEmpty())
                cells[0] = line.caption;
            else
                cells.prepend(line.caption);
        }
        write(cells);
    }

    void commit()
    {
        if (!m_file.commit())
            fail();
    }

private:
    void write(const QStringList& cells) { m_file.write(SheetFile::csvLine(cells).toUtf8()); }
    [[noreturn]] void fail() const { throw ExportError("cannot write " + m_name.toStdString()); }

    QList<ReportColumn> m_columns, m_subColumns;
    QSaveFile m_file;
    QString m_name;
};
} // namespace

void ReportExport::writeCsv(const ReportResult& result, const QString& fileName)
{
    CsvLines csv(result.columns, result.subColumns, fileName);
    for (const ReportLine& line : result.lines)
        csv.add(line);
    csv.commit();
}

void ReportExport::writeCsv(const StreamedReport& report, const QString& fileName,
                            const std::atomic<bool>* cancel)
{
    CsvLines csv(report.def.columns,
                 report.def.subDetail ? report.def.subDetail->columns : QList<ReportColumn>(), fileName);
    report.walk([&csv](const ReportLine& line) { csv.add(line); }, cancel);
    csv.commit();
}

QString exportReport(ExportKind kind, const QString& chosenName, Notifier& notifier,
                     const std::function<void(const QString&)>& writePdf,
                     const std::function<void(const QString&)>& writeXlsx)
{
    const bool pdf = kind == ExportKind::Pdf;
    const QString name =
        ReportExport::withExtension(chosenName, pdf ? QStringLiteral(".PDF") : QStringLiteral(".XLSX"));
    try {
        if (pdf)
            writePdf(name);
        else
            writeXlsx(name);
    } catch (const ReportCancelled&) {
        return {}; // the person stopped it: no file and nothing to tell
    } catch (const std::exception&) {
        notifier.ShowReportNotice(pdf ? QStringLiteral("Error exporting to PDF")
                                      : QStringLiteral("Error exporting to XL"),
                                  NotifyKind::Error, 0);
        return {};
    }
    notifier.ShowReportNotice(pdf ? QStringLiteral("Report exported to PDF")
                                  : QStringLiteral("Report exported to XL"),
                              NotifyKind::Information, 0);
    return name;
}

QString exportReport(ExportKind kind, const QString& chosenName, const ReportDef& def,
                     const ReportResult& result, const RenderedReport& rendered, Notifier& notifier)
{
    return exportReport(
        kind, chosenName, notifier, [&](const QString& name) { ReportExport::writePdf(rendered, name); },
        [&](const QString& name) { ReportExport::writeXlsx(def, result, name); });
}
