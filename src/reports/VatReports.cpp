#include "reports/VatReports.h"

#include "reports/Format.h"

#include "data/Database.h"
#include "data/Values.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {
// The VAT totals print with the forms' own pattern.
const QString kAmount = QStringLiteral("###,###,#0.00");
const QString kCount = QStringLiteral("###,###,##0");
const QColor kZebra(0xEE, 0xEE, 0xEE);

using Block = QList<QPair<QString, QString>>;

// A report of the period: the title line names it; the statements bind it as
// :from and :next, the start of the day after its last day, so that a stored
// date carrying the time of day still counts on that day.
ReportDef periodReport(const char* form, const char* title, const QString& prefix, const ReportRequest& r)
{
    ReportDef def;
    def.name = QString::fromLatin1(form);
    def.title = QString::fromLatin1(title);
    def.businessName = r.businessName;
    def.titleLine = prefix + ReportText::shortDate(r.sel.RangeFrom) + QStringLiteral(" to ") +
                    ReportText::shortDate(r.sel.RangeTo);
    def.params = {{QStringLiteral("from"), r.sel.RangeFrom},
                  {QStringLiteral("next"), r.sel.RangeTo.addDays(1)}};
    def.zebra = kZebra;
    return def;
}

// The period's sales or purchases as their aggregate statement sums them; an
// empty period reads as zeros.
struct PeriodTotals {
    double total = 0;
    double vat = 0;
    double items = 0;
    int documents = 0; // the invoices or GRVs of the period
};

PeriodTotals salesTotals(Database& db, const Params& period)
{
    PeriodTotals t;
    Database::Rows rows = db.select(
        QStringLiteral("select sum(InvTotal), sum(InvVATAmt), sum(InvNumItems), count(*) from InvHead "
                       "where InvDate >= :from and InvDate < :next"),
        period);
    if (rows.next()) {
        t.total = Values::toDouble(rows.value(0));
        t.vat = Values::toDouble(rows.value(1));
        t.items = Values::toDouble(rows.value(2));
        t.documents = rows.value(3).toInt();
    }
    return t;
}

PeriodTotals purchaseTotals(Database& db, const Params& period)
{
    PeriodTotals t;
    Database::Rows rows = db.select(QStringLiteral("select sum(PurTotal), sum(PurVAT), count(*) from PurHead "
                                                   "where PurDate >= :from and PurDate < :next"),
                                    period);
    if (rows.next()) {
        t.total = Values::toDouble(rows.value(0));
        t.vat = Values::toDouble(rows.value(1));
        t.documents = rows.value(2).toInt();
    }
    return t;
}

Database& database(const ReportRequest& r)
{
    if (!r.db)
        throw std::logic_error("a VAT summary reads its totals from the database it is given");
    return *r.db;
}

// A report that is one block of captions and values under the page header:
// its totals are read when it is built, so every pass prints the same block.
ReportDef blockReport(ReportDef def, const Block& block)
{
    def.sql.clear();
    def.params.clear();
    def.rows = std::make_shared<ReportRows>(ReportRows{{QStringLiteral("Caption")}, {}});
    def.columns = {ReportColumn::text(QStringLiteral("Caption"), QString(), 3).named(QStringLiteral("Item")),
                   ReportColumn::text(QStringLiteral("Amount"), QString(), 2).named(QStringLiteral("Value"))};
    def.columnHeadings = false;
    def.summary = false;
    def.summaryBlock = [block](const ReportSums&) { return block; };
    return def;
}

QString amount(double v)
{
    return formatNumber(kAmount, v);
}
} // namespace

// TfrmInvSalesVatRep
ReportDef VatReports::salesVatByInvoice(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmInvSalesVatRep", "Sales VAT",
                                 QStringLiteral("Sales VAT by Invoice for period "), request);
    def.sql =
        QStringLiteral("select InvNo, InvDate, InvVatPerc, InvTotal, InvVATAmt, InvNumItems from InvHead "
                       "where InvDate >= :from and InvDate < :next order by InvDate asc, InvNo");
    def.columns = {
        ReportColumn::date(QStringLiteral("InvDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::text(QStringLiteral("InvNo"), QStringLiteral("Invoice No"), 1),
        ReportColumn::number(QStringLiteral("InvNumItems"), QStringLiteral("#Items"), 0.8, kCount),
        ReportColumn::number(QStringLiteral("InvTotal"), QStringLiteral("Turnover"), 1.3, kAmount),
        ReportColumn::number(QStringLiteral("InvVatPerc"), QStringLiteral("VAT %"), 0.8,
                             QStringLiteral("##0.00")),
        ReportColumn::number(QStringLiteral("InvVATAmt"), QStringLiteral("VAT"), 1.2, kAmount),
    };
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("InvTotal")),
                  ReportTotal::sum(QStringLiteral("InvVATAmt"))};
    return def;
}

// TfrmSalesVatRep
ReportDef VatReports::salesVatByDepartment(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmSalesVatRep", "Dept Sales VAT",
                                 QStringLiteral("Sales VAT by Dept for period "), request);
    def.sql = QStringLiteral(
        "select S.StkDept, sum(D.InvDetTotal) as TOver, sum(D.InvDetVatAmt) as TVat from InvDetails D "
        "join Stock S on S.StkCode = D.InvDetPLU join InvHead H on H.InvNo = D.InvDetInvNo "
        "where H.InvDate >= :from and H.InvDate < :next group by S.StkDept order by S.StkDept");
    def.columns = {
        ReportColumn::text(QStringLiteral("StkDept"), QStringLiteral("Department"), 3),
        ReportColumn::number(QStringLiteral("TOver"), QStringLiteral("Turnover"), 1.4, kAmount),
        ReportColumn::number(QStringLiteral("TVat"), QStringLiteral("VAT"), 1.4, kAmount),
    };
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("TOver")), ReportTotal::sum(QStringLiteral("TVat"))};
    return def;
}

// TfrmSummSalesVatRep
ReportDef VatReports::salesVatSummary(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmSummSalesVatRep", "Sales VAT Summary",
                                 QStringLiteral("Sales VAT Summary for period "), request);
    const PeriodTotals sales = salesTotals(database(request), def.params);
    return blockReport(def, {{QStringLiteral("    Total Turnover for period"), amount(sales.total)},
                             {QStringLiteral("    Total VAT for period"), amount(sales.vat)},
                             {QStringLiteral("    Total Item Count for period"), amount(sales.items)}});
}

// TfrmSummPurVatRep
ReportDef VatReports::purchaseVatSummary(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmSummPurVatRep", "Purchase VAT Summary",
                                 QStringLiteral("Purchases VAT Summary for period "), request);
    const PeriodTotals purchases = purchaseTotals(database(request), def.params);
    // The count is the number of GRVs in the period.
    return blockReport(def,
                       {{QStringLiteral("    Total Purchases for period"), amount(purchases.total)},
                        {QStringLiteral("    Total VAT for period"), amount(purchases.vat)},
                        {QStringLiteral("    Total Invoice Count for period"), amount(purchases.documents)}});
}

VatReports::NettVat VatReports::nettVat(double salesVat, double purchaseVat)
{
    // Decided on the printed cents: sums of amounts that are equal to the cent
    // may differ in their last binary digits and must not read as a claim.
    NettVat n;
    n.amount = std::round((salesVat - purchaseVat) * 100.0) / 100.0 + 0.0;
    n.caption = n.amount >= 0 ? QStringLiteral("VAT Payable") : QStringLiteral("VAT Claimable");
    return n;
}

// TfrmVatReturn
ReportDef VatReports::vatReturn(const ReportRequest& request)
{
    ReportDef def = periodReport("TfrmVatReturn", "VAT Return",
                                 QStringLiteral("VAT Return Summary for period "), request);
    Database& db = database(request);
    const PeriodTotals sales = salesTotals(db, def.params);
    const PeriodTotals purchases = purchaseTotals(db, def.params);
    const NettVat nett = nettVat(sales.vat, purchases.vat);
    // The counts are the numbers of invoices and of GRVs in the period.
    return blockReport(
        def,
        {{QStringLiteral("SALES VAT TOTALS"), QString()},
         {QStringLiteral("    Total Turnover for period"), amount(sales.total)},
         {QStringLiteral("    Total VAT for period"), amount(sales.vat)},
         {QStringLiteral("    Total I nvoice Count for period"), formatNumber(kCount, sales.documents)},
         {QStringLiteral("PURCHASES VAT TOTALS"), QString()},
         {QStringLiteral("    Total Turnover for period"), amount(purchases.total)},
         {QStringLiteral("    Total VAT for period"), amount(purchases.vat)},
         {QStringLiteral("    Total Invoice Count for period"), formatNumber(kCount, purchases.documents)},
         {QStringLiteral("NETT VAT INDICATION"), QString()},
         {nett.caption, amount(nett.amount)}});
}
