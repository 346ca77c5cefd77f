/*
 * Builds a stock item's shelf label from its description, selling price and the System company
 * name, and turns it into printer command lines. jobLines gives the commands, jobBytes joins them
 * into one block, and print sends them one at a time through TRawPrint to a named printer, such as
 * the one labelPrinter reads from System. readLabel gives no label when the code is not on file.
 */
#include "inventory/BarcodeLabel.h"

#include "data/Database.h"
#include "data/TextUtil.h"
#include "data/Values.h"
#include "inventory/TRawPrint.h"
#include "reports/Format.h"

namespace BarcodeLabel {

QString priceText(double price)
{
    return QStringLiteral("R") + formatNumber(QStringLiteral("###,###,##0.00"), price) +
           QStringLiteral(" incl");
}

LabelText label(const QString& business, const QString& description, double price, const QString& code)
{
    return {business, description, priceText(price), code};
}

QByteArray field(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled again: a"b becomes "a\"b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + escaped.toLatin1() + '"';
}

// Direct thermal, clear the image buffer, label length 240 dots with a gap of
// 16, width 320 dots; the business name (font 3), the description (font 1,
// double height), the price (font 3, double height); Code 39 at y = 140,
// narrow bar 2 dots, wide 6, 50 dots high, with its text; print the copies.
QList<QByteArray> jobLines(const LabelText& label, int copies)
{
    return {"OD",
            "N",
            "Q240,16",
            "q320",
            "A10,10,0,3,1,1,N," + field(label.business),
            "A10,45,0,1,1,2,N," + field(label.description),
            "A10,85,0,3,1,2,N," + field(label.price),
            "B10,140,0,3,2,6,50,B," + field(label.code),
            "P" + QByteArray::number(copies)};
}

QByteArray jobBytes(const LabelText& label, int copies)
{
    QByteArray bytes;
    for (const QByteArray& line : jobLines(label, copies))
        bytes += line + "\r\n";
    return bytes;
}

QString labelPrinter(Database& db)
{
    return db.scalar(QStringLiteral("select BCPrinter from System")).toString().trimmed();
}

std::optional<LabelText> readLabel(Database& db, const QString& code)
{
    QString description;
    double price = 0;
    {
        Database::Rows r =
            db.select(QStringLiteral("select StkDesc, StkPrice1 from Stock where StkCode = :code"),
                      {{QStringLiteral("code"), code}});
        // A code not in Stock gives no label rather than an empty one.
        if (!r.next())
            return std::nullopt;
        description = Values::toString(r.value(0));
        price = Values::toDouble(r.value(1));
    }
    // The company name goes through ComplementText before it is printed.
    const QString business =
        ComplementText(db.scalar(QStringLiteral("select Company from System")).toString());
    return label(business, description, price, code);
}

bool print(const QString& printer, const LabelText& label, int copies, QString* error)
{
    TRawPrint raw;
    raw.DeviceName = printer;
    raw.JobName = kJobName;
    // Every failure writes the printer's error text, so error must not be null.
    if (!raw.beginDoc()) {
        *error = raw.lastError();
        return false;
    }
    for (const QByteArray& line : jobLines(label, copies))
        if (!raw.writeLine(line)) {
            *error = raw.lastError();
            return false; // the unfinished job is cancelled
        }
    // The job counts as done only when endDoc succeeds.
    const bool done = raw.endDoc();
    if (!done)
        *error = raw.lastError();
    return done;
}

} // namespace BarcodeLabel
