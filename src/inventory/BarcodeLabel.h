#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

class Database;

// What one barcode label shows, as the preview and the printer have it.
struct LabelText {
    QString business;    // the business name
    QString description; // StkDesc
    QString price;       // "R" + StkPrice1 + " incl"
    QString code;        // StkCode, printed as a Code 39 barcode
};

// The barcode label of a stock item and its print job in the label
// printer's language (EPL2): a 320 x 240 dot label, three lines of text and
// the Code 39 barcode of the item code with its text below.
namespace BarcodeLabel {
// The number of copies one job can ask the printer for.
constexpr int kMaxCopies = 65535;
// The label printer's job name in the spooler.
inline const QString kJobName = QStringLiteral("Barcode Labels");

// "R" followed by the price formatted "###,###,##0.00" and " incl".
QString priceText(double price);
LabelText label(const QString& business, const QString& description, double price, const QString& code);

// A text as an EPL2 data field: between double quotes, with a double quote
// or a backslash inside it sent as \" or \\, so the text cannot end the
// field early, in the label printer's 8-bit character set (Latin-1; a
// character it lacks becomes "?").
QByteArray field(const QString& text);
// The job's lines, without their line ends; copies is 1 to kMaxCopies.
QList<QByteArray> jobLines(const LabelText& label, int copies);
// The bytes the printer gets: each line followed by CR LF.
QByteArray jobBytes(const LabelText& label, int copies);

// System.BCPrinter: the label printer's name in the spooler; empty when none is set up.
QString labelPrinter(Database& db);
// The label of the item with this code (the business name from the System row); nullopt when there is none.
std::optional<LabelText> readLabel(Database& db, const QString& code);
// Sends the job to the printer as one raw document. False, with the
// spooler's text in error, when it was not taken.
bool print(const QString& printer, const LabelText& label, int copies, QString* error);
} // namespace BarcodeLabel
