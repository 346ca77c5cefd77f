/*
 * Writes a report to PDF, XLSX or CSV, either from a finished result held in memory or from a
 * streamed report that is laid out or walked while it is written. Every PDF goes through
 * writePages, which feeds each page to a PdfPages writer and, when cairo throws CannotDraw, starts
 * the whole document again with the painter writer. SheetLines and CsvLines take one ReportLine at
 * a time: the in-memory overloads loop over result.lines, and the streamed ones are fed from
 * StreamedReport::walk. exportReport wraps a pair of writers with the extension, the cancel and
 * error handling and the notice to the user.
 */
#include "reports/ReportExport.h"

#include "reports/SheetFile.h"
#include "reports/XlsxSheet.h"

#include "data/Notifier.h"
#include "data/Values.h"
#include "reports/CairoPdf.h"
#include "reports/PageCanvas.h"

#include <functional>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

QString ReportExport::withExtension(const QString& fileName, const QString& extension)
{
    // Only the file-name part is checked, so a dot in a directory name does not count; with
    // ".PDF", "out" becomes "out.PDF" while "out.v2" stays as it is.
    return QFileInfo(fileName).fileName().contains(u'.') ? fileName : fileName + extension;
}

namespace {
// A PDF written page by page as the pages come; the file takes its name only
// when it is complete, so a failed or cancelled export leaves no part of one.
// Drawn with cairo, or with QPdfWriter when asked or when cairo cannot draw
// a page as the preview does (the caller then writes the pages again).
class PdfPages {
public:
    PdfPages(const RenderedReport& frame, const QString& fileName, ReportExport::PdfWriter writer)
        : m_file(fileName), m_name(fileName)
    {
        // A failed open throws ExportError at once, and the uncommitted QSaveFile is dropped
        // without replacing the target.
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
        // On the cairo path the painter members stay empty, and add and commit branch on m_cairo.
        if (writer == ReportExport::PdfWriter::Cairo) {
            m_cairo = std::make_unique<CairoPdf>(frame, m_file);
            return;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setTitle(frame.title);
        m_writer->setCreator(QStringLiteral("Brinvolt POS"));
        // At 720 dots per inch one device unit is one decipoint, which matches RenderItem
        // coordinates; the zero-margin A4 layout puts the origin at the paper's corner.
        m_writer->setResolution(720);
        m_writer->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), frame.orientation, QMarginsF(0, 0, 0, 0)));
        if (!m_painter.begin(m_writer.get()))
            fail();
        m_draw = std::make_unique<PainterCanvas>(m_painter);
    }

    void add(const RenderedPage& page)
    {
        if (m_cairo) {
            m_cairo->add(page);
            return;
        }
        // The first page is the writer's initial page, and every later page needs newPage first,
        // so the counter is tested before it is incremented.
        if (m_pages++ > 0)
            m_writer->newPage();
        drawPage(page, *m_draw);
    }

    void commit()
    {
        // Painting is ended (or cairo's document finished) before the commit so that everything is
        // in the temporary file; commit then gives it the target name, and a failure of either
        // step throws.
        if (m_cairo)
            m_cairo->finish();
        else if (!m_painter.end())
            fail();
        if (!m_file.commit())
            fail();
    }

private:
    [[noreturn]] void fail() const { throw ExportError("cannot write " + m_name.toStdString()); }

    QSaveFile m_file; // declared first: dropped last, after the painter and writers are done with it
    QString m_name;
    std::unique_ptr<CairoPdf> m_cairo;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PainterCanvas> m_draw;
    int m_pages = 0;
};

using PageWalk = std::function<void(const std::function<void(const RenderedPage&)>&)>;

// The pages `walk` gives, with cairo unless it cannot draw one of them.
void writePages(const RenderedReport& frame, const QString& fileName, ReportExport::PdfWriter writer,
                const PageWalk& walk)
{
    // When CannotDraw escapes, the half-written PdfPages is destroyed without a commit, so its
    // file is discarded; the retry with the painter asks walk for all its pages again, so walk
    // must be able to give them a second time.
    try {
        PdfPages pdf(frame, fileName, writer);
        walk([&pdf](const RenderedPage& page) { pdf.add(page); });
        pdf.commit();
    } catch (const CannotDraw&) {
        writePages(frame, fileName, ReportExport::PdfWriter::Painter, walk);
    }
}
} // namespace

void ReportExport::writePdf(const RenderedReport& report, const QString& fileName, PdfWriter writer)
{
    // The pages are already in memory, so a fallback simply loops over report.pages again.
    writePages(report, fileName, writer, [&report](const auto& add) {
        for (const RenderedPage& page : report.pages)
            add(page);
    });
}

void ReportExport::writePdf(const RenderedReport& frame, int count,
                            const std::function<RenderedPage(int)>& page, const QString& fileName,
                            const std::atomic<bool>* cancel)
{
    // This overload always starts with cairo; cancel is checked before each page is fetched, and a
    // ReportCancelled leaving writePages means no commit was made.
    writePages(frame, fileName, PdfWriter::Cairo, [&](const auto& add) {
        for (int i = 0; i < count; ++i) {
            if (cancel && cancel->load())
                throw ReportCancelled();
            add(page(i));
        }
    });
}

void ReportExport::writePdf(const StreamedReport& report, const QString& fileName,
                            const std::atomic<bool>* cancel, PdfWriter writer)
{
    // Each walk renders the streamed report afresh, so a painter fallback lays every page out a
    // second time, still one page at a time.
    writePages(report.frame(), fileName, writer,
               [&](const auto& add) { report.render([&add](RenderedPage&& page) { add(page); }, cancel); });
}

QString ReportExport::excelFormat(const QString& mask)
{
    if (mask.isEmpty())
        return {};
    const int dot = mask.indexOf(u'.');
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    // Only 0 and # after the first dot count as decimals, and any comma before it turns on
    // grouping: "###,###,##0.00" gives intPart "###,###,##0" and 2 decimals, so "#,##0.00";
    // "0.###" gives "0.000".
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
        // On total lines, cells with no printed text are skipped so untotalled columns stay blank,
        // and every other cell is written as a number, even in a text column.
        const bool total = line.kind == BandKind::GroupFooter || line.kind == BandKind::Summary;
        if (total && line.texts.value(c).isEmpty())
            continue;
        // A Date column is written as a date only when its value converts to a valid date-time;
        // otherwise the printed text is written.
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
        // Header labels fill one row across the columns only when there are any; the blank row
        // after them separates the header from the headings.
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

    // m_row moves on after every line, including group headers that fill only the first cell, so
    // sheet rows follow the lines one to one.
    void add(const ReportLine& line)
    {
        switch (line.kind) {
        case BandKind::GroupHeader:
            m_sheet.text(m_row, 0, line.caption, true);
            break;
        case BandKind::SubDetail:
            // Without a sub-detail band the empty column list writes no cells and leaves a blank
            // row.
            writeCells(m_sheet, m_row, m_def.subDetail ? m_def.subDetail->columns : QList<ReportColumn>(),
                       line, false);
            break;
        case BandKind::GroupFooter:
        case BandKind::Summary:
            m_sheet.text(m_row, 0, line.caption, true);
            // A block line puts its first printed text beside the caption, in the second column,
            // instead of using the column cells.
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
    // SheetLines reads columns only from the definition, so a copy carries the result's columns.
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
    // The totals that walk returns are not used here.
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
    // The default QLocale decides the group separator and decimal point; in an English locale
    // "1,234.50" gives 1234.5, and with two characters after the point it comes back as "1234.50".
    const double d = locale.toDouble(t, &ok);
    // Blank or unparsable text is returned untrimmed, exactly as printed.
    if (t.isEmpty() || !ok)
        return printed;
    const qsizetype point = t.indexOf(locale.decimalPoint());
    return QString::number(d, 'f', point < 0 ? 0 : int(t.size() - point - 1));
}

// A line's cells: numbers as plain numbers, everything else as printed.
QStringList csvCells(const ReportLine& line, const QList<ReportColumn>& cols)
{
    // Block lines convert every cell without looking at columns; group-header texts are returned
    // as they are.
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
        // A number cell becomes a plain number only when something was printed and the value is
        // not null; otherwise its printed text stays.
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
        // Sub-detail lines are matched against the sub-detail columns, although the heading row
        // holds only the main columns.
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
        // Only commit gives the file its name, so an exception before it leaves no file.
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
    // The extension is added in capitals and only when the chosen name has no dot.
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
    // The PDF is written from the already rendered pages with the default cairo writer, and the
    // workbook from the definition and result.
    return exportReport(
        kind, chosenName, notifier, [&](const QString& name) { ReportExport::writePdf(rendered, name); },
        [&](const QString& name) { ReportExport::writeXlsx(def, result, name); });
}
