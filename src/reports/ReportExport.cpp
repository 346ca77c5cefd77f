#include "reports/ReportExport.h"

#include "data/Notifier.h"
#include "data/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <xlsxwriter.h>

QString ReportExport::withExtension(const QString& fileName, const QString& extension)
{
    return QFileInfo(fileName).fileName().contains(u'.') ? fileName : fileName + extension;
}

void ReportExport::writePdf(const RenderedReport& report, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Brinvolt POS"));
    writer.setResolution(720);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), report.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ExportError("cannot write " + fileName.toStdString());
    const qreal scale = writer.resolution() / 720.0;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        ReportEngine::paintPage(report.pages.at(i), painter, scale);
    }
    if (!painter.end())
        throw ExportError("cannot write " + fileName.toStdString());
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
// A workbook being written; the formats are made once per number format.
class Sheet {
public:
    explicit Sheet(const QString& fileName) : m_name(fileName.toLocal8Bit())
    {
        m_book = workbook_new(m_name.constData());
        if (!m_book)
            throw ExportError("cannot write " + fileName.toStdString());
        m_sheet = workbook_add_worksheet(m_book, "Report");
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
    }
    ~Sheet()
    {
        if (m_book)
            workbook_close(m_book);
    }
    void close()
    {
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        if (e != LXW_NO_ERROR)
            throw ExportError(std::string("cannot write the workbook: ") + lxw_strerror(e));
    }
    void text(int row, int col, const QString& t, bool bold = false)
    {
        if (!t.isEmpty())
            worksheet_write_string(m_sheet, row, col, t.toUtf8().constData(), bold ? m_bold : nullptr);
    }
    void number(int row, int col, double v, const QString& mask, bool bold)
    {
        worksheet_write_number(m_sheet, row, col, v, format(ReportExport::excelFormat(mask), bold));
    }
    void date(int row, int col, const QDateTime& dt, const QString& mask)
    {
        lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                       dt.time().hour(), dt.time().minute(), double(dt.time().second())};
        const QString f =
            mask.contains(u'H') ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
        worksheet_write_datetime(m_sheet, row, col, &d, format(f, false));
    }
    void width(int col, double chars) { worksheet_set_column(m_sheet, col, col, chars, nullptr); }

private:
    lxw_format* format(const QString& numFormat, bool bold)
    {
        const QString key = numFormat + (bold ? u'B' : u'N');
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

    QByteArray m_name;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    QHash<QString, lxw_format*> m_formats;
};

void writeCells(Sheet& s, int row, const QList<ReportColumn>& cols, const ReportLine& line, bool bold)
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
} // namespace

void ReportExport::writeXlsx(const ReportDef& def, const ReportResult& result, const QString& fileName)
{
    Sheet s(fileName);
    int row = 0;
    s.text(row++, 0, def.businessName, true);
    s.text(row++, 0, def.titleLine, true);
    if (!def.headerLabels.isEmpty()) {
        for (int i = 0; i < def.headerLabels.size(); ++i)
            s.text(row, i, def.headerLabels.at(i));
        ++row;
    }
    ++row;
    for (int c = 0; c < result.columns.size(); ++c) {
        s.text(row, c, result.columns.at(c).headingForExport(), true);
        s.width(c, qMax(10.0, result.columns.at(c).width * 12));
    }
    ++row;
    for (const ReportLine& line : result.lines) {
        switch (line.kind) {
        case BandKind::GroupHeader:
            s.text(row, 0, line.caption, true);
            break;
        case BandKind::SubDetail:
            writeCells(s, row, result.subColumns, line, false);
            break;
        case BandKind::GroupFooter:
        case BandKind::Summary:
            s.text(row, 0, line.caption, true);
            if (line.block) {
                s.text(row, 1, line.texts.value(0), true);
                break;
            }
            writeCells(s, row, result.columns, line, true);
            break;
        default:
            writeCells(s, row, result.columns, line, false);
            break;
        }
        ++row;
    }
    s.close();
}

namespace {
QString csvField(const QString& t)
{
    if (!t.contains(u',') && !t.contains(u'"') && !t.contains(u'\n') && !t.contains(u'\r'))
        return t;
    QString q = t;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// A line's cells: numbers as plain numbers, everything else as printed.
QStringList csvCells(const ReportLine& line, const QList<ReportColumn>& cols)
{
    QStringList cells = line.texts;
    if (line.block || line.kind == BandKind::GroupHeader)
        return cells;
    for (int c = 0; c < cells.size() && c < cols.size() && c < line.values.size(); ++c) {
        const bool number = cols.at(c).kind == ReportColumn::Kind::Number;
        if (number && !cells.at(c).isEmpty() && !line.values.at(c).isNull())
            cells[c] = cols.at(c).plainNumber(line.values.at(c));
    }
    return cells;
}

QString csvLine(const QStringList& cells)
{
    QStringList out;
    for (const QString& c : cells)
        out << csvField(c);
    return out.join(u',') + QStringLiteral("\r\n");
}
} // namespace

void ReportExport::writeCsv(const ReportResult& result, const QString& fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw ExportError("cannot write " + fileName.toStdString());
    QString out;
    QStringList headings;
    for (const auto& c : result.columns)
        headings << c.headingForExport();
    out += csvLine(headings);
    for (const ReportLine& line : result.lines) {
        QStringList cells =
            csvCells(line, line.kind == BandKind::SubDetail ? result.subColumns : result.columns);
        if (line.kind == BandKind::GroupHeader)
            cells = QStringList{line.caption};
        else if (!line.caption.isEmpty()) {
            if (!cells.isEmpty() && cells.first().isEmpty())
                cells[0] = line.caption;
            else
                cells.prepend(line.caption);
        }
        out += csvLine(cells);
    }
    f.write(out.toUtf8());
    if (!f.commit())
        throw ExportError("cannot write " + fileName.toStdString());
}

QString exportReport(ExportKind kind, const QString& chosenName, const ReportDef& def,
                     const ReportResult& result, const RenderedReport& rendered, Notifier& notifier)
{
    const bool pdf = kind == ExportKind::Pdf;
    const QString name =
        ReportExport::withExtension(chosenName, pdf ? QStringLiteral(".PDF") : QStringLiteral(".XLSX"));
    try {
        if (pdf)
            ReportExport::writePdf(rendered, name);
        else
            ReportExport::writeXlsx(def, result, name);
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
