#pragma once

#include "reports/ReportEngine.h"

#include <functional>
#include <stdexcept>

class Notifier;

// Writing a report to files. Each writer throws ExportError when the file
// cannot be written.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ReportExport {
// The name with the extension appended when its file name holds no ".".
QString withExtension(const QString& fileName, const QString& extension);
// Which writer draws a PDF: cairo's PDF surface (falling back to the
// painter's when a page holds what it cannot draw as the preview does), or
// the painter's QPdfWriter.
enum class PdfWriter { Cairo, Painter };
// The rendered pages as a PDF with selectable text and embedded fonts.
void writePdf(const RenderedReport& report, const QString& fileName, PdfWriter writer = PdfWriter::Cairo);
// Pages from a provider (a preview's pages), `count` of them, fetched one at a time.
void writePdf(const RenderedReport& frame, int count, const std::function<RenderedPage(int)>& page,
              const QString& fileName, const std::atomic<bool>* cancel = nullptr);
// The same laid out page by page as it is written: one page in memory at a
// time. A failed or cancelled export (ReportCancelled) leaves no file.
void writePdf(const StreamedReport& report, const QString& fileName,
              const std::atomic<bool>* cancel = nullptr, PdfWriter writer = PdfWriter::Cairo);
// The rows and totals as an Office Open XML workbook: the header lines, the
// column headings, numbers as numbers in the columns' formats.
void writeXlsx(const ReportDef& def, const ReportResult& result, const QString& fileName);
// The same in constant memory, a line at a time as the rows pass.
void writeXlsx(const StreamedReport& report, const QString& fileName,
               const std::atomic<bool>* cancel = nullptr);
// The column headings, rows and totals as printed, comma-separated (UTF-8).
void writeCsv(const ReportResult& result, const QString& fileName);
void writeCsv(const StreamedReport& report, const QString& fileName,
              const std::atomic<bool>* cancel = nullptr);
// An Excel number format for a number pattern ("###,###,##0.00" -> "#,##0.00").
QString excelFormat(const QString& mask);
} // namespace ReportExport

// The preview's "Export to XL" and "Export to PDF": writes the file (the
// extension appended when the name has no dot) and tells the user with the
// report notice. Returns the file written, empty on failure.
enum class ExportKind { Spreadsheet, Pdf };
QString exportReport(ExportKind kind, const QString& chosenName, const ReportDef& def,
                     const ReportResult& result, const RenderedReport& rendered, Notifier& notifier);
// The same with writers of the caller's (the preview's pages, a streamed report's
// rows); a cancelled export (ReportCancelled) returns empty and tells nothing.
QString exportReport(ExportKind kind, const QString& chosenName, Notifier& notifier,
                     const std::function<void(const QString&)>& writePdf,
                     const std::function<void(const QString&)>& writeXlsx);
