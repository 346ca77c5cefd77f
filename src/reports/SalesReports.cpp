#include "reports/SalesReports.h"

#include "reports/Format.h"

namespace {
const QString kAmount = QStringLiteral("###,###,##0.00");
const QString kCount = QStringLiteral("###,###,##0");
const QString kAll = QStringLiteral("All");

double ratioPercent(double part, double whole)
{
    return whole == 0 ? 0.0 : part / whole * 100.0;
}

QString itemTurnoverSql(const ReportSelection& sel)
{
    // The average divides by the summed quantity; a sum of zero gives 0, not a division error.
    QString sql = QStringLiteral(
        "select D.InvDetPLU, D.InvDetDesc, sum(D.InvDetQty) as NoSold, sum(D.InvDetTotal) as Turnover, "
        "sum(D.InvDetCost*D.InvDetQty) as Cost, "
        "coalesce(sum(D.InvDetTotal) * 1.0 / nullif(sum(D.InvDetQty), 0), 0) as AvgSell "
        "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo join Stock S on D.InvDetPLU = S.StkCode "
        "where H.InvDate >= :from and H.InvDate <= :to and H.InvTime >= :timeFrom and H.InvTime <= :timeTo");
    if (sel.FilterItem != kAll)
        sql += QStringLiteral(" and D.InvDetDesc = :item");
    if (sel.FilterDepartment != kAll)
        sql += QStringLiteral(" and S.StkDept = :dept");
    if (sel.FilterTill != kAll)
        sql += QStringLiteral(" and H.InvTill = :till");
    sql += QStringLiteral(" and (D.InvDetTotal > 0) group by D.InvDetPLU, D.InvDetDesc "
                          "order by D.InvDetPLU, D.InvDetDesc");
    return sql;
}
} // namespace

ReportDef SalesReports::itemTurnoverList(const ReportRequest& request)
{
    const ReportSelection& sel = request.sel;
    ReportDef def;
    def.name = QStringLiteral("TfrmItmTurnList");
    def.title = QStringLiteral("Item Turnover");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Item Turnover List from ") + ReportText::shortDate(sel.FilterFrom) +
                    QStringLiteral(" to ") + ReportText::shortDate(sel.FilterTo);
    const QString timeFrom = ReportText::timeText(sel.FilterTimeFrom);
    const QString timeTo = ReportText::timeText(sel.FilterTimeTo);
    def.headerLabels = {QStringLiteral("Dept: ") + sel.FilterDepartment,
                        QStringLiteral("Till: ") + sel.FilterTill, QStringLiteral("Time from: ") + timeFrom,
                        QStringLiteral("Time to: ") + timeTo};
    def.sql = itemTurnoverSql(sel);
    def.params = {{QStringLiteral("from"), sel.FilterFrom},
                  {QStringLiteral("to"), sel.FilterTo},
                  {QStringLiteral("timeFrom"), timeFrom},
                  {QStringLiteral("timeTo"), timeTo}};
    if (sel.FilterItem != kAll)
        def.params.insert(QStringLiteral("item"), sel.FilterItem);
    if (sel.FilterDepartment != kAll)
        def.params.insert(QStringLiteral("dept"), sel.FilterDepartment);
    if (sel.FilterTill != kAll)
        def.params.insert(QStringLiteral("till"), sel.FilterTill);
    def.columns = {
        ReportColumn::text(QStringLiteral("InvDetDesc"), QString(), 3.2).named(QStringLiteral("Item")),
        ReportColumn::number(QStringLiteral("NoSold"), QStringLiteral("Qty Sold"), 1),
        ReportColumn::number(QStringLiteral("Turnover"), QStringLiteral("Turnover"), 1.3, kAmount),
        ReportColumn::number(QStringLiteral("Cost"), QStringLiteral("Cost"), 1.3, kAmount),
        ReportColumn::number(QStringLiteral("AvgSell"), QStringLiteral("Avg Each"), 1.1, kAmount),
        ReportColumn::calculated(QStringLiteral("Profit"), QStringLiteral("Profit"), 1.3, kAmount,
                                 [](const ReportRow& r) {
                                     return r.number(QStringLiteral("Turnover")) -
                                            r.number(QStringLiteral("Cost"));
                                 }),
        ReportColumn::calculated(QStringLiteral("FoodCost"), QStringLiteral("Food Cost%"), 1.1, kAmount,
                                 [](const ReportRow& r) {
                                     return ratioPercent(r.number(QStringLiteral("Cost")),
                                                         r.number(QStringLiteral("Turnover")));
                                 }),
    };
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    def.totals = {ReportTotal::sum(QStringLiteral("NoSold"), kCount),
                  ReportTotal::sum(QStringLiteral("Turnover")), ReportTotal::sum(QStringLiteral("Cost")),
                  ReportTotal::sum(QStringLiteral("Profit")),
                  ReportTotal::of(QStringLiteral("FoodCost"), kAmount, [](const ReportSums& s) {
                      return ratioPercent(s.sum(QStringLiteral("Cost")), s.sum(QStringLiteral("Turnover")));
                  })};
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

ReportDef SalesReports::invoiceSummary(const ReportRequest& request)
{
    const ReportSelection& sel = request.sel;
    ReportDef def;
    def.name = QStringLiteral("TfrmInvSummary");
    def.title = QStringLiteral("Invoice Summary");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Invoice Summary from ") + ReportText::shortDate(sel.RangeFrom) +
                    QStringLiteral(" to ") + ReportText::shortDate(sel.RangeTo);
    def.sql =
        QStringLiteral("select * from InvHead where (InvDate >= :from) and (InvDate <= :to) order by InvNo");
    def.params = {{QStringLiteral("from"), sel.RangeFrom}, {QStringLiteral("to"), sel.RangeTo}};
    def.columns = {
        ReportColumn::text(QStringLiteral("InvNo"), QStringLiteral("Invoice"), 0.9),
        ReportColumn::date(QStringLiteral("InvDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::text(QStringLiteral("InvTime"), QStringLiteral("Time"), 0.6),
        ReportColumn::text(QStringLiteral("InvCashier"), QStringLiteral("Cashier"), 1.4),
        ReportColumn::text(QStringLiteral("InvTill"), QStringLiteral("Till Point"), 0.9),
        ReportColumn::number(QStringLiteral("InvNumItems"), QStringLiteral("#Items"), 0.8,
                             QStringLiteral("###0.00")),
        ReportColumn::number(QStringLiteral("InvVatPerc"), QStringLiteral(" VAT%"), 0.7,
                             QStringLiteral("##0.00")),
        ReportColumn::number(QStringLiteral("InvVATAmt"), QStringLiteral("VAT Amount"), 1.1, kAmount),
        ReportColumn::number(QStringLiteral("InvTotal"), QStringLiteral("Total (incl)"), 1.2, kAmount),
    };
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("InvVATAmt")),
                  ReportTotal::sum(QStringLiteral("InvTotal"))};
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}
