/*
 * Builds the stock report definitions: item lists filtered by department, period lists bound to
 * the request's date range, and the holding list with its totals. Every report starts from
 * stockReport's shared title fields. departmentReport adds the department filter and ordering.
 * periodReport adds the period title and the :from and :to parameters. Each public function then
 * sets its own statement, columns and grouping.
 */
#include "reports/StockReports.h"

#include "data/Values.h"
#include "reports/Format.h"

namespace {
// Two-decimal pattern for money and quantities. kCount is the whole-number pattern for levels.
const QString kAmount = QStringLiteral("###,###,##0.00");
const QString kCount = QStringLiteral("###,###,##0");
// The department value that means no filter. Comparisons against it are exact, so a different
// spelling is treated as a department name.
const QString kAll = QStringLiteral("All");

// Sets only the fields every stock report shares. The title is "Item Turnover" unless the caller
// overrides it, as the production report does.
ReportDef stockReport(const char* form, const QString& titleLine, const ReportRequest& r)
{
    ReportDef def;
    def.name = QString::fromLatin1(form);
    def.title = QStringLiteral("Item Turnover");
    def.businessName = r.businessName;
    def.titleLine = titleLine;
    return def;
}

// A department list: every item, or those of the chosen department (bound),
// ordered by department and description.
ReportDef departmentReport(const char* form, const QString& titleLine, const ReportRequest& r,
                           const QString& columns, const QString& condition = {})
{
    // Conditions are joined with "and". With condition C and department "Bakery" the clause is
    // "where C and StkDept = :dept". With "All" and no condition there is no where clause.
    ReportDef def = stockReport(form, titleLine, r);
    QStringList where;
    if (!condition.isEmpty())
        where << condition;
    if (r.department != kAll) {
        where << QStringLiteral("StkDept = :dept");
        def.params.insert(QStringLiteral("dept"), r.department);
    }
    // The column list is pasted into the statement as text. Only the department value is bound.
    def.sql = QStringLiteral("select ") + columns + QStringLiteral(" from Stock");
    if (!where.isEmpty())
        def.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // StkCode comes last so items with the same department and description still have a fixed
    // order.
    def.sql += QStringLiteral(" order by StkDept, StkDesc, StkCode");
    return def;
}

// A report of the date-range dialog's period: the title line names it; the
// statement binds it as :from and :to.
ReportDef periodReport(const char* form, const QString& prefix, const ReportRequest& r)
{
    // The title is the prefix followed by both dates in ReportText's short form.
    ReportDef def = stockReport(form,
                                prefix + ReportText::shortDate(r.sel.RangeFrom) + QStringLiteral(" to ") +
                                    ReportText::shortDate(r.sel.RangeTo),
                                r);
    // This assignment replaces params outright. Any parameter set before it would be lost, which
    // is why callers add the statement afterwards.
    def.params = {{QStringLiteral("from"), r.sel.RangeFrom}, {QStringLiteral("to"), r.sel.RangeTo}};
    return def;
}

// Groups on the department with every other group member left at its default.
ReportGroup departmentHeadings()
{
    ReportGroup g;
    g.field = QStringLiteral("StkDept");
    return g;
}

// Returns 0 for a zero divisor instead of dividing. For example, 10 over 4 gives 2.5, and 10 over
// 0 gives 0.
double ratio(double part, double whole)
{
    return whole == 0 ? 0.0 : part / whole;
}

// A price column of the stock holding list and the holding it adds to the totals.
struct PriceColumn {
    // The stock field the column prints, read as Latin-1.
    const char* field;
    const char* heading;
    // The key its per-row holding is summed under and read back by the totals.
    const char* holding;
};

// Each item's cost or price times its current level, summed for the totals
// (a negative level reduces them).
ReportColumn holdingOf(const QString& field, const QString& key)
{
    // Has an empty heading and zero width. It goes into def.summed rather than def.columns, so
    // only its sum reaches a total. A cost of 2.50 at level 4 adds 10.00; at level -2 it subtracts
    // 5.00.
    return ReportColumn::calculated(key, {}, 0, kAmount, [field](const ReportRow& r) {
        return r.number(field) * r.number(QStringLiteral("StkLevel"));
    });
}
} // namespace

// TfrmItemList
ReportDef StockReports::stockHolding(const ReportRequest& request)
{
    // Selects every price level whatever the price mode, so the columns chosen below always have
    // their fields.
    ReportDef def = departmentReport(
        "TfrmItemList", QStringLiteral("Inventory Stock Holding Listing"), request,
        QStringLiteral("StkCode, StkBarCode, StkDesc, StkDept, StkLevel, StkLowLevel, StkCost, StkPrice1, "
                       "StkPrice2, StkPrice3"));
    def.orientation = QPageLayout::Landscape;
    // Reads "Dept: All" on the full list.
    def.headerLabels = {QStringLiteral("Dept: ") + request.department};
    def.columns = {ReportColumn::text(QStringLiteral("StkCode"), QStringLiteral("Stock Code"), 1.2),
                   ReportColumn::text(QStringLiteral("StkBarCode"), QStringLiteral("Bar Code"), 1.4),
                   ReportColumn::text(QStringLiteral("StkDesc"), QStringLiteral("Description"), 2.6)};
    // The department shows only on the list of all departments.
    if (request.department == kAll)
        def.columns << ReportColumn::text(QStringLiteral("StkDept"), QStringLiteral("Department"), 1.6);
    def.columns << ReportColumn::number(QStringLiteral("StkLevel"), QStringLiteral("Current Level"), 1,
                                        kCount)
                << ReportColumn::number(QStringLiteral("StkLowLevel"), QStringLiteral("Reorder Level"), 1,
                                        kCount)
                << ReportColumn::number(QStringLiteral("StkCost"), QStringLiteral("Cost"), 1.1, kAmount);
    // Price mode 0 shows StkPrice1 alone, headed "Retail". Any other mode shows three price
    // columns. Either way Price1's holding key is Price1Holding.
    static const PriceColumn single[] = {{"StkPrice1", "Retail", "Price1Holding"}};
    static const PriceColumn levels[] = {{"StkPrice1", "Price 1", "Price1Holding"},
                                         {"StkPrice2", "Price 2", "Price2Holding"},
                                         {"StkPrice3", "Price 3", "Price3Holding"}};
    QList<PriceColumn> prices(std::begin(single), std::end(single));
    // With a non-zero mode, three columns, three holdings and three totals are added instead of
    // one.
    if (request.retailPriceMode != 0)
        prices = QList<PriceColumn>(std::begin(levels), std::end(levels));
    // Builds a total printed under the given column. Its value is the sum of the named holding
    // over all rows.
    const auto holdingTotal = [](const QString& column, const QString& holding) {
        return ReportTotal::of(column, kAmount, [holding](const ReportSums& s) { return s.sum(holding); });
    };
    // The cost holding is added before the price holdings, so the cost total comes first. It sits
    // under the Cost column.
    def.summed << holdingOf(QStringLiteral("StkCost"), QStringLiteral("CostHolding"));
    def.totals << holdingTotal(QStringLiteral("StkCost"), QStringLiteral("CostHolding"));
    // Each price adds its column, its hidden holding and its total together. The order of the
    // columns and the order of the totals therefore match.
    for (const PriceColumn& p : prices) {
        const QString field = QString::fromLatin1(p.field), holding = QString::fromLatin1(p.holding);
        def.columns << ReportColumn::number(field, QString::fromLatin1(p.heading), 1.1, kAmount);
        def.summed << holdingOf(field, holding);
        def.totals << holdingTotal(field, holding);
    }
    def.summaryCaption = QStringLiteral("TOTAL STOCK HOLDING");
    return def;
}

// TfrmReorderRep
ReportDef StockReports::reorder(const ReportRequest& request)
{
    // An item without a re-order level is never short, whatever its level.
    ReportDef def = departmentReport(
        "TfrmReorderRep", QStringLiteral("Stock Re-Order Report for ") + ReportText::shortDate(request.today),
        request, QStringLiteral("StkCode, StkDesc, StkDept, StkLevel, StkLowLevel"),
        QStringLiteral("(StkLowLevel <> 0) and (StkLevel < StkLowLevel)"));
    // On Hand uses the two-decimal pattern while RO/Level uses the whole-number one.
    def.columns = {
        ReportColumn::text(QStringLiteral("StkCode"), QStringLiteral("Code"), 1.2),
        ReportColumn::text(QStringLiteral("StkDesc"), QStringLiteral("Description"), 3),
        ReportColumn::number(QStringLiteral("StkLevel"), QStringLiteral("On Hand"), 1, kAmount),
        ReportColumn::number(QStringLiteral("StkLowLevel"), QStringLiteral("RO/Level"), 1, kCount),
        ReportColumn::calculated(QStringLiteral("Short"), QStringLiteral("Short"), 1, kAmount,
                                 [](const ReportRow& r) {
                                     // The where condition keeps only rows with StkLevel below
                                     // StkLowLevel, so this is positive. For example, re-order
                                     // level 10 and level 4 give 6.
                                     return r.number(QStringLiteral("StkLowLevel")) -
                                            r.number(QStringLiteral("StkLevel"));
                                 }),
    };
    // Rows are already sorted by department first, so each department's heading comes before all
    // of its items.
    def.group = departmentHeadings();
    def.summary = false;
    return def;
}

// TfrmStockTake
ReportDef StockReports::stockTakeSheet(const ReportRequest& request)
{
    // Only code, description and department are read. Description order within each department
    // follows departmentReport's ordering.
    ReportDef def = departmentReport("TfrmStockTake", QStringLiteral("Stock Take List"), request,
                                     QStringLiteral("StkCode, StkDesc, StkDept"));
    // Count and Comment read no field: they stay empty for the counter's pen.
    def.columns = {ReportColumn::text(QStringLiteral("StkCode"), QStringLiteral("Code"), 1.2),
                   ReportColumn::text(QStringLiteral("StkDesc"), QStringLiteral("Description"), 3),
                   ReportColumn::text(QStringLiteral("Count"), QStringLiteral("Count"), 1),
                   ReportColumn::text(QStringLiteral("Comment"), QStringLiteral("Comment"), 2.5)};
    def.group = departmentHeadings();
    def.summary = false;
    return def;
}

// TfrmStkAdjust
ReportDef StockReports::adjustmentHistory(const ReportRequest& request)
{
    // Uses the "Item Turnover" title with a period title line.
    ReportDef def =
        periodReport("TfrmStkAdjust", QStringLiteral("Stock Level Adjustment History for period "), request);
    // Both ends of the period are included. AdjID breaks ties between adjustments on the same date
    // with the same description.
    def.sql =
        QStringLiteral("select AdjDate, AdjCode, AdjDesc, AdjUser, AdjType, AdjPrevLev, AdjQty, AdjNewLev "
                       "from StkAdjustHist "
                       "where (AdjDate >= :from) and (AdjDate <= :to) order by AdjDate, AdjDesc, AdjID");
    def.columns = {
        ReportColumn::text(QStringLiteral("AdjCode"), QStringLiteral("Code"), 1.1),
        ReportColumn::text(QStringLiteral("AdjDesc"), QStringLiteral("Description"), 2.6),
        ReportColumn::text(QStringLiteral("AdjUser"), QStringLiteral("Adjusted by"), 1.4),
        ReportColumn::text(QStringLiteral("AdjType"), QStringLiteral("+/-"), 0.5),
        ReportColumn::number(QStringLiteral("AdjPrevLev"), QStringLiteral("Prev Level"), 1, kAmount),
        ReportColumn::number(QStringLiteral("AdjQty"), QStringLiteral("Adj Qty"), 1, kAmount),
        ReportColumn::number(QStringLiteral("AdjNewLev"), QStringLiteral("New Level"), 1, kAmount),
    };
    // One group per AdjDate value. Its header shows that date in the short form.
    def.group =
        ReportGroup{QStringLiteral("AdjDate"), [](const ReportRow& r) {
                        return ReportText::shortDate(Values::toDate(r.value(QStringLiteral("AdjDate"))));
                    }};
    def.summary = false;
    return def;
}

// TfrmRMUsageList
ReportDef StockReports::rawMaterialUsageSales(const ReportRequest& request)
{
    ReportDef def =
        periodReport("TfrmRMUsageList", QStringLiteral("Raw Material Usage for period "), request);
    // Quantities and costs are summed per code and description pair. One code stored under two
    // descriptions gives two rows.
    def.sql = QStringLiteral(
        "select RMUCode, RMUDesc, sum(RMUQty) as RMTQty, sum(RMUCost) as RMTCost from RMUsage "
        "where (RMUDate >= :from) and (RMUDate <= :to) group by RMUCode, RMUDesc order by RMUCode, RMUDesc");
    def.columns = {
        ReportColumn::text(QStringLiteral("RMUCode"), QStringLiteral("Code"), 1.2),
        ReportColumn::text(QStringLiteral("RMUDesc"), QStringLiteral("Description"), 3),
        ReportColumn::number(QStringLiteral("RMTQty"), QStringLiteral("Total Qty"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("RMTCost"), QStringLiteral("Total Cost"), 1.2, kAmount),
    };
    def.summary = false;
    return def;
}

// TfrmProduceList
ReportDef StockReports::rawMaterialUsageProduction(const ReportRequest& request)
{
    // Replaces the "Item Turnover" title that stockReport set.
    ReportDef def =
        periodReport("TfrmProduceList", QStringLiteral("Inventory Produced for period "), request);
    def.title = QStringLiteral("Inventory Production");
    // Ordered by the produced item, so that each has one heading.
    def.sql = QStringLiteral(
        "select RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, sum(RMUQty) as RMTQty, sum(RMUCost) as "
        "RMTCost, sum(RMUProdQty) as RMTPQty from RMUProd where (RMUDate >= :from) and (RMUDate <= :to) "
        "group by RMUStkCode, RMUProdDesc, RMUProduct, RMUDesc order by RMUStkCode, RMUDesc, RMUProduct, "
        "RMUProdDesc");
    // Nothing produced, or nothing used, gives 0 rather than a division error.
    def.columns = {
        ReportColumn::text(QStringLiteral("RMUDesc"), QStringLiteral("Description"), 2.6),
        ReportColumn::calculated(QStringLiteral("UnitQty"), QStringLiteral("Unit Qty"), 1, kAmount,
                                 [](const ReportRow& r) {
                                     // Quantity used per unit produced. For example, 12 used for 4
                                     // produced gives 3.00.
                                     return ratio(r.number(QStringLiteral("RMTQty")),
                                                  r.number(QStringLiteral("RMTPQty")));
                                 }),
        ReportColumn::number(QStringLiteral("RMTPQty"), QStringLiteral("Production Qty"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("RMTQty"), QStringLiteral("Product Used"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("RMTCost"), QStringLiteral("Total Product Cost"), 1.4, kAmount),
        ReportColumn::calculated(
            QStringLiteral("AvgCost"), QStringLiteral("Average Product Cost"), 1.5, kAmount,
            [](const ReportRow& r) {
                // Cost per unit of raw material used. For example, 30.00 over 12 used gives 2.50.
                return ratio(r.number(QStringLiteral("RMTCost")), r.number(QStringLiteral("RMTQty")));
            }),
    };
    // Groups on the produced item's code and heads each group with its product description.
    def.group = ReportGroup{QStringLiteral("RMUStkCode"),
                            [](const ReportRow& r) { return r.text(QStringLiteral("RMUProdDesc")); },
                            {},
                            {},
                            true};
    def.summary = false;
    return def;
}
