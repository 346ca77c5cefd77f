/*
 * Builds the printout of one stock count from a single joined query. The query returns each count
 * line with its head's fields and is filtered to the requested count id. Grouping on StMID prints
 * those head fields once, as a block above the column headings, and no summary follows.
 */
#include "reports/StockCountReport.h"

#include "data/Values.h"
#include "reports/Format.h"

namespace {
// The number pattern shared by the three level columns of this report.
const QString kLevel = QStringLiteral("###,##0.00");

// The count's header block, printed above its lines.
QString headerBlock(const ReportRow& row)
{
    // Each placeholder is filled from head fields that the join repeats on every line. Whichever
    // row the group passes in therefore gives the same block.
    return QStringLiteral("Count Name: %1    Date: %2    Time: %3    Counted by: %4    Captured by: %5")
        .arg(row.text(QStringLiteral("StMDept")),
             ReportText::shortDate(Values::toDate(row.value(QStringLiteral("StMDate")))),
             row.text(QStringLiteral("StMTime")), row.text(QStringLiteral("StMCountBy")),
             row.text(QStringLiteral("StMCapBy")));
}
} // namespace

ReportDef StockCountReport::build(const ReportRequest& request)
{
    ReportDef def;
    def.name = QStringLiteral("TfrmRepStkCount");
    def.title = QStringLiteral("Item Turnover");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Stock Count History");
    // The head's statement and the lines' statement in one: each line carries its head.
    def.sql =
        QStringLiteral("select D.StDDesc, D.StDPrevLev, D.StDCount, D.StDVariance, H.StMID, H.StMDept, "
                       "H.StMDate, H.StMTime, "
                       "H.StMCountBy, H.StMCapBy from StkTakeHead H join StkTakeDet D on D.StMId = H.StMID "
                       "where H.StMID = :count order by D.StDDesc asc");
    def.params = {{QStringLiteral("count"), request.stockCount}};
    def.columns = {
        ReportColumn::text(QStringLiteral("StDDesc"), QStringLiteral("Description"), 2.5),
        ReportColumn::number(QStringLiteral("StDPrevLev"), QStringLiteral("Orig Level"), 1.0, kLevel),
        ReportColumn::number(QStringLiteral("StDCount"), QStringLiteral("Count"), 1.0, kLevel),
        ReportColumn::number(QStringLiteral("StDVariance"), QStringLiteral("Variance"), 1.0, kLevel),
    };
    // The query is limited to one StMID, so this group has a single value and its header block
    // appears once.
    ReportGroup head;
    head.field = QStringLiteral("StMID");
    head.header = headerBlock;
    head.headings = true;
    def.group = head;
    def.summary = false;
    return def;
}
