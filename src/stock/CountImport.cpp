/*
 * Reads a count file into item codes and counts, stopping at the first problem, then applies it as
 * a new stock count. read splits the text into lines and finds the "code" and "count" columns in
 * the heading. It then checks each later line's field count, code, count and uniqueness, and
 * itemCode resolves each code or barcode against Stock. apply runs read, then the page's checks,
 * then StockCountService::applyLines. Every failure goes through refuse, which keeps the message
 * for problem().
 */
#include "stock/CountImport.h"

#include "data/Database.h"
#include "data/Values.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Splits one CSV line; fields may be quoted, with "" for a quote inside.
QStringList splitCsv(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // A quote can open quoting anywhere in a field: a,"1,5" gives "a" and "1,5", and inside quotes
    // a doubled quote gives one quote character.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"')
                field += line.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so a line with n separating commas yields n + 1 fields, each
    // trimmed of surrounding spaces.
    fields << field.trimmed();
    return fields;
}

// The largest magnitude Stock.StkLevel (numeric(9, 2)) holds.
constexpr double kLargestCount = 9999999.99;
} // namespace

std::nullopt_t CountImport::refuse(const QString& text)
{
    // Returning nullopt_t lets any function that returns an optional write "return refuse(...)".
    m_problem = text;
    return std::nullopt;
}

std::optional<int> CountImport::columnOf(const QStringList& heading, const QString& name)
{
    // The first heading cell equal to the name, ignoring case, wins.
    for (int i = 0; i < heading.size(); ++i)
        if (heading.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return refuse(QStringLiteral("row 1: the heading row has no column \"%1\"").arg(name));
}

QString CountImport::itemCode(const QString& codeOrBarcode, int row)
{
    const Params p{{QStringLiteral("code"), codeOrBarcode}};
    // An exact item code is tried first, so a code that is also another item's barcode resolves to
    // its own item.
    const QVariant code =
        m_db.scalar(QStringLiteral("select StkCode from Stock where StkCode = :code limit 1"), p);
    if (!code.isNull())
        return Values::toString(code);
    QStringList codes;
    Database::Rows r = m_db.select(QStringLiteral("select StkCode from Stock where StkBarCode = :code"), p);
    while (r.next())
        codes << Values::toString(r.value(0));
    // A barcode is accepted only when it matches exactly one item; none or several sets the
    // problem and returns an empty code.
    if (codes.size() == 1)
        return codes.first();
    refuse(codes.isEmpty()
               ? QStringLiteral("row %1: no item has the code or barcode \"%2\"").arg(row).arg(codeOrBarcode)
               : QStringLiteral("row %1: the barcode \"%2\" belongs to %3 items (%4)")
                     .arg(row)
                     .arg(codeOrBarcode)
                     .arg(codes.size())
                     .arg(codes.join(QStringLiteral(", "))));
    return {};
}

std::optional<QList<StockCountService::Line>> CountImport::read(const QString& csv)
{
    // Lines ending in "\r\n" keep the "\r" here; the trimming of each line below drops it.
    QStringList rows = csv.split(u'\n');
    if (!rows.isEmpty() && rows.first().startsWith(QChar(0xFEFF))) // a spreadsheet's byte-order mark
        rows.first().remove(0, 1);
    const QStringList heading = splitCsv(rows.value(0).trimmed());
    const auto codeColumn = columnOf(heading, QStringLiteral("code"));
    // The count column is looked for only when the code column exists, so the problem names the
    // first column that is missing.
    const auto countColumn = codeColumn ? columnOf(heading, QStringLiteral("count")) : std::nullopt;
    if (!codeColumn || !countColumn)
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    QList<StockCountService::Line> lines;
    QHash<QString, int> rowOf; // item code -> the row that counted it
    for (int i = 1; i < rows.size(); ++i) {
        // Row numbers are file lines counted from 1, so the first data line is row 2; blank lines
        // are skipped but still counted.
        const int row = i + 1;
        if (rows.at(i).trimmed().isEmpty())
            continue;
        const QStringList fields = splitCsv(rows.at(i).trimmed());
        // A decimal comma left unquoted would otherwise read as another column.
        if (fields.size() != heading.size())
            return refuse(QStringLiteral("row %1: %2 fields where the heading has %3")
                              .arg(row)
                              .arg(fields.size())
                              .arg(heading.size()));
        const QString given = fields.value(*codeColumn);
        const QString countText = fields.value(*countColumn);
        if (given.isEmpty())
            return refuse(QStringLiteral("row %1: the code is empty").arg(row));
        const double count = countText.toDouble();
        // The pattern takes digits with an optional sign and fraction, so "12" and "-3.5" pass
        // while "1e3", ".5" and "1,5" fail.
        if (!number.match(countText).hasMatch() || std::abs(count) > kLargestCount)
            return refuse(QStringLiteral("row %1: \"%2\" is not a count").arg(row).arg(countText));
        const QString code = itemCode(given, row);
        if (code.isEmpty())
            return std::nullopt;
        // Duplicates are found by the resolved code, so an item's code on one row and its barcode
        // on another also clash.
        if (rowOf.contains(code))
            return refuse(QStringLiteral("row %1: item %2 is already counted on row %3")
                              .arg(row)
                              .arg(code)
                              .arg(rowOf.value(code)));
        rowOf.insert(code, row);
        // Lines with a count of 0 stay in the list; apply leaves them out of appliedLines() and
        // applyLines skips them.
        lines.append({code, count});
    }
    return lines;
}

std::optional<int> CountImport::apply(const QString& csv, const StockCountService::Head& head)
{
    m_applied = 0;
    // The page's checks, in its order.
    const auto lines = read(csv);
    if (!lines)
        return std::nullopt;
    for (const auto& line : *lines)
        m_applied += line.count != 0 ? 1 : 0;
    if (m_applied == 0)
        return refuse(QStringLiteral("No counts have been captured"));
    if (head.name.trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter the name of the Stock Count"));
    if (head.countedBy.trimmed().isEmpty())
        return refuse(QStringLiteral("Please specify who did the count"));
    return StockCountService(m_db).applyLines(head, *lines);
}
