/*
 * Builds the definitions of the sales reports from a ReportRequest. Each builder fills a ReportDef
 * with a title line, an SQL statement, its bound parameters, columns, totals and an optional
 * grouping, and the report engine then runs the definition. Most builders start from periodReport,
 * which binds the date-range dialog's period. The item turnover list and the waiter summary read
 * the filter dialog's fields instead. Some builders query request.db while building: to choose an
 * index walk on SQLite, to take summed months, or to read the royalty figures outright.
 */
#include "reports/SalesReports.h"

#include "reports/Format.h"
#include "reports/TurnoverPlan.h"

#include "data/Database.h"
#include "data/Values.h"

#include <memory>
#include <stdexcept>

namespace {
// Number patterns passed to ReportColumn::number and ReportTotal::sum: amounts with two decimals
// and counts without any.
const QString kAmount = QStringLiteral("###,###,##0.00");
const QString kCount = QStringLiteral("###,###,##0");
// The no-filter value of the selection's filter texts. A filter equal to it adds neither a
// condition nor a parameter.
const QString kAll = QStringLiteral("All");

double ratio(double part, double whole)
{
    // A zero whole gives 0 rather than a division by zero: ratio(5, 0) is 0 and ratio(6, 3) is 2.
    return whole == 0 ? 0.0 : part / whole;
}

double ratioPercent(double part, double whole)
{
    return ratio(part, whole) * 100.0;
}

// A report of the date-range dialog's period: the title line names it; the
// statement binds it as :from and :to.
ReportDef periodReport(const char* form, const char* title, const QString& prefix, const ReportRequest& r)
{
    ReportDef def;
    def.name = QString::fromLatin1(form);
    def.title = QString::fromLatin1(title);
    def.businessName = r.businessName;
    def.titleLine = prefix + ReportText::shortDate(r.sel.RangeFrom) + QStringLiteral(" to ") +
                    ReportText::shortDate(r.sel.RangeTo);
    // Every report built on this helper must use :from and :to in its statement. Builders add
    // their own parameters to this map afterwards.
    def.params = {{QStringLiteral("from"), r.sel.RangeFrom}, {QStringLiteral("to"), r.sel.RangeTo}};
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}

// The invoice columns that open the lists of single sales lines.
QList<ReportColumn> salesLineColumns()
{
    return {
        ReportColumn::text(QStringLiteral("InvDetInvNo"), QStringLiteral("Invoice"), 0.9),
        ReportColumn::date(QStringLiteral("InvDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::text(QStringLiteral("InvTime"), QStringLiteral("Time"), 0.6),
        ReportColumn::text(QStringLiteral("InvCashier"), QStringLiteral("Cashier"), 1.4),
        ReportColumn::text(QStringLiteral("InvTill"), QStringLiteral("Till Point"), 0.9),
    };
}

// The item turnover columns: description, Qty Sold, Turnover, Cost, Avg Each, Profit, Food Cost%.
QList<ReportColumn> turnoverColumns()
{
    // Profit and Food Cost% are worked out per row from the Turnover and Cost columns. For a row
    // with Turnover 200 and Cost 70, Profit is 130 and Food Cost% is 35.00. A Turnover of 0 gives
    // a Food Cost% of 0.
    return {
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
}

ReportTotal foodCostTotal()
{
    // The total is worked out from the summed Cost and Turnover, not by adding up the rows'
    // percentages. Rows of 70/200 (35%) and 50/100 (50%) total 120/300, which is 40.00 and not 85.
    return ReportTotal::of(QStringLiteral("FoodCost"), kAmount, [](const ReportSums& s) {
        return ratioPercent(s.sum(QStringLiteral("Cost")), s.sum(QStringLiteral("Turnover")));
    });
}

QString itemTurnoverSql(const ReportSelection& sel)
{
    // The sums are rounded to their columns' decimals: SQLite adds the
    // amounts as floating point, and a quantity sold by weight printed as
    // 4.337999999 where the server's exact sum gives 4.338. The average
    // divides by the summed quantity; a sum of zero gives 0, not a division
    // error.
    QString sql = QStringLiteral(
        "select D.InvDetPLU, D.InvDetDesc, round(sum(D.InvDetQty), 3) as NoSold, round(sum(D.InvDetTotal), "
        "2) as "
        "Turnover, round(sum(D.InvDetCost*D.InvDetQty), 5) as Cost, "
        "coalesce(sum(D.InvDetTotal) * 1.0 / nullif(round(sum(D.InvDetQty), 3), 0), 0) as AvgSell "
        "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo join Stock S on D.InvDetPLU = S.StkCode "
        "where H.InvDate >= :from and H.InvDate <= :to and H.InvTime >= :timeFrom and H.InvTime <= :timeTo");
    // Each optional condition here must match a parameter that itemTurnoverList inserts under the
    // same "All" test (:item, :dept, :till), otherwise the statement and its bindings disagree.
    if (sel.FilterItem != kAll)
        sql += QStringLiteral(" and D.InvDetDesc = :item");
    if (sel.FilterDepartment != kAll)
        sql += QStringLiteral(" and S.StkDept = :dept");
    if (sel.FilterTill != kAll)
        sql += QStringLiteral(" and H.InvTill = :till");
    // Only lines with a positive total are summed, so lines of zero or negative total never reach
    // the list.
    sql += QStringLiteral(" and (D.InvDetTotal > 0) group by D.InvDetPLU, D.InvDetDesc "
                          "order by D.InvDetPLU, D.InvDetDesc");
    return sql;
}
// What the royalty declaration prints: the period's turnover, the royalty
// percentage and the company's address lines.
struct Declaration {
    double turnover = 0;
    double percent = 0;
    // Three empty lines from the start, so indexes 0 to 2 can always be read, even when System has
    // no row.
    QStringList lines = QStringList(3);
};

Declaration readDeclaration(Database& db, const Params& period)
{
    Declaration d;
    // Both :from and :to come from the period parameters that periodReport bound.
    d.turnover = Values::toDouble(db.scalar(
        QStringLiteral("select sum(InvTotal) from InvHead where InvDate >= :from and InvDate <= :to"),
        period));
    Database::Rows company =
        db.select(QStringLiteral("select Royalty, CompLine1, CompLine2, CompLine3 from System"));
    // Only the first System row is read. With no row, the percentage stays 0 and the address lines
    // stay blank.
    if (company.next()) {
        d.percent = Values::toDouble(company.value(0));
        for (int i = 0; i < 3; ++i)
            d.lines[i] = Values::toString(company.value(i + 1));
    }
    return d;
}
// On SQLite, a period of many invoices is walked along the invoice-number
// index between its first and last numbers (the dates still decide which
// count): the rows come in invoice order as they are read, and the first
// page does not wait for the period to be sorted. Binds :firstInvNo and
// :lastInvNo and returns true when the period is that long; a short period
// finds its few invoices through the date index and sorts them.
bool walkInvoiceNumbers(const ReportRequest& request, Params& params)
{
    // Without a database, and on any engine other than SQLite, the date index is always used.
    if (!request.db || request.db->engine() != Engine::Sqlite)
        return false;
    // Only :from and :to are passed, since the counting statement uses no other parameter.
    const std::unique_ptr<ResultTable> range = request.db->fetchAll(
        QStringLiteral("select count(*), min(InvNo), max(InvNo) from InvHead where InvDate >= :from and "
                       "InvDate <= :to"),
        {{QStringLiteral("from"), params.value(QStringLiteral("from"))},
         {QStringLiteral("to"), params.value(QStringLiteral("to"))}});
    // The threshold is the invoiceOrderFrom() setting, 20000 by default. A period of 25000
    // invoices is walked by invoice number; one of 500 goes through the date index.
    if (range->value(0, 0).toLongLong() < SalesReports::invoiceOrderFrom())
        return false;
    // Written into the caller's map, so a def passing def.params has the two extra bindings its
    // statement needs.
    params.insert(QStringLiteral("firstInvNo"), range->value(0, 1));
    params.insert(QStringLiteral("lastInvNo"), range->value(0, 2));
    return true;
}

// The period's invoices, the lines in invoice order (see walkInvoiceNumbers).
QString invoicesOfPeriod(const ReportRequest& request, Params& params)
{
    // Returns the rest of the statement after "where", including the order by. Both forms sort by
    // invoice number first, so the lines of one invoice are always next to each other.
    if (!walkInvoiceNumbers(request, params))
        return QStringLiteral(
            "H.InvDate >= :from and H.InvDate <= :to order by D.InvDetInvNo, D.InvDetDesc, D.InvDetID");
    // "+" keeps the date off its index, so that the invoice numbers' index is walked.
    return QStringLiteral("H.InvNo >= :firstInvNo and H.InvNo <= :lastInvNo and +H.InvDate >= :from and "
                          "+H.InvDate <= :to order by H.InvNo, D.InvDetDesc, D.InvDetID");
}

// Over a period with summed months, the item turnover list takes their sums
// instead of their lines (see TurnoverPlan). Months closed since the last
// time are summed first; a database without the summary keeps the statement
// over the lines.
void readSummedMonths(Database& db, const ReportSelection& sel, ReportDef& def)
{
    TurnoverSummary summary(db);
    // A database without the summary keeps the line statement unchanged.
    if (!summary.present())
        return;
    try {
        summary.refresh();
    } catch (const DbError&) {
        // Another workstation holds the month, or the login may only read: the
        // months summed so far still serve, the others are read line by line.
    }
    // The plan takes the time texts already bound in def.params, so it sees the same values that
    // the line statement would have used.
    const TurnoverPlan plan = TurnoverPlan::make(
        sel.FilterFrom, sel.FilterTo, def.params.value(QStringLiteral("timeFrom")).toString(),
        def.params.value(QStringLiteral("timeTo")).toString(), summary.months());
    // When no month of the period can be taken from the summary, the line statement stays.
    if (plan.summed.empty())
        return;
    // Each filter is passed only when it is not "All", the same rule itemTurnoverSql applies.
    TurnoverFilters filters;
    if (sel.FilterItem != kAll)
        filters.item = sel.FilterItem;
    if (sel.FilterDepartment != kAll)
        filters.department = sel.FilterDepartment;
    if (sel.FilterTill != kAll)
        filters.till = sel.FilterTill;
    // The plan's statement is built from params without :from and :to. The def then takes the map
    // that turnoverPlanSql leaves, so the time, item, department and till bindings carry over.
    Params params = def.params;
    params.remove(QStringLiteral("from"));
    params.remove(QStringLiteral("to"));
    def.sql = turnoverPlanSql(plan, filters, params);
    def.params = params;
}
} // namespace

// Returns a reference to a function-local static, so the threshold can be changed by assigning
// through the returned reference.
int& SalesReports::invoiceOrderFrom()
{
    static int invoices = 20000;
    return invoices;
}

// Reads the filter dialog's fields (FilterFrom, FilterTo, the time window and the three filters),
// not the date-range dialog's period.
ReportDef SalesReports::itemTurnoverList(const ReportRequest& request)
{
    const ReportSelection& sel = request.sel;
    ReportDef def;
    def.name = QStringLiteral("TfrmItmTurnList");
    def.title = QStringLiteral("Item Turnover");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Item Turnover List from ") + ReportText::shortDate(sel.FilterFrom) +
                    QStringLiteral(" to ") + ReportText::shortDate(sel.FilterTo);
    // The same time texts appear in the header labels and in the bindings, so the printed window
    // always matches the one queried.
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
    // Without a database, the line statement from itemTurnoverSql is used as it stands.
    if (request.db)
        readSummedMonths(*request.db, sel, def);
    def.columns = turnoverColumns();
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    def.totals = {ReportTotal::sum(QStringLiteral("NoSold"), kCount),
                  ReportTotal::sum(QStringLiteral("Turnover")), ReportTotal::sum(QStringLiteral("Cost")),
                  ReportTotal::sum(QStringLiteral("Profit")), foodCostTotal()};
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

ReportDef SalesReports::invoiceSummary(const ReportRequest& request)
{
    ReportDef def =
        periodReport("TfrmInvSummary", "Invoice Summary", QStringLiteral("Invoice Summary from "), request);
    // Which statement is used depends on the invoice count: a long period is walked by invoice
    // number, with "+" keeping the dates off their index; a short one finds its invoices by date.
    def.sql =
        walkInvoiceNumbers(request, def.params)
            ? QStringLiteral("select * from InvHead where InvNo >= :firstInvNo and InvNo <= :lastInvNo and "
                             "(+InvDate >= :from) and (+InvDate <= :to) order by InvNo")
            : QStringLiteral(
                  "select * from InvHead where (InvDate >= :from) and (InvDate <= :to) order by InvNo");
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
    return def;
}

// TfrmDiscSummary
ReportDef SalesReports::discountSummary(const ReportRequest& request)
{
    // Mode "V" prints the void list; any other mode prints the discount list. :mode is bound to
    // the mode exactly as given.
    const bool voids = request.mode == u"V";
    ReportDef def = periodReport("TfrmDiscSummary", "Discount Summary",
                                 voids ? QStringLiteral("Line Item Void List for period ")
                                       : QStringLiteral("Line Item Discount List for period "),
                                 request);
    def.sql = QStringLiteral(
        "select D.*, H.InvDate, H.InvTime, H.InvCashier, H.InvTill, H.InvVatPerc from InvDetails D "
        "join InvHead H on H.InvNo = D.InvDetInvNo where (D.InvDetTrnType = :mode) and (H.InvDate >= :from) "
        "and (H.InvDate <= :to) order by D.InvDetInvNo, D.InvDetID");
    def.params.insert(QStringLiteral("mode"), request.mode);
    def.columns = salesLineColumns();
    def.columns << ReportColumn::number(QStringLiteral("InvVatPerc"), QStringLiteral(" VAT%"), 0.7,
                                        QStringLiteral("##0.00"))
                << ReportColumn::number(QStringLiteral("InvDetVatAmt"), QStringLiteral("VAT Amount"), 1.1,
                                        kAmount)
                << ReportColumn::number(QStringLiteral("InvDetTotal"),
                                        voids ? QStringLiteral("Void") : QStringLiteral("Discount"), 1.2,
                                        kAmount);
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("InvDetVatAmt")),
                  ReportTotal::sum(QStringLiteral("InvDetTotal"))};
    return def;
}

// TfrmPOverideSummary
ReportDef SalesReports::priceOverrides(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmPOverideSummary", "Price Override",
                                 QStringLiteral("Line Item Price Override List for period "), request);
    // Only lines sold at a price different from their original price are listed.
    def.sql = QStringLiteral(
        "select D.*, H.InvDate, H.InvTime, H.InvCashier, H.InvTill, H.InvDetailKey, H.InvVatPerc "
        "from InvDetails D join InvHead H on H.InvNo = D.InvDetInvNo "
        "where (D.InvDetPrice <> D.InvDetOrigPrice) and (H.InvDate >= :from) and (H.InvDate <= :to) order by "
        "D.InvDetInvNo, D.InvDetID");
    def.columns = salesLineColumns();
    // Difference is the override price minus the original, so an original of 10 sold at 8 shows
    // -2.00.
    def.columns << ReportColumn::number(QStringLiteral("InvDetOrigPrice"), QStringLiteral("Orig Price"), 1.1,
                                        kAmount)
                << ReportColumn::number(QStringLiteral("InvDetPrice"), QStringLiteral("O/Ride Price"), 1.1,
                                        kAmount)
                << ReportColumn::calculated(QStringLiteral("Difference"), QStringLiteral("Difference"), 1.1,
                                            kAmount, [](const ReportRow& r) {
                                                return r.number(QStringLiteral("InvDetPrice")) -
                                                       r.number(QStringLiteral("InvDetOrigPrice"));
                                            });
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("InvDetOrigPrice")),
                  ReportTotal::sum(QStringLiteral("InvDetPrice")),
                  ReportTotal::sum(QStringLiteral("Difference"))};
    return def;
}

QString SalesReports::orderTypeName(const QString& invStat)
{
    static const QStringList names = {QStringLiteral("Pick Up"), QStringLiteral("Delivery"),
                                      QStringLiteral("Table"), QStringLiteral("Counter Sale"),
                                      QStringLiteral("Sit In")};
    // An empty order type counts as the last name, "Sit In".
    if (invStat.isEmpty())
        return names.last();
    bool digit = false;
    const int type = invStat.toInt(&digit);
    // Only a single digit from 0 to 4 is mapped to a name: "2" gives "Table". "12", "7" or a
    // letter is returned as it is.
    return digit && invStat.size() == 1 && type >= 0 && type < names.size() ? names.at(type) : invStat;
}

// TfrmOrderTypeRep
ReportDef SalesReports::orderTypes(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmOrderTypeRep", "Dept Sales VAT",
                                 QStringLiteral("Order Type Summary for period "), request);
    // Every invoice is counted, and "Sit In" is one line: an invoice with an
    // empty order type, or none at all, is a sit-in ("4") like the tills' own.
    def.sql = QStringLiteral(
        "select coalesce(nullif(InvStat, ''), '4') as InvStat, count(*) as sCount, sum(InvTotal) as ITotal "
        "from InvHead where InvDate >= :from and InvDate <= :to "
        "group by coalesce(nullif(InvStat, ''), '4') order by coalesce(nullif(InvStat, ''), '4')");
    // Made as a calculated column so it can map the code to a name, then switched to a
    // left-aligned text column so the name prints as text.
    ReportColumn name = ReportColumn::calculated(
        QStringLiteral("OrderType"), QStringLiteral("Order Type"), 2, {},
        [](const ReportRow& r) { return orderTypeName(r.text(QStringLiteral("InvStat"))); });
    name.kind = ReportColumn::Kind::Text;
    name.align = Qt::AlignLeft;
    def.columns = {
        name,
        ReportColumn::number(QStringLiteral("sCount"), QStringLiteral("No of Invoices"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("ITotal"), QStringLiteral("Turnover"), 1.4, kAmount),
        ReportColumn::calculated(
            QStringLiteral("AvgInvoice"), QStringLiteral("Avg per Invoice"), 1.4, kAmount,
            [](const ReportRow& r) {
                // The average per invoice for a row: a turnover of 500 over 4 invoices gives
                // 125.00. A count of 0 gives 0.
                return ratio(r.number(QStringLiteral("ITotal")), r.number(QStringLiteral("sCount")));
            }),
    };
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("sCount")), ReportTotal::sum(QStringLiteral("ITotal")),
                  ReportTotal::of(QStringLiteral("AvgInvoice"), kAmount, [](const ReportSums& s) {
                      // The total average comes from the summed turnover and count, not from the
                      // rows' averages.
                      return ratio(s.sum(QStringLiteral("ITotal")), s.sum(QStringLiteral("sCount")));
                  })};
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

// TfrmTopItemsRep
ReportDef SalesReports::topItems(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmTopItemsRep", "Dept Sales VAT",
                                 QStringLiteral("Top 30 Sales Items for period "), request);
    // The open-price PLUs and a blank PLU (any number of blanks) are never ranked.
    def.sql = QStringLiteral(
        "select D.InvDetPLU, D.InvDetDesc, sum(D.InvDetQty) as TQty, sum(D.InvDetPrice*D.InvDetQty) as "
        "TPrice "
        "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo "
        "where H.InvDate >= :from and H.InvDate <= :to and D.InvDetPLU not in (:open1, :open2, :open3) "
        "and trim(D.InvDetPLU) <> '' group by D.InvDetPLU, D.InvDetDesc "
        "order by TQty desc, D.InvDetPLU, D.InvDetDesc limit 30");
    // Bound as parameters so the statement's not in list can be changed without rewriting the SQL.
    def.params.insert(QStringLiteral("open1"), QStringLiteral("9999999999"));
    def.params.insert(QStringLiteral("open2"), QStringLiteral("9999999998"));
    def.params.insert(QStringLiteral("open3"), QStringLiteral("9999999997"));
    // Rows arrive ranked by quantity sold, with ties ordered by PLU and description. The limit
    // keeps the top 30.
    def.columns = {
        ReportColumn::text(QStringLiteral("InvDetPLU"), QStringLiteral("PLU Code"), 1.2),
        ReportColumn::text(QStringLiteral("InvDetDesc"), QStringLiteral("Item Description"), 3),
        ReportColumn::number(QStringLiteral("TQty"), QStringLiteral("Number Sold"), 1),
        ReportColumn::number(QStringLiteral("TPrice"), QStringLiteral("Turnover"), 1.3, kAmount),
        ReportColumn::calculated(QStringLiteral("AvgPrice"), QStringLiteral("Avg Unit Price"), 1.3, kAmount,
                                 [](const ReportRow& r) {
                                     // Avg Unit Price divides the summed price by the summed
                                     // quantity: 300 over 12 gives 25.00.
                                     return ratio(r.number(QStringLiteral("TPrice")),
                                                  r.number(QStringLiteral("TQty")));
                                 }),
    };
    // No totals block is printed under the ranked rows.
    def.summary = false;
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

// TfrmDormantRep
ReportDef SalesReports::dormantItems(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmDormantRep", "Dormant Items",
                                 QStringLiteral("Dormant Item List for period "), request);
    // Lists every stock item that has no sales line on any invoice dated in the period.
    def.sql = QStringLiteral("select p.StkCode, p.StkDesc from Stock p where not exists (select 1 from "
                             "InvDetails v join InvHead h on v.InvDetInvNo = h.InvNo where p.StkCode = "
                             "v.InvDetPLU and h.InvDate >= :from and h.InvDate <= :to) order by p.StkCode");
    def.columns = {ReportColumn::text(QStringLiteral("StkCode"), QStringLiteral("PLU Code"), 1.2),
                   ReportColumn::text(QStringLiteral("StkDesc"), QStringLiteral("Item Description"), 4)};
    def.summary = false;
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

// TfrmRoyalty
ReportDef SalesReports::royalty(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmRoyalty", "Royalty Declaration",
                                 QStringLiteral("Royalty Declaration for period "), request);
    // The figures are read while the definition is built, so a request with no database cannot
    // produce this report.
    if (!request.db)
        throw std::logic_error("the royalty declaration reads the turnover from the database it is given");
    // Read once and closed before anything prints: the report is the declaration block alone.
    const Declaration d = readDeclaration(*request.db, def.params);
    // No statement is run: the definition carries its own row set, and the printed content comes
    // only from summaryBlock.
    def.sql.clear();
    def.params.clear();
    def.rows = std::make_shared<ReportRows>(ReportRows{{QStringLiteral("Declaration")}, {}});
    def.columns = {
        ReportColumn::text(QStringLiteral("Declaration"), QString(), 3).named(QStringLiteral("Item")),
        ReportColumn::text(QStringLiteral("Amount"), QString(), 2).named(QStringLiteral("Value"))};
    def.columnHeadings = false;
    def.summary = false;
    const QString business = request.businessName;
    // Captures the figures and the business name by value, so the block still works after the
    // request and the database are gone.
    def.summaryBlock = [=](const ReportSums&) {
        return QList<QPair<QString, QString>>{
            {QStringLiteral("ROYALTY DECLARATION"), QString()},
            {QStringLiteral("Franchise Name"), business},
            {QString(), d.lines[0]},
            {QString(), d.lines[1]},
            {QString(), d.lines[2]},
            {QStringLiteral("    Total Turnover for period"), formatNumber(kAmount, d.turnover)},
            {QStringLiteral("    Royalty Percentage"), formatNumber(kAmount, d.percent)},
            {QStringLiteral("    Royalty Payable"), formatNumber(kAmount, d.percent / 100.0 * d.turnover)}};
    };
    return def;
}

// TfrmItmTurnInv
ReportDef SalesReports::itemTurnoverByInvoice(const ReportRequest& request)
{
    // Lists every line of the period, grouped by invoice number. The order from invoicesOfPeriod
    // keeps each invoice's lines together, which the grouping needs.
    ReportDef def = periodReport("TfrmItmTurnInv", "Item Turnover",
                                 QStringLiteral("Invoice Turnover Detail by Invoice from "), request);
    // Every line, whatever its total; a line of no quantity averages 0, not a division error.
    def.sql =
        QStringLiteral("select D.InvDetInvNo, D.InvDetPLU, D.InvDetDesc, S.StkLevel, D.InvDetQty as NoSold, "
                       "D.InvDetTotal as Turnover, (D.InvDetCost*D.InvDetQty) as Cost, "
                       "coalesce(D.InvDetTotal * 1.0 / nullif(D.InvDetQty, 0), 0) as AvgSell "
                       "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo join Stock S on "
                       "D.InvDetPLU = S.StkCode "
                       "where ") +
        invoicesOfPeriod(request, def.params);
    def.columns = turnoverColumns();
    // Sub-totals and the grand total cover quantity, turnover and profit only; cost and food cost
    // are not totalled in this report.
    const QList<ReportTotal> sums = {ReportTotal::sum(QStringLiteral("NoSold"), kCount),
                                     ReportTotal::sum(QStringLiteral("Turnover")),
                                     ReportTotal::sum(QStringLiteral("Profit"))};
    def.group = ReportGroup{QStringLiteral("InvDetInvNo"),
                            [](const ReportRow& r) {
                                return QStringLiteral("Invoice: ") + r.text(QStringLiteral("InvDetInvNo"));
                            },
                            QStringLiteral("SUB-TOTAL"), sums};
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    def.totals = sums;
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

// TfrmItmTurnDept
ReportDef SalesReports::itemTurnoverByDepartment(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmItmTurnDept", "Item Turnover",
                                 QStringLiteral("Invoice Turnover Summary by Department from "), request);
    // Sums rounded to their columns' decimals, as the item turnover list's (itemTurnoverSql).
    def.sql = QStringLiteral(
        "select S.StkDept, D.InvDetPLU, D.InvDetDesc, S.StkLevel, round(sum(D.InvDetQty), 3) as NoSold, "
        "round(sum(D.InvDetTotal), 2) as Turnover, round(sum(D.InvDetCost*D.InvDetQty), 5) as Cost, "
        "coalesce(sum(D.InvDetTotal) * 1.0 / nullif(round(sum(D.InvDetQty), 3), 0), 0) as AvgSell "
        "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo join Stock S on D.InvDetPLU = S.StkCode "
        "where H.InvDate >= :from and H.InvDate <= :to and (D.InvDetTotal > 0) "
        "group by S.StkDept, D.InvDetPLU, D.InvDetDesc, S.StkLevel order by S.StkDept, D.InvDetPLU, "
        "D.InvDetDesc");
    def.columns = turnoverColumns();
    QList<ReportTotal> sums = {
        ReportTotal::sum(QStringLiteral("NoSold"), kCount), ReportTotal::sum(QStringLiteral("Turnover")),
        ReportTotal::sum(QStringLiteral("Cost")), ReportTotal::sum(QStringLiteral("Profit"))};
    def.group = ReportGroup{
        QStringLiteral("StkDept"),
        [](const ReportRow& r) { return QStringLiteral("Department: ") + r.text(QStringLiteral("StkDept")); },
        QStringLiteral("SUB-TOTAL"), sums};
    def.summaryCaption = QStringLiteral("TOTAL FOR PERIOD");
    // Appends the food cost total to sums itself. The group copied sums earlier, so the sub-totals
    // keep four totals and only the grand total has five.
    def.totals = sums << foodCostTotal();
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

// TfrmWtrSummary
ReportDef SalesReports::waiterSummary(const ReportRequest& request)
{
    // Like the item turnover list, this report reads the filter dialog's period and its waiter,
    // not the date-range dialog.
    const ReportSelection& sel = request.sel;
    ReportDef def;
    def.name = QStringLiteral("TfrmWtrSummary");
    def.title = QStringLiteral("Invoice Summary");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("Waiter Turnover Summary from ") + ReportText::shortDate(sel.FilterFrom) +
                    QStringLiteral(" to ") + ReportText::shortDate(sel.FilterTo);
    def.params = {{QStringLiteral("from"), sel.FilterFrom}, {QStringLiteral("to"), sel.FilterTo}};
    QString where = QStringLiteral("(InvDate >= :from) and (InvDate <= :to)");
    // The waiter condition and its :waiter binding are added together, and only when a single
    // waiter is chosen.
    if (sel.FilterWaiter != kAll) {
        where += QStringLiteral(" and (InvCashier = :waiter)");
        def.params.insert(QStringLiteral("waiter"), sel.FilterWaiter);
    }
    def.sql = QStringLiteral("select InvCashier, InvDate, sum(InvNumItems) as TNum, sum(InvTotal) as TTot "
                             "from InvHead where ") +
              where + QStringLiteral(" group by InvCashier, InvDate order by InvCashier, InvDate");
    def.columns = {
        ReportColumn::date(QStringLiteral("InvDate"), QStringLiteral("Date"), 2),
        ReportColumn::number(QStringLiteral("TNum"), QStringLiteral("#Items"), 1, QStringLiteral("###0")),
        ReportColumn::number(QStringLiteral("TTot"), QStringLiteral("Turnover"), 1.4, kAmount),
    };
    const QList<ReportTotal> sums = {ReportTotal::sum(QStringLiteral("TNum"), kCount),
                                     ReportTotal::sum(QStringLiteral("TTot"))};
    // The group has no heading function, only the "Waiter Total" caption over the waiter's summed
    // items and turnover.
    def.group = ReportGroup{QStringLiteral("InvCashier"), {}, QStringLiteral("Waiter Total"), sums};
    def.summaryCaption = QStringLiteral("TOTAL");
    def.totals = sums;
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}

// TfrmSlaveSales
ReportDef SalesReports::comboSales(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmSlaveSales", "Purchases Summary",
                                 QStringLiteral("Combo/Grouped/Linked Items Sales for period "), request);
    // The recipe quantity is the master's own link to the item (another master may use
    // the same item in another quantity); each sale uses it once per unit sold.
    def.sql = QStringLiteral(
        "select D.InvDetPLU, S.StkSlvCode, sum(D.InvDetQty) as IQty, sum(D.InvDetQty*S.StkSlvQty) as SQty, "
        "(select X.StkSlvQty from StockSlave X where X.StkSlvMaster = D.InvDetPLU and X.StkSlvCode = "
        "S.StkSlvCode "
        "order by X.StkSlvId limit 1) as RecipeQty, "
        "(select min(M.StkDesc) from Stock M where M.StkCode = D.InvDetPLU) as MasterDesc, "
        "(select min(L.StkDesc) from Stock L where L.StkCode = S.StkSlvCode) as SlaveDesc "
        "from InvDetails D join StockSlave S on D.InvDetPLU = S.StkSlvMaster join InvHead H on D.InvDetInvNo "
        "= "
        "H.InvNo where (H.InvDate >= :from) and (H.InvDate <= :to) group by D.InvDetPLU, S.StkSlvCode "
        "order by D.InvDetPLU, S.StkSlvCode");
    // Qty Sold sums the master's quantity sold. Total Used sums that quantity times the link
    // quantity: 3 sold at 2 per unit gives 6.
    def.columns = {
        ReportColumn::text(QStringLiteral("SlaveDesc"), QStringLiteral("Description"), 3),
        ReportColumn::number(QStringLiteral("IQty"), QStringLiteral("Qty Sold"), 1),
        ReportColumn::number(QStringLiteral("RecipeQty"), QStringLiteral("Recipe Qty"), 1),
        ReportColumn::number(QStringLiteral("SQty"), QStringLiteral("Total Used"), 1.3, kAmount),
    };
    // Each master item's linked items form one group, headed by the master's description.
    def.group = ReportGroup{QStringLiteral("InvDetPLU"),
                            [](const ReportRow& r) { return r.text(QStringLiteral("MasterDesc")); },
                            {},
                            {},
                            true};
    // No totals block: a total would add up quantities of unrelated items.
    def.summary = false;
    return def;
}
