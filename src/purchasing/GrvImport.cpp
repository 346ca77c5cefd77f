/*
 * Turns a supplier's CSV delivery note into a GrvDocument, or into one refusal line naming the
 * first problem. read first checks the supplier account and that the GRV number is not already on
 * file. It then maps the heading row to column positions and turns each non-blank data row into a
 * line by looking up the stock item and parsing the numbers. The result carries either the
 * document or the refusal, never a partly filled document.
 */
#include "purchasing/GrvImport.h"

#include "data/Database.h"
#include "data/Values.h"

#include <cmath>
#include <QLocale>
#include <variant>

namespace {
using Result = GrvImport::Result;

Result refused(const QString& why)
{
    return {std::nullopt, why};
}

// The place of each column named in the heading row; -1 when missing.
struct Columns {
    int code = -1, qty = -1, cost = -1, retail = -1;
};

Columns columnsOf(const QStringList& heading)
{
    Columns c;
    for (int i = 0; i < heading.size(); ++i) {
        const QString name = heading.at(i).trimmed().toLower();
        int* slot = name == u"code"     ? &c.code
                    : name == u"qty"    ? &c.qty
                    : name == u"cost"   ? &c.cost
                    : name == u"retail" ? &c.retail
                                        : nullptr;
        if (slot)
            *slot = i;
    }
    return c;
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    // The C locale makes '.' the decimal point whatever the user's locale is; surrounding spaces
    // are ignored.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The item by code or barcode: code, description, VAT flag.
std::optional<GrvLine> item(Database& db, const QString& code)
{
    // The one code is matched against both the stock code and the barcode, and the first row
    // returned is used.
    Database::Rows r =
        db.select(QStringLiteral("select StkCode, StkDesc, StkVAT from Stock where StkCode = :c "
                                 "union all select StkCode, StkDesc, StkVAT from Stock "
                                 "where StkBarCode = :c"),
                  {{QStringLiteral("c"), code}});
    if (!r.next())
        return std::nullopt;
    GrvLine l;
    l.code = Values::toString(r.value(0));
    l.desc = Values::toString(r.value(1));
    l.vatable = Values::toBool(r.value(2));
    return l;
}

// One data row into a line, or why not.
std::variant<GrvLine, QString> lineOf(Database& db, const QStringList& f, const Columns& c)
{
    // QStringList::value gives an empty string for a position past the row's end or for -1, so a
    // short row reads as a blank field.
    const QString code = f.value(c.code).trimmed();
    std::optional<GrvLine> line = code.isEmpty() ? std::nullopt : item(db, code);
    if (!line)
        return QStringLiteral("unknown item code \"%1\"").arg(code);
    const auto qty = number(f.value(c.qty));
    // Only whole quantities are taken: "2.5" fails because floor(2.5) is 2. Values beyond a
    // billion are also refused, which keeps the int conversion below in range.
    if (!qty || *qty != std::floor(*qty) || std::abs(*qty) > 1e9)
        return QStringLiteral("qty \"%1\" is not a whole number").arg(f.value(c.qty).trimmed());
    const auto cost = number(f.value(c.cost));
    if (!cost)
        return QStringLiteral("cost \"%1\" is not a number").arg(f.value(c.cost).trimmed());
    line->qty = int(*qty);
    line->price = *cost;
    // Retail is optional: it is read only when the column exists and the field is not blank, so a
    // blank field leaves the line's retail untouched.
    if (c.retail >= 0 && !f.value(c.retail).trimmed().isEmpty()) {
        const auto retail = number(f.value(c.retail));
        if (!retail)
            return QStringLiteral("retail \"%1\" is not a number").arg(f.value(c.retail).trimmed());
        line->retail = *retail;
    }
    return *line;
}
} // namespace

// Example: a,"b,c","d""e" splits into a, then b,c, then d"e. A quote toggles quoted mode without
// being kept, a doubled quote inside quotes keeps one quote, and an empty line gives one empty
// field.
QStringList GrvImport::splitRecord(const QString& line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted && ch == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            field += u'"';
            ++i;
        } else if (ch == u'"') {
            quoted = !quoted;
        } else if (ch == u',' && !quoted) {
            out << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    out << field;
    return out;
}

GrvImport::Result GrvImport::read(Database& db, const QString& csv, const Options& options)
{
    // The supplier's company name found here is stored in the document, and an unknown account
    // refuses the file before the CSV is read.
    const QVariant name = db.scalar(QStringLiteral("select SuppCompany from Supplier where SuppAcc = :acc"),
                                    {{QStringLiteral("acc"), options.supplierAcc}});
    if (name.isNull())
        return refused(QStringLiteral("unknown supplier %1").arg(options.supplierAcc));
    if (GrvService(db).numberOnFile(options.number))
        return refused(QStringLiteral("GRV %1: %2").arg(options.number, GrvService::kNumberOnFile));
    QStringList lines = csv.split(u'\n');
    // Strips a trailing CR so that files with Windows line endings split the same way.
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // An empty file has an empty heading, so it is refused here for missing columns.
    const Columns c = columnsOf(splitRecord(lines.value(0)));
    if (c.code < 0 || c.qty < 0 || c.cost < 0)
        return refused(QStringLiteral("line 1: the heading must name the columns code, qty and cost"));
    GrvDocument doc{options.number,       options.date,      options.supplierAcc, Values::toString(name), {},
                    options.updateRetail, options.autoTender};
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        auto line = lineOf(db, splitRecord(lines.at(i)), c);
        if (auto* why = std::get_if<QString>(&line))
            return refused(QStringLiteral("line %1: %2").arg(i + 1).arg(*why));
        doc.lines << std::get<GrvLine>(line);
    }
    if (doc.lines.isEmpty())
        return refused(QStringLiteral("the file holds no lines"));
    return {doc, {}};
}
