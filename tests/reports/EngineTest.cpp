/*
 * Tests ReportEngine and ReportData on rows held in memory. fixtureReport defines a report with a
 * description, an amount, a calculated doubled amount and totals of both; rowsOf feeds generated
 * rows through ReportData::build; texts pulls the text items of a rendered page. Each test calls
 * prepare, which counts the pages into the shared ReportState, before render, which prints the
 * "Page x of y" counts from it. The tests cover page counting, zebra fills, group footers, band
 * and report events, empty reports, orientation, text-report styling, per-group column headings
 * and repeated walks over held rows.
 */
#include "reports/Format.h"
#include "reports/ReportEngine.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {
// A fixed clock makes the "Printed:" stamp predictable.
const QDateTime kNow(QDate(2019, 3, 7), QTime(14, 5));

// A report over rows in memory: a department, a description and an amount.
ReportDef fixtureReport()
{
    ReportDef def;
    def.name = QStringLiteral("TfrmFixture");
    def.title = QStringLiteral("Fixture");
    def.businessName = QStringLiteral("Corner Cafe");
    def.titleLine = QStringLiteral("Fixture from 01/03/2019 to 07/03/2019");
    // The Double column is computed from each row's Amount, so its figures and its total are
    // exactly twice the Amount ones.
    def.columns = {ReportColumn::text(QStringLiteral("Desc"), QStringLiteral("Description"), 3),
                   ReportColumn::number(QStringLiteral("Amount"), QStringLiteral("Amount"), 1,
                                        QStringLiteral("###,###,##0.00")),
                   ReportColumn::calculated(
                       QStringLiteral("Double"), QStringLiteral("Twice"), 1, QStringLiteral("###,###,##0.00"),
                       [](const ReportRow& r) { return r.number(QStringLiteral("Amount")) * 2; })};
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    // These totals are the figures on the summary line, in the order Amount then Double.
    def.totals = {ReportTotal::sum(QStringLiteral("Amount")), ReportTotal::sum(QStringLiteral("Double"))};
    return def;
}

// Makes n rows with amounts of 1000 + i. Dept is empty unless perGroup is given. For example,
// perGroup 3 over 7 rows gives DEPT0 three times, DEPT1 three times and DEPT2 once.
ReportResult rowsOf(const ReportDef& def, int n, int perGroup = 0)
{
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({perGroup ? QStringLiteral("DEPT%1").arg(i / perGroup) : QString(),
                        QStringLiteral("Item %1").arg(i), 1000.0 + i});
    return ReportData::build(def, {QStringLiteral("Dept"), QStringLiteral("Desc"), QStringLiteral("Amount")},
                             rows);
}

QStringList texts(const RenderedPage& p)
{
    QStringList out;
    // Keeps only text items, in drawing order; fills and rules are left out.
    for (const auto& it : p.items)
        if (it.type == RenderItem::Type::Text)
            out << it.text;
    return out;
}

TEST(ReportEngine, CountsPagesAndPrintsTheSameCountOnEveryPage)
{
    ReportDef def = fixtureReport();
    ReportState state;
    const ReportResult result = rowsOf(def, 200);
    ReportEngine engine(def, state);
    // prepare returns the page count and also stores it in state.totalPages.
    const int pages = engine.prepare(result, kNow);
    EXPECT_EQ(state.totalPages, pages);
    ASSERT_GT(pages, 2);
    const RenderedReport r = engine.render(result, kNow);
    ASSERT_EQ(r.pageCount(), pages);
    int details = 0;
    for (int p = 0; p < pages; ++p) {
        const QStringList t = texts(r.pages.at(p));
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("Printed: 07/03/2019  14:05")));
        EXPECT_TRUE(t.contains(QStringLiteral("Powered by Brinvolt POS\u00AE")));
        EXPECT_TRUE(t.contains(QStringLiteral("Corner Cafe")));
        EXPECT_TRUE(t.contains(def.titleLine));
        EXPECT_TRUE(t.contains(QStringLiteral("Description"))) << "column headings on page " << p + 1;
        // The anchored pattern counts only whole "Item N" texts, so every row printed exactly once
        // adds up to 200.
        details += int(t.filter(QRegularExpression(QStringLiteral("^Item \\d+$"))).size());
    }
    EXPECT_EQ(details, 200);
    const QStringList last = texts(r.pages.last());
    EXPECT_TRUE(last.contains(QStringLiteral("TOTAL FOR PERIOD")));
    // 200 × 1000 + 0 + 1 + ... + 199
    EXPECT_TRUE(last.contains(QStringLiteral("219,900.00")));
    // 2 × 219,900.00 from the Double column.
    EXPECT_TRUE(last.contains(QStringLiteral("439,800.00")));

    // Nothing overflows into the footer.
    for (const auto& page : r.pages) {
        for (const auto& it : page.items) {
            // Every detail line must end above a fixed margin from the page's bottom edge.
            if (it.text.startsWith(u"Item")) {
                EXPECT_LT(it.rect.bottom(), r.pageSize.height() - 390);
            }
        }
    }
}

TEST(ReportEngine, ZebraTogglesBeforeEveryDetailLineAcrossPagesAndRuns)
{
    ReportDef def = fixtureReport();
    QList<QColor> seen;
    QList<int> pageOf;
    // Records the background and page of each detail band in the order the engine visits them, for
    // both the prepare pass and the render pass.
    def.beforeBand = [&](BandPrint& b) {
        if (b.kind == BandKind::Detail) {
            seen << b.background;
            pageOf << b.page;
        }
    };
    ReportState state;
    const ReportResult result = rowsOf(def, 101); // odd: the next run starts on the other colour
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    ASSERT_EQ(seen.size(), 101);
    const QColor grey(0xEE, 0xEE, 0xEE);
    // In the prepare pass the even-numbered lines are grey and the odd ones white, starting with
    // grey.
    for (int i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen.at(i), i % 2 == 0 ? grey : QColor(Qt::white)) << i;
    ASSERT_GT(pageOf.last(), pageOf.first()) << "the fixture must span pages";
    seen.clear();
    const RenderedReport r = engine.render(result, kNow);
    // The 101st line (index 100) was grey, so the render pass starts on white.
    EXPECT_EQ(seen.first(), QColor(Qt::white)) << "the toggle carries over from the prepare pass";
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen.at(i), seen.at(i - 1));
    // The page's fills are the grey lines only.
    int fills = 0;
    // Only grey lines produce fills. In a render of 101 lines starting on white, the grey lines
    // are indexes 1, 3 and so on up to 99, which makes 50.
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            if (it.type == RenderItem::Type::Fill) {
                EXPECT_EQ(it.color, grey);
                ++fills;
            }
    EXPECT_EQ(fills, 50);
}

TEST(ReportEngine, GroupFootersCarryTheirSubTotals)
{
    ReportDef def = fixtureReport();
    def.group = ReportGroup{
        QStringLiteral("Dept"),
        [](const ReportRow& r) { return QStringLiteral("Department:") + r.text(QStringLiteral("Dept")); },
        QStringLiteral("SUB-TOTAL"),
        {ReportTotal::sum(QStringLiteral("Amount"))}};
    // Amounts 1000 to 1002 add up to 3,003.00, 1003 to 1005 to 3,012.00, and 1006 stands alone;
    // together they make 7,021.00.
    const ReportResult result = rowsOf(def, 7, 3); // groups of 3, 3 and 1
    QStringList kinds;
    // The texts at index 1 are the Amount column, because Desc comes first.
    for (const auto& l : result.lines)
        kinds << (l.kind == BandKind::GroupHeader   ? QStringLiteral("H:") + l.caption
                  : l.kind == BandKind::GroupFooter ? QStringLiteral("F:") + l.texts.at(1)
                  : l.kind == BandKind::Summary     ? QStringLiteral("S:") + l.texts.at(1)
                                                    : QStringLiteral("D"));
    EXPECT_EQ(kinds,
              QStringList({"H:Department:DEPT0", "D", "D", "D", "F:3,003.00", "H:Department:DEPT1", "D", "D",
                           "D", "F:3,012.00", "H:Department:DEPT2", "D", "F:1,006.00", "S:7,021.00"}));
    EXPECT_EQ(result.lines.at(4).caption, QStringLiteral("SUB-TOTAL"));
    // The Double column (index 2) stays blank because the group declares only an Amount sum.
    EXPECT_TRUE(result.lines.at(4).texts.at(2).isEmpty())
        << "only the declared totals print in a group footer";
    ReportState state;
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const QStringList t = texts(engine.render(result, kNow).pages.first());
    // All seven rows and their three footers fit on the first page.
    EXPECT_EQ(t.count(QStringLiteral("SUB-TOTAL")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("Department:DEPT2")));
}

TEST(ReportEngine, BandEventsChangeTextsAndReportEventsRunPerPass)
{
    ReportDef def = fixtureReport();
    int before = 0, after = 0;
    def.beforePrint = [&] { ++before; };
    def.afterPrint = [&] { ++after; };
    // Hides the "Item 1" detail and changes the page footer's second text, to show that a band's
    // visibility and texts can be edited before it prints.
    def.beforeBand = [](BandPrint& b) {
        if (b.kind == BandKind::Detail && b.texts.at(0) == u"Item 1")
            b.visible = false;
        if (b.kind == BandKind::PageFooter)
            b.texts[1] = QStringLiteral("custom");
    };
    ReportState state;
    const ReportResult result = rowsOf(def, 3);
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const QStringList t = texts(engine.render(result, kNow).pages.first());
    // beforePrint and afterPrint each run once for prepare and once for render.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(t.contains(QStringLiteral("Item 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Item 2")));
    EXPECT_TRUE(t.contains(QStringLiteral("custom")));
}

TEST(ReportEngine, EmptyReportPrintsHeadersFooterAndZeroTotals)
{
    ReportDef def = fixtureReport();
    ReportState state;
    const ReportResult result = rowsOf(def, 0);
    ReportEngine engine(def, state);
    // Even with no rows the report has one page.
    EXPECT_EQ(engine.prepare(result, kNow), 1);
    const QStringList t = texts(engine.render(result, kNow).pages.first());
    EXPECT_TRUE(t.contains(QStringLiteral("Page 1 of 1")));
    // The two zero totals, Amount and Double, are the only "0.00" texts.
    EXPECT_EQ(t.count(QStringLiteral("0.00")), 2);
}

TEST(ReportEngine, LandscapeIsA4Turned)
{
    // The A4 size in the engine's page units.
    const QSizeF p = ReportEngine::pageSize(QPageLayout::Portrait);
    EXPECT_NEAR(p.width(), 5953, 1);
    EXPECT_NEAR(p.height(), 8419, 1);
    EXPECT_EQ(ReportEngine::pageSize(QPageLayout::Landscape), p.transposed());
    ReportDef def = fixtureReport();
    def.orientation = QPageLayout::Landscape;
    ReportState state;
    ReportEngine engine(def, state);
    const ReportResult result = rowsOf(def, 200);
    ReportDef portrait = fixtureReport();
    ReportState state2;
    // A landscape page is shorter, so the same 200 rows need more pages than in portrait.
    EXPECT_GT(engine.prepare(result, kNow), ReportEngine(portrait, state2).prepare(result, kNow));
}
} // namespace

namespace {
TEST(ReportEngine, TextReportStylesLinesRowByRowWithoutStripes)
{
    ReportDef def = fixtureReport();
    // A default-constructed QColor turns striping off, which is why no fills are expected.
    def.zebra = QColor(); // no striping
    def.summary = false;
    // With the summary line off, this block becomes the last report line. 5% of 1000 + 1001 + 1002
    // = 3,003.00 gives 150.15.
    def.summaryBlock = [](const ReportSums& s) {
        return QList<QPair<QString, QString>>{
            {QStringLiteral("    Royalty Payable"),
             formatNumber(QStringLiteral("###,###,##0.00"), s.sum(QStringLiteral("Amount")) * 0.05)}};
    };
    // Styles only the Item 1 detail. There are rules below cells 1 and 2 and above cell 1, three
    // cell rules in all.
    def.beforeBand = [](BandPrint& b) {
        if (b.kind != BandKind::Detail || b.texts.at(0) != u"Item 1")
            return;
        b.bold = true;
        b.align = {Qt::AlignRight};
        b.ruleBelow = {false, true, true};
        b.ruleAbove = {false, true, false};
    };
    ReportState state;
    const ReportResult result = rowsOf(def, 3);
    // Three detail lines and the block line, with no summary line.
    ASSERT_EQ(result.lines.size(), 4);
    EXPECT_TRUE(result.lines.last().block);
    EXPECT_EQ(result.lines.last().texts, QStringList({"150.15"})); // 5 % of 3,003.00
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const RenderedPage page = engine.render(result, kNow).pages.first();
    int lines = 0, fills = 0;
    for (const auto& it : page.items) {
        fills += it.type == RenderItem::Type::Fill ? 1 : 0;
        lines += it.type == RenderItem::Type::Line ? 1 : 0;
        if (it.text == u"Item 1") {
            EXPECT_EQ(it.font, RenderItem::Font::Bold);
            EXPECT_TRUE(it.flags & Qt::AlignRight);
        }
        if (it.text == u"Item 2") {
            EXPECT_EQ(it.font, RenderItem::Font::Normal);
        }
    }
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(lines, 2 + 1 + 3) << "heading rules, footer rule and the three cell rules";
    // The block's caption and value come out as consecutive texts separated by a line break.
    EXPECT_TRUE(page.text().contains(QStringLiteral("    Royalty Payable\n150.15")));
}
} // namespace

namespace {
TEST(ReportEngine, ColumnHeadingsCanFollowEachGroupHeader)
{
    ReportDef def = fixtureReport();
    // The group has no caption, footer or totals. The final true asks for column headings after
    // each group header instead of in the page header.
    def.group = ReportGroup{QStringLiteral("Dept"), {}, {}, {}, true};
    ReportState state;
    const ReportResult result = rowsOf(def, 6, 2); // three groups
    ReportEngine engine(def, state);
    engine.prepare(result, kNow);
    const QStringList t = texts(engine.render(result, kNow).pages.first());
    EXPECT_EQ(t.count(QStringLiteral("Description")), 3) << "once per group, not in the page header";
    // The first group's value prints before the first column heading.
    EXPECT_LT(t.indexOf(QStringLiteral("DEPT0")), t.indexOf(QStringLiteral("Description")));
}
} // namespace

namespace {
// Every detail line carries each column's value and text, whether the value
// is printed once, twice (two columns of one field) or is also the group's;
// rows held by the report are walked again unchanged.
TEST(ReportEngine, DetailLinesCarryEveryColumnsValue)
{
    ReportDef def = fixtureReport();
    // Puts Dept in front as a printed column and adds Amount a second time, as Raw with no format,
    // so each detail line carries five values.
    def.columns.prepend(ReportColumn::text(QStringLiteral("Dept"), QStringLiteral("Dept"), 1));
    def.columns << ReportColumn::number(QStringLiteral("Amount"), QStringLiteral("Raw"), 1);
    def.group = ReportGroup{QStringLiteral("Dept"),
                            {},
                            QStringLiteral("SUB-TOTAL"),
                            {ReportTotal::sum(QStringLiteral("Amount"))}};
    auto rows = std::make_shared<ReportRows>();
    rows->fields = {QStringLiteral("Dept"), QStringLiteral("Desc"), QStringLiteral("Amount")};
    for (int i = 0; i < 5; ++i)
        rows->values.push_back(
            {QStringLiteral("DEPT%1").arg(i / 2), QStringLiteral("Item %1").arg(i), 1000.5 + i});
    // The rows are held by a shared ReportRows, so the same source can be walked twice. The second
    // pass must give exactly the same lines as the first.
    const ReportRowSource source = ReportRowSource::held(rows);
    for (int pass = 0; pass < 2; ++pass) {
        QList<ReportLine> details;
        ReportData::walk(def, source, [&details](const ReportLine& l) {
            if (l.kind == BandKind::Detail)
                details << l;
        });
        ASSERT_EQ(details.size(), 5) << "pass " << pass;
        for (int i = 0; i < 5; ++i) {
            // The half amounts show the difference between the columns. For 1000.5 the formatted
            // columns print "1,000.50" and "2,001.00", while Raw prints QString::number's
            // "1000.5".
            const double amount = 1000.5 + i;
            EXPECT_EQ(details.at(i).values,
                      (QVector<QVariant>{QStringLiteral("DEPT%1").arg(i / 2),
                                         QStringLiteral("Item %1").arg(i), amount, amount * 2, amount}))
                << "pass " << pass << " line " << i;
            EXPECT_EQ(details.at(i).texts,
                      QStringList({QStringLiteral("DEPT%1").arg(i / 2), QStringLiteral("Item %1").arg(i),
                                   formatNumber(QStringLiteral("###,###,##0.00"), amount),
                                   formatNumber(QStringLiteral("###,###,##0.00"), amount * 2),
                                   QString::number(amount, 'g', 15)}))
                << "pass " << pass << " line " << i;
        }
    }
}
} // namespace
