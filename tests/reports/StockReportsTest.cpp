// The stock reports, checked against figures worked out here from the
// fixture's rows: the department lists for all departments and for each one,
// the history and usage lists for a period, one day and an empty period.
#include "reports/StockReports.h"
#include "FixtureTest.h"
#include "reports/ReportCatalog.h"
#include "StockCases.h"
#include "support/CliRun.h"
#include "support/TestDb.h"

#include <algorithm>
#include <map>
#include <QTemporaryDir>

namespace {
using namespace StockCases;

// Each row is bound in insertFixture in field order: code, bar code, description, department,
// level, re-order level, cost and the three prices. The rows cover an empty bar code, a negative
// level, a fractional level, a zero re-order level, a level equal to its re-order level and a
// department name holding an apostrophe.
const std::vector<Item> kItems = {
    {"D1", "6001", "Cola", "DRINKS", 10, 5, 5.50, 12.00, 11.00, 10.00},
    {"D2", "6002", "Beer", "DRINKS", 3, 5, 9.00, 20.00, 18.00, 17.00},   // short 2
    {"D3", "6003", "Water", "DRINKS", 5, 5, 4.00, 8.00, 7.50, 7.00},     // at its level: not short
    {"F1", "", "Burger", "FOOD", -4, 0, 20.00, 55.00, 50.00, 45.00},     // sold below nothing: reduces
    {"F2", "7002", "Salad", "FOOD", 1.5, 2, 12.25, 30.00, 28.00, 26.00}, // short 0.50
    {"F3", "7003", "Chips", "FOOD", 0, 0, 3.00, 15.00, 14.00, 13.00},    // no re-order level
    {"M1", "8001", "Pie", "Mum's", 2, 3, 7.10, 19.90, 18.90, 17.90},     // a quote in the department
    {"M2", "8002", "Apple Tart", "Mum's", 1000, 1200, 1.10, 2.20, 2.10, 2.00},
};
// "All" selects every department; the other three are exactly the Dept rows insertFixture writes,
// so each department test runs once for the whole shop and once for each department.
const char* const kDepartments[] = {"All", "DRINKS", "FOOD", "Mum's"};

// One StkAdjustHist row: prev and next are the levels before and after, and qty is the amount
// moved in the direction given by type.
struct Adjustment {
    QDate date;
    const char *code, *desc, *user, *type;
    double prev, qty, next;
};
// Two days, 1 and 3 March, each hold two adjustments. On 3 March Cola is listed before Beer, so
// the expected order by description (Beer first) differs from the order of insertion.
const Adjustment kAdjustments[] = {
    {QDate(2019, 2, 28), "D1", "Cola", "Anna", "+", 1, 2, 3},
    {QDate(2019, 3, 1), "F2", "Salad", "Ben", "-", 5, 2, 3},
    {QDate(2019, 3, 1), "D2", "Beer", "Anna", "+", 0, 6, 6},
    {QDate(2019, 3, 2), "M1", "Pie", "Cleo", "-", 4, 2, 2},
    {QDate(2019, 3, 3), "D1", "Cola", "Ben", "+", 3, 7, 10},
    {QDate(2019, 3, 3), "D2", "Beer", "Ben", "-", 6, 3, 3},
    {QDate(2019, 3, 4), "F1", "Burger", "Anna", "-", 0, 4, -4},
};

// Flour appears on three days and Cheese on two, so the usage report has to sum per material. Salt
// costs nothing, and the 28 February and 4 March rows sit at the edges of the periods.
const std::vector<Usage> kUsage = {
    {QDate(2019, 3, 1), "R1", "Flour", 2.5, 10.00},   {QDate(2019, 3, 2), "R1", "Flour", 1.25, 5.00},
    {QDate(2019, 3, 3), "R2", "Cheese", 0.75, 22.50}, {QDate(2019, 3, 2), "R3", "Salt", 0.10, 0.00},
    {QDate(2019, 2, 28), "R1", "Flour", 100, 400.00}, {QDate(2019, 3, 4), "R2", "Cheese", 9, 270.00},
};

// One RMUProd row: item is the produced stock code and raw the material that went into it. used
// and cost belong to the material, and made is the quantity of the item produced.
struct Produced {
    QDate date;
    const char *item, *raw, *itemDesc, *rawDesc;
    double used, cost, made;
};
// The 5 March row lies outside kPeriods[0]: the production example at the end of
// RawMaterialUsageFromProductionPerProducedItem sums only the Flour rows of 1 and 2 March for
// Bread (5 + 2.5 used, 10 + 5 made).
const Produced kProduced[] = {
    {QDate(2019, 3, 1), "P1", "R1", "Bread", "Flour", 5, 20.00, 10},
    {QDate(2019, 3, 1), "P1", "R3", "Bread", "Salt", 0.2, 0.00, 10}, // costs nothing: average 0
    {QDate(2019, 3, 2), "P1", "R1", "Bread", "Flour", 2.5, 10.00, 5},
    {QDate(2019, 3, 2), "P2", "R2", "Pizza", "Cheese", 3, 90.00, 0}, // nothing made: unit qty 0
    {QDate(2019, 3, 3), "P2", "R1", "Pizza", "Flour", 1, 4.00, 4},
    {QDate(2019, 3, 3), "P2", "R4", "Pizza", "Oil", 0, 5.00, 4}, // a cost but none used: average 0
    {QDate(2019, 3, 5), "P1", "R1", "Bread", "Flour", 50, 200.00, 100},
};

// Headings in the order the definition's columns are declared, which is the order the report and
// its CSV print them.
QStringList headingsOf(const ReportDef& def)
{
    QStringList out;
    for (const ReportColumn& c : def.columns)
        out << c.heading;
    return out;
}

// Builds the adjustment history expected for a period. Nested std::maps sort the days ascending by
// QDate and each day's lines ascending by description. Two adjustments with the same description
// on one day would collapse into one entry here; no day of the fixture has such a pair.
QStringList expectedAdjustments(const PeriodCase& p)
{
    std::map<QDate, std::map<QString, QString>> byDay; // each day's lines by description
    for (const Adjustment& a : kAdjustments)
        if (p.inside(a.date))
            byDay[a.date][QString::fromUtf8(a.desc)] =
                QStringList{QLatin1String(a.code), QString::fromUtf8(a.desc),
                            QLatin1String(a.user), QLatin1String(a.type),
                            amount(a.prev),        amount(a.qty),
                            amount(a.next)}
                    .join(u'|');
    // Each day contributes one "# dd/MM/yyyy" heading followed by its lines, with fields joined by
    // '|' in the report's column order.
    QStringList out;
    for (const auto& [day, lines] : byDay) {
        out << QStringLiteral("# ") + day.toString(QStringLiteral("dd/MM/yyyy"));
        for (const auto& [desc, line] : lines)
            out << line;
    }
    return out;
}

// Sums the production rows inside the period for each produced item code, and within that for each
// (material description, material code) pair. Materials therefore list by description, then
// StockCases::expectedProduction formats the lines.
QStringList expectedProduction(const PeriodCase& p)
{
    ProducedSums byItem;
    for (const Produced& r : kProduced)
        if (p.inside(r.date)) {
            // operator[] creates a zeroed sum the first time a pair is met. Later rows add to it,
            // and itemDesc takes the last row's description; every row of one item carries the
            // same description.
            ProducedSum& s = byItem[QLatin1String(r.item)][{QLatin1String(r.rawDesc), QLatin1String(r.raw)}];
            s.itemDesc = QLatin1String(r.itemDesc);
            s.used += r.used;
            s.cost += r.cost;
            s.made += r.made;
        }
    return StockCases::expectedProduction(byItem);
}

class StockReportsTest : public FixtureTest {
protected:
    // Departments go in first, then the stock rows naming them, then the adjustment, usage and
    // production rows. Every value is bound, including "Mum's" with its apostrophe.
    void insertFixture() override
    {
        for (const char* dept : {"DRINKS", "FOOD", "Mum's"})
            db().exec(QStringLiteral("insert into Dept (DeptName) values (:d)"), {{"d", dept}});
        for (const Item& i : kItems)
            db().exec(QStringLiteral("insert into Stock (StkCode, StkBarCode, StkDesc, StkDept, StkLevel, "
                                     "StkLowLevel, StkCost, StkPrice1, StkPrice2, StkPrice3) values (:c, :b, "
                                     ":d, :dept, :l, :low, :cost, :p1, :p2, :p3)"),
                      {{"c", i.code},
                       {"b", i.barcode},
                       {"d", i.desc},
                       {"dept", i.dept},
                       {"l", i.level},
                       {"low", i.reorder},
                       {"cost", i.cost},
                       {"p1", i.price1},
                       {"p2", i.price2},
                       {"p3", i.price3}});
        for (const Adjustment& a : kAdjustments)
            db().exec(QStringLiteral("insert into StkAdjustHist (AdjCode, AdjDesc, AdjQty, AdjType, AdjDate, "
                                     "AdjUser, AdjPrevLev, AdjNewLev) values (:c, :d, :q, :t, :date, :u, "
                                     ":p, :n)"),
                      {{"c", a.code},
                       {"d", a.desc},
                       {"q", a.qty},
                       {"t", a.type},
                       {"date", a.date},
                       {"u", a.user},
                       {"p", a.prev},
                       {"n", a.next}});
        for (const Usage& u : kUsage)
            db().exec(QStringLiteral("insert into RMUsage (RMUCode, RMUDesc, RMUDate, RMUQty, RMUCost) "
                                     "values (:c, :d, :date, :q, :cost)"),
                      {{"c", u.code}, {"d", u.desc}, {"date", u.date}, {"q", u.qty}, {"cost", u.cost}});
        for (const Produced& p : kProduced)
            db().exec(QStringLiteral("insert into RMUProd (RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, "
                                     "RMUQty, RMUCost, RMUProdQty, RMUDate) values (:i, :r, :id, :rd, :q, "
                                     ":cost, :made, :date)"),
                      {{"i", p.item},
                       {"r", p.raw},
                       {"id", p.itemDesc},
                       {"rd", p.rawDesc},
                       {"q", p.used},
                       {"cost", p.cost},
                       {"made", p.made},
                       {"date", p.date}});
    }

    // VERIFY_SQL wraps the fetch so a database failure is reported as a test failure rather than
    // escaping.
    void fetch(const ReportDef& def, ReportResult& r) { VERIFY_SQL(r = ReportData::fetch(def, db())); }

    // Fetches the report's rows and turns them into the text lines that the expected* helpers
    // produce.
    QStringList print(const ReportDef& def)
    {
        ReportResult r;
        fetch(def, r);
        return linesOf(r);
    }

    // The fixed today gives the re-order title "07/03/2019". A price mode of 0 gives the single
    // Retail column, and any other mode gives the three price columns.
    static ReportRequest departmentRequest(const QString& dept, int priceMode = 0)
    {
        ReportRequest r;
        r.department = dept;
        r.retailPriceMode = priceMode;
        r.businessName = QStringLiteral("Cafe");
        r.today = QDate(2019, 3, 7);
        return r;
    }
};

// Four selections times three price modes: twelve cases, each checking the lines, headings and
// header label.
TEST_P(StockReportsTest, StockHoldingListsItemsWithTheirHoldingPerSelectionAndPriceMode)
{
    for (const char* deptName : kDepartments)
        for (const int mode : {0, 1, 2}) {
            const QString dept = QString::fromUtf8(deptName);
            SCOPED_TRACE(dept.toStdString() + ", price mode " + std::to_string(mode));
            const ReportDef def = StockReports::stockHolding(departmentRequest(dept, mode));
            // expectedHolding only distinguishes one retail price from three, so modes 1 and 2
            // must print alike.
            EXPECT_EQ(print(def), expectedHolding(kItems, dept, mode != 0));
            QStringList headings{"Stock Code", "Bar Code", "Description"};
            // Only the All selection lists items from several departments, so only it adds a
            // Department column.
            if (dept == QLatin1String("All"))
                headings << "Department";
            headings << "Current Level"
                     << "Reorder Level"
                     << "Cost";
            headings << (mode == 0 ? QStringList{"Retail"} : QStringList{"Price 1", "Price 2", "Price 3"});
            EXPECT_EQ(headingsOf(def), headings);
            EXPECT_EQ(def.headerLabels, QStringList{QStringLiteral("Dept: ") + dept});
            EXPECT_EQ(def.titleLine, QStringLiteral("Inventory Stock Holding Listing"));
            EXPECT_EQ(def.orientation, QPageLayout::Landscape);
            // "Mum's" would put an apostrophe into the statement if it were written in rather than
            // bound, so no quote may appear in the SQL.
            EXPECT_FALSE(def.sql.contains(QLatin1String("'"))) << "the department is bound";
        }
}

TEST_P(StockReportsTest, NegativeLevelReducesTheHoldingTotals)
{
    // FOOD: Burger -4, Salad 1.5, Chips 0 -> cost 20 x -4 + 12.25 x 1.5 = -61.625
    const QStringList got = print(StockReports::stockHolding(departmentRequest(QStringLiteral("FOOD"))));
    ASSERT_FALSE(got.isEmpty());
    // The six empty fields skip the text columns. Retail uses price 1: 55 x -4 + 30 x 1.5 + 15 x 0
    // = -175.00, and the cost total -61.625 rounds to -61.63.
    EXPECT_EQ(got.last(), QStringLiteral("= TOTAL STOCK HOLDING||||||-61.63|-175.00"));
}

TEST_P(StockReportsTest, ReorderListsItemsBelowTheirReorderLevelPerDepartment)
{
    for (const char* deptName : kDepartments) {
        const QString dept = QString::fromUtf8(deptName);
        SCOPED_TRACE(dept.toStdString());
        const ReportDef def = StockReports::reorder(departmentRequest(dept));
        // Across all departments only D2 (short 2), F2 (short 0.50), M1 (short 1) and M2 (short
        // 200) qualify. D3 sits at its level, and F1 and F3 have a re-order level of 0.
        EXPECT_EQ(print(def), expectedReorder(kItems, dept));
        EXPECT_EQ(headingsOf(def), QStringList({"Code", "Description", "On Hand", "RO/Level", "Short"}));
        // The title carries the request's today, 7 March 2019, in dd/MM/yyyy.
        EXPECT_EQ(def.titleLine, QStringLiteral("Stock Re-Order Report for 07/03/2019"));
    }
    // The cases that matter, spelled out: 3 against 5 is short 2; 5 against 5 and
    // anything against a re-order level of 0 are not listed.
    EXPECT_EQ(print(StockReports::reorder(departmentRequest(QStringLiteral("DRINKS")))),
              QStringList({"# DRINKS", "D2|Beer|3.00|5|2.00"}));
    EXPECT_EQ(print(StockReports::reorder(departmentRequest(QStringLiteral("FOOD")))),
              QStringList({"# FOOD", "F2|Salad|1.50|2|0.50"}));
}

TEST_P(StockReportsTest, StockTakeSheetListsItemsPerDepartmentWithEmptyColumns)
{
    for (const char* deptName : kDepartments) {
        const QString dept = QString::fromUtf8(deptName);
        SCOPED_TRACE(dept.toStdString());
        const ReportDef def = StockReports::stockTakeSheet(departmentRequest(dept));
        EXPECT_EQ(print(def), expectedStockTake(kItems, dept));
        // Count and Comment are headings without data: each line carries only code and
        // description, leaving room to write on the sheet.
        EXPECT_EQ(headingsOf(def), QStringList({"Code", "Description", "Count", "Comment"}));
        EXPECT_EQ(def.titleLine, QStringLiteral("Stock Take List"));
    }
}

TEST_P(StockReportsTest, AdjustmentHistoryHasAHeadingPerDayAndItsAdjustmentsByDescription)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        const ReportDef def = StockReports::adjustmentHistory(p.request());
        EXPECT_EQ(print(def), expectedAdjustments(p));
        // The title is built from the period's own from and to through ReportText::shortDate, so
        // each period case checks its own dates.
        EXPECT_EQ(def.titleLine, QStringLiteral("Stock Level Adjustment History for period ") +
                                     ReportText::shortDate(p.from) + QStringLiteral(" to ") +
                                     ReportText::shortDate(p.to));
    }
    // Two days with adjustments: two headings, each day's lines in description order.
    ReportRequest r = kPeriods[0].request();
    // With the start moved to 2 March only 2 and 3 March remain. The 4 March Burger row falls
    // after kPeriods[0]'s end, as the expected lines show.
    r.sel.RangeFrom = QDate(2019, 3, 2);
    EXPECT_EQ(print(StockReports::adjustmentHistory(r)),
              QStringList({"# 02/03/2019", "M1|Pie|Cleo|-|4.00|2.00|2.00", "# 03/03/2019",
                           "D2|Beer|Ben|-|6.00|3.00|3.00", "D1|Cola|Ben|+|3.00|7.00|10.00"}));
}

TEST_P(StockReportsTest, RawMaterialUsageFromSalesSumsEachMaterialOfThePeriod)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        const ReportDef def = StockReports::rawMaterialUsageSales(p.request());
        // expectedUsage sums quantity and cost per material code between from and to.
        EXPECT_EQ(print(def), expectedUsage(kUsage, p.from, p.to));
        EXPECT_EQ(headingsOf(def), QStringList({"Code", "Description", "Total Qty", "Total Cost"}));
        EXPECT_EQ(def.titleLine, QStringLiteral("Raw Material Usage for period ") +
                                     ReportText::shortDate(p.from) + QStringLiteral(" to ") +
                                     ReportText::shortDate(p.to));
    }
}

TEST_P(StockReportsTest, RawMaterialUsageFromProductionPerProducedItem)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        const ReportDef def = StockReports::rawMaterialUsageProduction(p.request());
        EXPECT_EQ(print(def), expectedProduction(p));
        EXPECT_EQ(def.title, QStringLiteral("Inventory Production"));
        // The group must exist and repeat the column headings under each produced item's heading.
        EXPECT_TRUE(def.group && def.group->headings) << "the column headings under each produced item";
    }
    // Salt cost nothing and no oil was used: average 0. Cheese went into no pizza made: Unit Qty 0.
    EXPECT_EQ(print(StockReports::rawMaterialUsageProduction(kPeriods[0].request())),
              QStringList({"# Bread", "Flour|0.50|15.00|7.50|30.00|4.00", "Salt|0.02|10.00|0.20|0.00|0.00",
                           "# Pizza", "Cheese|0.00|0.00|3.00|90.00|30.00", "Flour|0.25|4.00|1.00|4.00|4.00",
                           "Oil|0.00|4.00|0.00|5.00|0.00"}));
}

// Every member on the command line: the CSV holds the lines and totals worked
// out from the fixture, the PDF the title line, the headings and the totals.
TEST_P(StockReportsTest, CommandLineWritesEveryStockReport)
{
    // The command line reads the price mode from System, so setting it to 1 here matches the
    // retailPriceMode = 1 used below to build the comparison definitions.
    VERIFY_SQL(db().exec(QStringLiteral("update System set RetailPriceMode = :m"), {{"m", 1}}));
    const QStringList period{QStringLiteral("--from"), kPeriods[0].from.toString(Qt::ISODate),
                             QStringLiteral("--to"), kPeriods[0].to.toString(Qt::ISODate)};
    const QStringList pies{QStringLiteral("--department"), QStringLiteral("Mum's")};
    const QString all = QStringLiteral("All"), mums = QStringLiteral("Mum's");
    // Each case names the CLI report, its extra options, and the lines the CSV must hold after the
    // heading row.
    const struct {
        const char* name;
        QStringList options;
        QStringList lines;
    } cases[] = {
        {"stock-holding", {}, expectedHolding(kItems, all, true)},
        {"stock-holding", pies, expectedHolding(kItems, mums, true)},
        {"reorder", {}, expectedReorder(kItems, all)},
        {"reorder", pies, expectedReorder(kItems, mums)},
        {"stock-take-sheet", pies, expectedStockTake(kItems, mums)},
        {"adjustment-history", period, expectedAdjustments(kPeriods[0])},
        {"raw-material-usage-sales", period, expectedUsage(kUsage, kPeriods[0].from, kPeriods[0].to)},
        {"raw-material-usage-production", period, expectedProduction(kPeriods[0])}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.options.join(u' ').toStdString());
        const ReportEntry* entry = ReportCatalog::find(QLatin1String(c.name));
        ASSERT_TRUE(entry);
        // The definition the command line should build is made here only for its headings and
        // title line. The department is taken from the options, as the CLI receives it.
        ReportRequest r = kPeriods[0].request();
        if (!c.options.isEmpty() && c.options.first() == QLatin1String("--department"))
            r.department = c.options.last();
        r.retailPriceMode = 1;
        const ReportDef def = entry->build(r);

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("r.csv")),
                      pdf = dir.filePath(QStringLiteral("r.pdf"));
        const CliRun run = cli(QStringList{QStringLiteral("--db"), testDb->url().toString(),
                                           QStringLiteral("report"), QLatin1String(c.name),
                                           QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), pdf} +
                               c.options);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The CSV lines end in CRLF; skipping empty parts drops what the final line ending leaves.
        const QStringList rows =
            QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(rows, QStringList(headingsOf(def).join(u',')) + csvRows(c.lines));
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(def.titleLine)) << printed.toStdString();
        // Only group headings ("# ") and totals ("= ") are sought in the PDF text. Each '|' field
        // is checked apart, and the empty fields are skipped.
        for (const QString& l : c.lines)
            if (l.startsWith(QLatin1String("# ")) || l.startsWith(QLatin1String("= ")))
                for (const QString& text : l.mid(2).split(u'|', Qt::SkipEmptyParts)) {
                    EXPECT_TRUE(printed.contains(text)) << text.toStdString();
                }
    }
}

// The department lists take no period, the period lists no department.
TEST_P(StockReportsTest, CommandLineRefusesTheOptionsAReportDoesNotHonour)
{
    // Each case passes one option its report does not take. The second argument is that option, so
    // the error text must name it.
    const QStringList cases[] = {{"stock-holding", "--from", "2019-03-01"},
                                 {"stock-take-sheet", "--to", "2019-03-01"},
                                 {"adjustment-history", "--department", "FOOD"},
                                 {"raw-material-usage-production", "--department", "FOOD"}};
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = cli(
            QStringList{QStringLiteral("--db"), testDb->url().toString(), QStringLiteral("report")} + args);
        // The command line must refuse with exit code 2 rather than run the report and ignore the
        // option.
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(args.at(1))) << run.err.toStdString();
    }
}

BRINVOLT_ENGINES(StockReportsTest);
} // namespace
