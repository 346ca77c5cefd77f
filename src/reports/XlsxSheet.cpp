/*
 * Writes one worksheet of an xlsx workbook through libxlsxwriter into a ".part" file beside the
 * target. close renames that file over the target only when everything succeeded, and a sheet
 * destroyed without close removes it. Constant-memory mode is on, so cells must be written row by
 * row in ascending order. Formats are created once per number format and boldness and then reused
 * from two caches.
 */
#include "reports/XlsxSheet.h"

#include "reports/ReportExport.h"

#include <QFile>
#include <xlsxwriter.h>

XlsxSheet::XlsxSheet(const QString& fileName, const char* sheetName)
    : m_target(fileName), m_part(fileName + QStringLiteral(".part")), m_name(m_part.toLocal8Bit())
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(m_name.constData(), &options);
    if (!m_book)
        throw ExportError("cannot write " + fileName.toStdString());
    m_sheet = workbook_add_worksheet(m_book, sheetName);
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
}

XlsxSheet::~XlsxSheet()
{
    // close sets m_book to null, so reaching here means the workbook was never finished.
    if (m_book) { // not finished: nothing of it stays
        workbook_close(m_book);
        QFile::remove(m_part);
    }
}

void XlsxSheet::close()
{
    // The workbook is closed and freed whether or not this fails, so m_book is cleared before any
    // throw to keep the destructor from closing it again.
    const lxw_error e = workbook_close(m_book);
    m_book = nullptr;
    if (e != LXW_NO_ERROR) {
        QFile::remove(m_part);
        throw ExportError(std::string("cannot write the workbook: ") + lxw_strerror(e));
    }
    // QFile::rename does not overwrite an existing file, so the old target goes first.
    QFile::remove(m_target);
    if (!QFile::rename(m_part, m_target)) {
        QFile::remove(m_part);
        throw ExportError("cannot write " + m_target.toStdString());
    }
}

void XlsxSheet::text(int row, int col, const QString& t, bool bold)
{
    // An empty text leaves the cell blank instead of writing an empty string.
    if (!t.isEmpty())
        worksheet_write_string(m_sheet, row, col, t.toUtf8().constData(), bold ? m_bold : nullptr);
}

void XlsxSheet::number(int row, int col, double v, const QString& mask, bool bold)
{
    // The mask's format is looked up once: turning a mask into Excel's format costs far more than a cell.
    const QString key = mask + (bold ? u'B' : u'N');
    lxw_format* f = m_maskFormats.value(key);
    if (!f) {
        f = format(ReportExport::excelFormat(mask), bold);
        m_maskFormats.insert(key, f);
    }
    worksheet_write_number(m_sheet, row, col, v, f);
}

void XlsxSheet::date(int row, int col, const QDateTime& dt, const QString& mask)
{
    lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                   dt.time().hour(), dt.time().minute(), double(dt.time().second())};
    // A mask with hours gets date and time, and any other mask gets the date alone.
    const QString f = mask.contains(u'H') ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
    worksheet_write_datetime(m_sheet, row, col, &d, format(f, false));
}

void XlsxSheet::width(int col, double chars)
{
    worksheet_set_column(m_sheet, col, col, chars, nullptr);
}

lxw_format* XlsxSheet::format(const QString& numFormat, bool bold)
{
    const QString key = numFormat + (bold ? u'B' : u'N');
    // This is the shared cache keyed by Excel's format string, which number and date both draw on.
    if (lxw_format* f = m_formats.value(key))
        return f;
    lxw_format* f = workbook_add_format(m_book);
    if (!numFormat.isEmpty())
        format_set_num_format(f, numFormat.toUtf8().constData());
    if (bold)
        format_set_bold(f);
    m_formats.insert(key, f);
    return f;
}
