#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A workbook being written row by row in constant memory (each row leaves
// memory once the next begins). It is written beside its file and takes the
// file's name only when complete; one not closed leaves no file. Throws
// ExportError when the file cannot be written.
class XlsxSheet {
public:
    explicit XlsxSheet(const QString& fileName, const char* sheetName = "Report");
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    void close();
    void text(int row, int col, const QString& t, bool bold = false);
    void number(int row, int col, double v, const QString& mask, bool bold);
    void date(int row, int col, const QDateTime& dt, const QString& mask);
    void width(int col, double chars);

private:
    lxw_format* format(const QString& numFormat, bool bold);

    QString m_target, m_part;
    QByteArray m_name;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    QHash<QString, lxw_format*> m_formats;
    QHash<QString, lxw_format*> m_maskFormats; // by the report's mask
};
