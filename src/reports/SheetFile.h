#pragma once

#include <memory>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

class XlsxSheet;

// A spreadsheet's rows as text, from a CSV file or a workbook's first sheet.
struct SheetRow {
    int number = 0; // as the spreadsheet numbers it: the first row is 1
    QStringList cells;
};
using SheetTable = QList<SheetRow>;

// A file that cannot be read as a spreadsheet.
class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace SheetFile {
// One CSV record (RFC 4180: a cell holding a comma, a quote or a line break is quoted), CRLF-terminated.
QString csvLine(const QStringList& cells);
// The records of a CSV text; quoted cells may hold commas, quotes and line breaks.
SheetTable parseCsv(const QString& text);
// The first worksheet of an Office Open XML workbook: shared, inline and
// formula strings as text, numbers as the workbook stores them.
SheetTable readXlsx(const QString& fileName);
// A workbook when the name ends in ".xlsx", else a CSV file (UTF-8, a byte-order mark ignored).
SheetTable read(const QString& fileName);
} // namespace SheetFile

// Rows written one at a time to a CSV file (UTF-8) or, when the name ends in
// ".xlsx", a workbook in constant memory. A number (int or double) is written
// as a number with the decimals its column is given; anything else as text.
// The file takes its name only on commit(). Throws ExportError.
class SheetWriter {
public:
    SheetWriter(const QString& fileName, QList<int> decimals);
    ~SheetWriter();
    void addRow(const QVariantList& cells);
    void commit();

private:
    QString text(const QVariant& v, int column) const;

    QList<int> m_decimals;
    QString m_name;
    std::unique_ptr<XlsxSheet> m_sheet;
    std::unique_ptr<QSaveFile> m_csv;
    int m_row = 0;
};
