/*
 * Turns a fixed list of text lines into a report definition with one "Line" column and one row per
 * line, held in memory so no statement runs. Each line has its tabs expanded to blanks so the
 * fixed-pitch columns line up, and the column header band is hidden when it prints.
 */
#include "reports/TextReport.h"

ReportDef TextReport::build(const QString& form, const QString& title, const QString& businessName,
                            const QStringList& lines)
{
    ReportDef def;
    def.name = form;
    def.title = title;
    def.titleLine = title;
    def.businessName = businessName;
    def.zebra = QColor(); // a text is not striped
    def.monospaced = true;
    def.summary = false;
    def.columns = {ReportColumn::text(QStringLiteral("Line"), QString(), 1.0).named(QStringLiteral("Line"))};
    auto rows = std::make_shared<ReportRows>();
    rows->fields = {QStringLiteral("Line")};
    for (const QString& line : lines)
        rows->values.push_back({expandTabs(line)});
    def.rows = std::move(rows);
    // The one column needs no heading strip.
    def.beforeBand = [](BandPrint& band) {
        if (band.kind == BandKind::ColumnHeader)
            band.visible = false;
    };
    return def;
}

QString TextReport::expandTabs(const QString& line, int stop)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        // The blanks fill up to the next multiple of `stop`, counted on the output so far, so
        // earlier tabs count too: with stop 8, after "abc" a tab adds 8 - 3 % 8 = 5 blanks, and at
        // column 8 it adds a full 8. `stop` must not be 0.
        if (c == u'\t')
            out += QString(stop - int(out.size()) % stop, u' ');
        else
            out += c;
    }
    return out;
}
