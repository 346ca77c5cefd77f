#include "reports/DayReports.h"

namespace {
constexpr int kColumns = 4; // the description and three fields

// The description as wide as its 40 characters, each field as its 12; the fields right-aligned.
QList<ReportColumn> lineColumns(const QStringList& keys)
{
    QList<ReportColumn> columns{ReportColumn::text(keys.at(0), {}, 40).named(QStringLiteral("Description"))};
    for (int i = 1; i < kColumns; ++i) {
        ReportColumn c = ReportColumn::text(keys.at(i), {}, 12);
        c.align = Qt::AlignRight;
        columns << c;
    }
    return columns;
}

// What both reprints share: the page header of business name and title with a rule under it.
ReportDef reprintFrame(const QString& form, const QString& title, const QString& businessName)
{
    ReportDef def;
    def.name = form;
    def.title = title;
    def.titleLine = title;
    def.businessName = businessName;
    def.columnHeadings = false;
    def.summary = false;
    return def;
}
} // namespace

void DayReports::styleLine(const Line& line, BandPrint& band)
{
    const QString fields[] = {line.fld1, line.fld2, line.fld3};
    band.bold = line.bold;
    band.align = QVector<Qt::Alignment>(kColumns, Qt::Alignment());
    band.align[0] = Qt::AlignLeft;
    band.ruleAbove = QVector<bool>(kColumns, false);
    band.ruleBelow = QVector<bool>(kColumns, false);
    // A heading row's description is underlined unless it starts with ten blanks.
    if (line.lines && !line.desc.left(10).trimmed().isEmpty())
        band.ruleBelow[0] = true;
    if (line.total)
        band.align[0] = Qt::AlignRight;
    for (int i = 0; i < kColumns - 1; ++i) {
        if (fields[i].isEmpty())
            continue;
        if (line.ruleOff || line.lines || line.total)
            band.ruleBelow[i + 1] = true;
        if (line.total)
            band.ruleAbove[i + 1] = true;
    }
}

ReportDef DayReports::dailyReport(const QString& title, const QString& businessName, QList<Line> lines)
{
    ReportDef def = reprintFrame(kDailyRepForm, title, businessName);
    def.zebra = QColor(); // not striped
    const QStringList keys{QStringLiteral("PrDesc"), QStringLiteral("PrFld1"), QStringLiteral("PrFld2"),
                           QStringLiteral("PrFld3")};
    def.columns = lineColumns(keys);
    auto rows = std::make_shared<ReportRows>();
    rows->fields = keys;
    for (const Line& l : lines)
        rows->values.push_back({l.desc, l.fld1, l.fld2, l.fld3});
    def.rows = std::move(rows);
    // Each detail line is the line of the same place: the report has no groups and no summary.
    auto styled = std::make_shared<const QList<Line>>(std::move(lines));
    def.beforeBand = [styled](BandPrint& band) {
        if (band.kind == BandKind::Detail && band.line >= 0 && band.line < styled->size())
            styleLine(styled->at(band.line), band);
    };
    return def;
}

ReportDef DayReports::cashupReprint(int serial, const QString& businessName)
{
    ReportDef def = reprintFrame(kCashupForm, QStringLiteral("Cashup Reprint"), businessName);
    def.zebra = QColor(0xEA, 0xEA, 0xEA); // 15395562
    // In the order the till wrote the lines.
    def.sql = QStringLiteral("select CUDesc, CUFld1, CUFld2, CUFld3 from CUReport where CUSerial = :serial "
                             "order by CUID");
    def.params = {{QStringLiteral("serial"), serial}};
    def.columns = lineColumns({QStringLiteral("CUDesc"), QStringLiteral("CUFld1"), QStringLiteral("CUFld2"),
                               QStringLiteral("CUFld3")});
    return def;
}
