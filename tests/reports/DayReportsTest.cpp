/*
 * Tests the day-end reports. styleLine turns a Line's flags into a band's bold, alignment and
 * per-column rules. dailyReport wraps a list of Lines into a report that renders without a
 * database, and cashupReprint builds a query for one cash-up serial. The daily report is built
 * from in-memory rows, prepared and rendered by ReportEngine at a fixed time, then checked item by
 * item on its single page.
 */
#include "reports/DayReports.h"
#include "reports/ReportEngine.h"

#include <gtest/gtest.h>

namespace {
using Line = DayReports::Line;
// A fixed print time keeps the footer's "Printed:" text the same on every run.
const QDateTime kNow(QDate(2024, 6, 6), QTime(8, 30));

// Each of H, B, L, R and T in flags sets one field of the Line; their order does not matter, and
// other characters are ignored.
Line line(const char* desc, const char* f1, const char* f2, const char* f3, const char* flags)
{
    Line l{QString::fromLatin1(desc), QString::fromLatin1(f1), QString::fromLatin1(f2),
           QString::fromLatin1(f3)};
    const QString f = QString::fromLatin1(flags);
    l.header = f.contains(u'H');
    l.bold = f.contains(u'B');
    l.lines = f.contains(u'L');
    l.ruleOff = f.contains(u'R');
    l.total = f.contains(u'T');
    return l;
}

// Each column as "a" (a line above), "b" (below), "ab" or "-"; the description's alignment; bold.
struct Styled {
    bool bold;
    bool descRight;
    const char* rules; // four columns, separated by blanks
};

// Worked from the cases: L underlines each field holding text, and the description unless it opens
// with ten blanks. R underlines only fields with text. T right-aligns the description and rules
// above and below the filled fields, so "everything" gives "b ab - -".
TEST(DayReports, EachFlagAddsItsStyleToTheReset)
{
    const struct {
        const char* name;
        Line line;
        Styled expected;
    } cases[] = {
        {"plain", line("BAKERY", "3.000", "48.00", "17.25", ""), {false, false, "- - - -"}},
        {"header alone changes nothing", line("X", "1", "", "", "H"), {false, false, "- - - -"}},
        {"bold", line("INVOICE CREDITS", "", "", "", "HB"), {true, false, "- - - -"}},
        {"rule-off under the fields that hold text",
         line("   CASH", "30.00", "", "", "R"),
         {false, false, "- b - -"}},
        {"lines under the description and the fields",
         line("Department", "Qty", "Turnover", "Cost", "L"),
         {false, false, "b b b b"}},
        {"lines: a heading starting with ten blanks is not underlined",
         line("          Mode", "Amount", "", "", "L"),
         {false, false, "- b - -"}},
        {"lines: nine blanks and a letter are",
         line("         Mode", "Amount", "", "", "L"),
         {false, false, "b b - -"}},
        {"total: right-aligned, lines above and below the fields",
         line("TOTAL", "", "125.50", "", "T"),
         {false, true, "- - ab -"}},
        {"bold total", line("GROSS PROFIT", "", "34.00", "", "BT"), {true, true, "- - ab -"}},
        {"everything", line("       CASH ON HAND", "425.75", "", "", "HBLRT"), {true, true, "b ab - -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandPrint band;
        band.kind = BandKind::Detail;
        // What a previous line left must not carry over.
        band.bold = true;
        band.ruleAbove = QVector<bool>(4, true);
        DayReports::styleLine(c.line, band);
        EXPECT_EQ(band.bold, c.expected.bold);
        EXPECT_EQ(band.align.value(0), c.expected.descRight ? Qt::AlignRight : Qt::AlignLeft);
        QStringList rules;
        for (int col = 0; col < 4; ++col) {
            const QString r =
                QString(band.ruleAbove.value(col) ? "a" : "") + (band.ruleBelow.value(col) ? "b" : "");
            rules << (r.isEmpty() ? QStringLiteral("-") : r);
        }
        EXPECT_EQ(rules.join(u' '), c.expected.rules);
        // Only the description's alignment is set; index 0 is the description, and 1 to 3 are the
        // fields.
        for (int col = 1; col < 4; ++col)
            EXPECT_EQ(band.align.value(col), Qt::Alignment()) << "a field keeps its column's alignment";
    }
}

// The report over the lines: the business name and the title with a rule
// under it and no column headings; lines not striped, no totals of its own.
TEST(DayReports, TheDailyReportPrintsTheLinesAsTheyAreStyled)
{
    // A blank description, a two-field line, a bold heading, a plain line and a bold right-aligned
    // total.
    const QList<Line> lines{line("   ", "", "", "", ""), line("Trading Date:", "05/06/2024", "", "", ""),
                            line("PAYMENT MODE TOTALS", "", "", "", "HB"),
                            line("            TOTAL", "40.00", "", "", ""),
                            line("       CASH ON HAND", "440.00", "", "", "HBT")};
    const ReportDef def = DayReports::dailyReport(QStringLiteral("Day-End Processing Report"),
                                                  QStringLiteral("Corner Cafe"), lines);
    // The form name differs from the cashup reprint's TfrmDailyRepFF.
    EXPECT_EQ(def.name, "TfrmDailyRep");
    EXPECT_EQ(def.title, "Day-End Processing Report");
    ReportState state;
    Database* none = nullptr;
    // The definition carries its rows in memory, so no Database is passed and none is needed.
    const ReportResult result = ReportData::build(def, def.rows->fields, def.rows->values, none);
    EXPECT_EQ(result.lines.size(), lines.size()) << "no summary";
    ReportEngine engine(def, state);
    // prepare runs before render with the same time, which the footer prints.
    engine.prepare(result, kNow);
    const RenderedReport r = engine.render(result, kNow);
    ASSERT_EQ(r.pageCount(), 1);
    QStringList texts;
    int fills = 0, rules = 0;
    QHash<QString, RenderItem> byText;
    for (const RenderItem& it : r.pages.first().items) {
        if (it.type == RenderItem::Type::Text) {
            texts << it.text;
            byText.insert(it.text, it);
        }
        fills += it.type == RenderItem::Type::Fill;
        rules += it.type == RenderItem::Type::Line;
    }
    // Empty fields produce no text items, while the all-blank description still does; the footer's
    // three texts follow the lines.
    EXPECT_EQ(texts, QStringList({"Corner Cafe", "Day-End Processing Report", "   ",
                                  "Trading Date:", "05/06/2024", "PAYMENT MODE TOTALS", "            TOTAL",
                                  "40.00", "       CASH ON HAND", "440.00", "Printed: 06/06/2024  08:30",
                                  "Powered by Brinvolt POS\u00AE", "Page 1 of 1"}));
    EXPECT_EQ(fills, 0) << "not striped";
    // The rule under the title, the two around the cash figure and the footer's.
    EXPECT_EQ(rules, 4);
    EXPECT_EQ(byText.value("PAYMENT MODE TOTALS").font, RenderItem::Font::Bold);
    EXPECT_EQ(byText.value("            TOTAL").font, RenderItem::Font::Normal);
    // The T flag right-aligns the description; the fields' right alignment comes from their
    // columns.
    EXPECT_TRUE(byText.value("       CASH ON HAND").flags & Qt::AlignRight);
    EXPECT_TRUE(byText.value("Trading Date:").flags & Qt::AlignLeft);
    EXPECT_TRUE(byText.value("40.00").flags & Qt::AlignRight);
}

TEST(DayReports, TheCashupReprintReadsItsSerialsLinesInTheTillsOrderStriped)
{
    // The serial is bound as a parameter named serial rather than written into the SQL, which
    // filters on it and keeps the till's CUID order.
    const ReportDef def = DayReports::cashupReprint(17, QStringLiteral("Corner Cafe"));
    EXPECT_EQ(def.name, "TfrmDailyRepFF");
    EXPECT_EQ(def.title, "Cashup Reprint");
    EXPECT_EQ(def.titleLine, "Cashup Reprint");
    EXPECT_EQ(def.zebra, QColor::fromRgb(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(def.params.value(QStringLiteral("serial")).toInt(), 17);
    EXPECT_TRUE(def.sql.contains(QStringLiteral("CUSerial = :serial")));
    EXPECT_TRUE(def.sql.endsWith(QStringLiteral("order by CUID")));
    EXPECT_FALSE(def.summary);
}
} // namespace
