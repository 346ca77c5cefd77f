/*
 * Reads and writes simple sheets. read() turns the first sheet of a .xlsx workbook, or a UTF-8 CSV
 * file, into numbered rows of text cells. SheetWriter writes rows to either format, formatting
 * numbers with a decimal count per column. The xlsx reader opens the archive, finds the first
 * sheet through workbook.xml and its relationships, loads the shared strings, then walks each row
 * element. The CSV reader and writer use the same quoting rules, so a line from csvLine parses
 * back to the same cells. Failures are thrown as SheetError or ExportError.
 */
#include "reports/SheetFile.h"

#include "reports/ReportExport.h"
#include "reports/XlsxSheet.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <zip.h>

namespace {
// Only int, long long and double values count as numbers. Any other type is written as text,
// including strings that hold digits.
bool numeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}
} // namespace

QString SheetFile::csvLine(const QStringList& cells)
{
    QStringList out;
    for (const QString& t : cells) {
        // A cell is quoted only when it holds a comma, a quote or a line break. For example, the
        // cell 2"x is written as "2""x".
        if (!t.contains(u',') && !t.contains(u'"') && !t.contains(u'\n') && !t.contains(u'\r')) {
            out << t;
            continue;
        }
        QString q = t;
        q.replace(u'"', QStringLiteral("\"\""));
        out << u'"' + q + u'"';
    }
    return out.join(u',') + QStringLiteral("\r\n");
}

SheetTable SheetFile::parseCsv(const QString& text)
{
    SheetTable rows;
    // Rows are numbered from 1 in the order they end.
    SheetRow row{1, {}};
    QString cell;
    bool quoted = false, any = false;
    const auto endCell = [&] {
        row.cells << cell;
        cell.clear();
    };
    const auto endRow = [&] {
        endCell();
        rows << row;
        row = {row.number + 1, {}};
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes every character is cell text, commas and line breaks included. A doubled
        // quote gives one quote, and a single quote ends the quoting, though more unquoted text
        // may follow in the same cell.
        if (quoted) {
            if (c != u'"')
                cell += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                cell += text.at(++i);
            else
                quoted = false;
            continue;
        }
        // any records that the current row has something outside quotes, so a last line with no
        // line break is still kept.
        any = true;
        if (c == u'"')
            quoted = true;
        else if (c == u',')
            endCell();
        else if (c == u'\n')
            endRow();
        else if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else
            cell += c;
    }
    // A quote left open at the end of the text is an error rather than a cut-off cell.
    if (quoted)
        throw SheetError("a quoted cell is not closed");
    // For text "a,b" followed by a line break, any is false and the cell is empty here, so the
    // result is one row [a, b] with no empty row after it.
    if (any || !cell.isEmpty())
        endRow();
    return rows;
}

namespace {
// A workbook opened through libzip, closed with the object.
class ZipArchive {
public:
    explicit ZipArchive(const QString& fileName)
    {
        int error = 0;
        // QFile::encodeName gives libzip the file name in the local file system's encoding.
        m_zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw SheetError("not a workbook (.xlsx) that can be read");
    }
    // zip_discard closes the archive without writing anything back.
    ~ZipArchive() { zip_discard(m_zip); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The member's bytes; empty when the workbook has no such member.
    QByteArray member(const QString& name) const
    {
        zip_stat_t st;
        const QByteArray n = name.toUtf8();
        // A member whose size is unknown is treated as absent.
        if (zip_stat(m_zip, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        zip_file_t* f = zip_fopen(m_zip, n.constData(), 0);
        if (!f)
            return {};
        // The buffer is sized from the size the archive states. A short read is thrown as damage
        // rather than returned partly filled.
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got != zip_int64_t(st.size))
            throw SheetError("the workbook is damaged");
        return data;
    }

private:
    zip_t* m_zip = nullptr;
};

// The text of the element the reader stands on, its runs (<t>) joined.
QString textRuns(QXmlStreamReader& xml)
{
    QString text;
    // The element's own name marks where to stop, so text runs nested at any depth inside it are
    // gathered.
    const QString end = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.isStartElement() && xml.name() == u"rPh")
            xml.skipCurrentElement(); // phonetic hints are not the cell's text
    }
    return text;
}

QStringList sharedStrings(const QByteArray& data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << textRuns(xml);
    }
    return strings;
}

// The relationship id of the first sheet in workbook.xml.
QString firstSheetId(const QByteArray& workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        // The first sheet element carrying an attribute named id gives the result. name() is the
        // local name, so its prefix does not matter.
        if (xml.isStartElement() && xml.name() == u"sheet")
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id")
                    return a.value().toString();
    }
    return {};
}

// The member that relationship points to, as a path inside the archive.
QString sheetPath(const QByteArray& rels, const QString& id)
{
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship" ||
            xml.attributes().value(QStringLiteral("Id")) != id)
            continue;
        const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
        // An absolute target loses its leading slash; a relative one is taken from xl/, so
        // worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
        return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }
    // Without a matching relationship, the usual path of the first sheet is assumed.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "C12" -> column 2 (0-based), or -1 without a reference.
int columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : col - 1;
}

QString cellValue(QXmlStreamReader& xml, const QString& type, const QStringList& shared)
{
    QString value;
    // Only the child elements of the cell are visited: v holds a value or a shared-string index,
    // and is holds inline text.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            value = xml.readElementText();
        else if (xml.name() == u"is")
            value = textRuns(xml);
        else
            xml.skipCurrentElement();
    }
    // For a shared string, the value is an index into the list read from sharedStrings.xml, and an
    // index outside it is thrown as damage.
    if (type == u"s") {
        bool ok = false;
        const int i = value.toInt(&ok);
        if (!ok || i < 0 || i >= shared.size())
            throw SheetError("the workbook is damaged (a shared string is missing)");
        return shared.at(i);
    }
    if (type == u"b")
        return value == u"1" ? QStringLiteral("Yes") : QStringLiteral("No");
    return value;
}

SheetRow sheetRow(QXmlStreamReader& xml, const QStringList& shared, int number)
{
    SheetRow row{number, {}};
    bool ok = false;
    // The row's own r attribute takes priority over the counted number, so rows after gaps in the
    // sheet keep their real numbers.
    const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
    if (ok)
        row.number = r;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"c") {
            xml.skipCurrentElement();
            continue;
        }
        int col = columnOf(xml.attributes().value(QStringLiteral("r")));
        // A cell with no reference is placed right after the cells read so far.
        if (col < 0)
            col = int(row.cells.size());
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        const QString value = cellValue(xml, type, shared);
        // Columns before this one are padded with empty strings. For example, a lone cell in
        // column D gives three empty cells and then its value.
        while (row.cells.size() <= col)
            row.cells << QString();
        row.cells[col] = value;
    }
    return row;
}
} // namespace

SheetTable SheetFile::readXlsx(const QString& fileName)
{
    const ZipArchive zip(fileName);
    const QByteArray workbook = zip.member(QStringLiteral("xl/workbook.xml"));
    // An absent or empty workbook.xml means the file cannot be read as a workbook.
    if (workbook.isEmpty())
        throw SheetError("not a workbook (.xlsx) that can be read");
    const QString path =
        sheetPath(zip.member(QStringLiteral("xl/_rels/workbook.xml.rels")), firstSheetId(workbook));
    // A workbook without sharedStrings.xml gets an empty list, since member() returns empty bytes.
    const QStringList shared = sharedStrings(zip.member(QStringLiteral("xl/sharedStrings.xml")));
    QXmlStreamReader xml(zip.member(path));
    SheetTable rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row")
            rows << sheetRow(xml, shared, rows.isEmpty() ? 1 : rows.last().number + 1);
    }
    // Errors in the sheet's XML are thrown after the loop, carrying the reader's message.
    if (xml.hasError())
        throw SheetError("the workbook is damaged: " + xml.errorString().toStdString());
    return rows;
}

SheetTable SheetFile::read(const QString& fileName)
{
    // The extension alone picks the format; any other name is read as CSV.
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return readXlsx(fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw SheetError("cannot read " + fileName.toStdString() + ": " + f.errorString().toStdString());
    // A file saved in another encoding (Windows-1252) would import its accented letters as garbage.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(f.readAll());
    // Invalid UTF-8 is refused rather than decoded with replacement characters.
    if (utf8.hasError())
        throw SheetError("the file is not UTF-8 text: save it as \"CSV UTF-8\"");
    // A leading byte-order mark is dropped so it does not end up in the first cell.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseCsv(text);
}

SheetWriter::SheetWriter(const QString& fileName, QList<int> decimals)
    : m_decimals(std::move(decimals)), m_name(fileName)
{
    // A .xlsx name writes through XlsxSheet. Any other name writes CSV through a QSaveFile, so the
    // target file changes only on commit().
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        m_sheet = std::make_unique<XlsxSheet>(fileName, "Sheet1");
        return;
    }
    m_csv = std::make_unique<QSaveFile>(fileName);
    if (!m_csv->open(QIODevice::WriteOnly))
        throw ExportError("cannot write " + fileName.toStdString());
}

SheetWriter::~SheetWriter() = default;

QString SheetWriter::text(const QVariant& v, int column) const
{
    if (!numeric(v) || v.isNull())
        return v.toString();
    // Numbers get their column's decimal count, which is zero when the column has none or a
    // negative value. With 2 decimals, 3.14159 becomes 3.14.
    return QString::number(v.toDouble(), 'f', qMax(0, m_decimals.value(column)));
}

void SheetWriter::addRow(const QVariantList& cells)
{
    if (m_csv) {
        QStringList texts;
        for (int c = 0; c < cells.size(); ++c)
            texts << text(cells.at(c), c);
        // The whole line is written as UTF-8, and a failed write throws at once.
        if (m_csv->write(SheetFile::csvLine(texts).toUtf8()) < 0)
            throw ExportError("cannot write " + m_name.toStdString());
        return;
    }
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells.at(c);
        const int decimals = qMax(0, m_decimals.value(c));
        // In the workbook, numbers are stored as values with a format built from the decimals: 2
        // gives 0.00 and 0 gives 0. For text cells the last argument is true only on the first
        // row.
        if (numeric(v) && !v.isNull())
            m_sheet->number(m_row, c, v.toDouble(),
                            decimals ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0"),
                            false);
        else
            m_sheet->text(m_row, c, v.toString(), m_row == 0);
    }
    // m_row counts rows written to the workbook; the CSV path never uses it.
    ++m_row;
}

void SheetWriter::commit()
{
    // The workbook is finished by closing it. The CSV file replaces its target only when commit
    // succeeds.
    if (m_sheet) {
        m_sheet->close();
        return;
    }
    if (!m_csv->commit())
        throw ExportError("cannot write " + m_name.toStdString());
}
