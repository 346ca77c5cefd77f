// The stock reports on a demo shop, checked against figures worked out here
// from the raw Stock and RMUsage rows.
#include "data/Values.h"
#include "inventory/Production.h"
#include "reports/StockReports.h"
#include "stock/AdjustmentService.h"
#include "StockCases.h"
#include "support/DemoShopTest.h"

namespace {
using namespace StockCases;

class DemoStockReportsTest : public DemoShopTest {
protected:
    // SetUp returns early when the base set-up skipped the test or failed fatally, so the rows are
    // read only from a usable demo database. It then requires more than 20 stock items and more
    // than 20 usage rows, so the comparisons below cannot pass on near-empty tables.
    void SetUp() override
    {
        DemoShopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(readRows());
        ASSERT_GT(m_items.size(), 20u);
        ASSERT_GT(m_usage.size(), 20u);
    }

    // Reads every Stock and RMUsage row into plain structs, giving the tests figures that come
    // straight from the tables rather than from the report code.
    void readRows()
    {
        Database::Rows r = db().select(
            QStringLiteral("select StkCode, StkBarCode, StkDesc, StkDept, StkLevel, StkLowLevel, StkCost, "
                           "StkPrice1, StkPrice2, StkPrice3 from Stock"));
        while (r.next()) {
            Item i{Values::toString(r.value(0)), Values::toString(r.value(1)), Values::toString(r.value(2)),
                   Values::toString(r.value(3))};
            // The pointers follow the select list from column 4 on. For example, c = 2 reads
            // column 6 (StkCost) into cost, so the array order must change whenever the select
            // list does.
            double* numbers[] = {&i.level, &i.reorder, &i.cost, &i.price1, &i.price2, &i.price3};
            for (int c = 0; c < 6; ++c)
                *numbers[c] = Values::toDouble(r.value(4 + c));
            m_items.push_back(i);
        }
        Database::Rows u =
            db().select(QStringLiteral("select RMUDate, RMUCode, RMUDesc, RMUQty, RMUCost from RMUsage"));
        // Each RMUsage row becomes a Usage built in select order: date, code, description,
        // quantity and cost.
        while (u.next())
            m_usage.push_back({Values::toDate(u.value(0)), Values::toString(u.value(1)),
                               Values::toString(u.value(2)), Values::toDouble(u.value(3)),
                               Values::toDouble(u.value(4))});
    }

    // Runs the report's query and turns the result into text lines with linesOf, so it can be
    // compared with the StockCases expectations.
    QStringList print(const ReportDef& def)
    {
        ReportResult r;
        fetch(def, r);
        return linesOf(r);
    }
    void fetch(const ReportDef& def, ReportResult& r) { VERIFY_SQL(r = ReportData::fetch(def, db())); }

    // Filled once per test by SetUp and read by the expectation helpers. The mark lambda also uses
    // m_items to pick items by position.
    std::vector<Item> m_items;
    std::vector<Usage> m_usage;
};

TEST_P(DemoStockReportsTest, DepartmentListsMatchTheStockRows)
{
    // Every department, and one: the demo shop's first and largest.
    std::map<QString, int> sizes;
    // Counts the items in each department. std::map keeps the names sorted, so sizes.begin() is
    // the alphabetically first department.
    for (const Item& i : m_items)
        ++sizes[i.dept];
    // std::max_element keeps the first of equal counts, so a tie goes to the alphabetically
    // earlier department.
    const auto largest = std::max_element(sizes.begin(), sizes.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    int reorderLines = 0;
    // Three departments times two price modes gives six runs. When the first department is also
    // the largest, its two runs are repeated.
    for (const QString& dept : {kAll, sizes.begin()->first, largest->first})
        for (const int mode : {0, 1}) {
            SCOPED_TRACE(dept.toStdString() + ", price mode " + std::to_string(mode));
            ReportRequest r;
            r.department = dept;
            r.retailPriceMode = mode;
            // The price mode goes to the request as 0 or 1 and to the expectation as a bool.
            EXPECT_EQ(print(StockReports::stockHolding(r)), expectedHolding(m_items, dept, mode != 0));
            const QStringList reorder = expectedReorder(m_items, dept);
            EXPECT_EQ(print(StockReports::reorder(r)), reorder);
            EXPECT_EQ(print(StockReports::stockTakeSheet(r)), expectedStockTake(m_items, dept));
            // The re-order lines of all six runs are added up so the check after the loop can
            // prove that not every comparison was between empty lists.
            reorderLines += int(reorder.size());
        }
    EXPECT_GT(reorderLines, 0) << "the demo shop has items below their re-order level";
}

TEST_P(DemoStockReportsTest, UsageFromSalesMatchesTheUsageRows)
{
    // A week, a single day (from equals to, so the range is inclusive at both ends) and a month;
    // the same three ranges drive the VAT tests.
    const std::pair<QDate, QDate> periods[] = {{QDate(2024, 5, 6), QDate(2024, 5, 12)},
                                               {QDate(2024, 5, 9), QDate(2024, 5, 9)},
                                               {QDate(2023, 1, 1), QDate(2023, 1, 31)}};
    for (const auto& [from, to] : periods) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        ReportRequest r;
        r.sel.RangeFrom = from;
        r.sel.RangeTo = to;
        EXPECT_EQ(print(StockReports::rawMaterialUsageSales(r)), expectedUsage(m_usage, from, to));
    }
}

// Adjustments on two days and a production run, made on the demo shop through
// the program's own services, against the rows they wrote.
TEST_P(DemoStockReportsTest, AdjustmentsAndProductionMatchTheirRows)
{
    // Adjustments are made on both days, and the production run is saved on the second.
    const QDate first(2024, 5, 11), second(2024, 5, 12);
    AdjustmentService adjust(db());
    // mark sets a count and a direction on the nth item in SetUp's row order. SetUp guarantees
    // more than 20 items, so m_items.at cannot throw for indexes 0 to 7.
    const auto mark = [this](int nth, double qty, const char* dir) {
        db().exec(QStringLiteral("update Stock set StkCount = :q, StkAdj = :d where StkCode = :c"),
                  {{"q", qty}, {"d", dir}, {"c", m_items.at(nth).code}});
    };
    // Item 3 is marked on both days (1.5 down, then 2 up), so it should appear under each day of
    // the history. Each apply call is stamped with its user name and date.
    const auto adjustments2Days = [&] {
        mark(0, 2, "+");
        mark(3, 1.5, "-");
        mark(5, 4, "+");
        adjust.apply(QStringLiteral("Anna"), first);
        mark(3, 2, "+");
        mark(7, 1, "-");
        adjust.apply(QStringLiteral("Ben"), second);
    };
    VERIFY_SQL(adjustments2Days());
    // Production works on the base fixture's dm and notifier. defaultAnswer is set before open and
    // save are called.
    Production production(*dm, notifier);
    notifier.defaultAnswer = true;
    ASSERT_TRUE(production.open()) << "the demo shop has recipes";
    Dataset& made = production.items();
    int runs = 0;
    // Gives the first two produced items counts of 3 and 4. The loop stops earlier if fewer items
    // exist, which the size check on byItem then catches.
    for (made.first(); !made.eof() && runs < 2; made.next(), ++runs) {
        made.edit();
        made.setValue("StkCount", 3 + runs);
        ASSERT_TRUE(made.post());
    }
    VERIFY_SQL(ASSERT_TRUE(production.save(second)));

    // Independently: each day's adjustments by description, each produced item's raw materials.
    std::map<QDate, std::map<QString, QString>> byDay;
    // Builds one expected line per history row, with seven '|'-joined fields and the quantities
    // formatted by amount. A second row with the same date and description would overwrite the
    // first.
    const auto readAdjustments = [&] {
        Database::Rows r = db().select(QStringLiteral("select AdjDate, AdjCode, AdjDesc, AdjUser, AdjType, "
                                                      "AdjPrevLev, AdjQty, AdjNewLev from StkAdjustHist"));
        while (r.next())
            byDay[Values::toDate(r.value(0))][Values::toString(r.value(2))] =
                QStringList{Values::toString(r.value(1)),         Values::toString(r.value(2)),
                            Values::toString(r.value(3)),         Values::toString(r.value(4)),
                            amount(Values::toDouble(r.value(5))), amount(Values::toDouble(r.value(6))),
                            amount(Values::toDouble(r.value(7)))}
                    .join(u'|');
    };
    VERIFY_SQL(readAdjustments());
    QStringList adjustments;
    for (const auto& [day, lines] : byDay) {
        // std::map orders the days and, within each day, the descriptions. The expected text is a
        // date heading followed by that day's lines.
        adjustments << QStringLiteral("# ") + day.toString(QStringLiteral("dd/MM/yyyy"));
        for (const auto& [desc, line] : lines)
            adjustments << line;
    }
    // Exactly two days means both apply calls wrote history.
    ASSERT_EQ(byDay.size(), 2u);

    ProducedSums byItem;
    const auto readProduction = [&] {
        Database::Rows r = db().select(QStringLiteral(
            "select RMUStkCode, RMUProdDesc, RMUDesc, RMUProduct, RMUQty, RMUCost, RMUProdQty from RMUProd"));
        while (r.next()) {
            // Rows are summed per produced item code and per pair of raw-material description and
            // product. Quantities and costs add up, and the item description from the last row
            // wins.
            ProducedSum& s = byItem[Values::toString(r.value(0))]
                                   [{Values::toString(r.value(2)), Values::toString(r.value(3))}];
            s.itemDesc = Values::toString(r.value(1));
            s.used += Values::toDouble(r.value(4));
            s.cost += Values::toDouble(r.value(5));
            s.made += Values::toDouble(r.value(6));
        }
    };
    VERIFY_SQL(readProduction());
    const QStringList produced = expectedProduction(byItem);
    // Two produced items match the two counts set in the loop above.
    ASSERT_EQ(byItem.size(), 2u);

    ReportRequest r;
    r.sel.RangeFrom = first;
    r.sel.RangeTo = second;
    EXPECT_EQ(print(StockReports::adjustmentHistory(r)), adjustments);
    EXPECT_EQ(print(StockReports::rawMaterialUsageProduction(r)), produced);
    // From the day after the second date there should be no adjustments and no production, so both
    // reports print nothing.
    r.sel.RangeFrom = r.sel.RangeTo = second.addDays(1);
    EXPECT_TRUE(print(StockReports::adjustmentHistory(r)).isEmpty());
    EXPECT_TRUE(print(StockReports::rawMaterialUsageProduction(r)).isEmpty());
}

BRINVOLT_ENGINES(DemoStockReportsTest);
} // namespace
