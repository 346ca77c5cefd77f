/*
 * Builds the definitions of the debtor reports: a list of every debtor, and one account's payments
 * or invoices over a period. The two period reports start from the frame accountReport builds,
 * which binds the account and the period as :acc, :from and :next, captions the totals and stripes
 * the rows. Each then adds its own statement, a single heading group keyed on the account, its
 * columns and the amounts it sums.
 */
#include "reports/DebtorReports.h"

#include "data/Values.h"
#include "reports/Format.h"

#include <memory>

namespace {
// The amount mask shared by every money column of the three reports.
const QString kAmount = QStringLiteral("###,###,#0.00");
const QColor kZebra(0xEA, 0xEA, 0xEA);

// The period as the title lines print it, each end in the short date form with " to " between
// them.
QString period(const ReportRequest& r)
{
    return ReportText::shortDate(r.sel.RangeFrom) + QStringLiteral(" to ") +
           ReportText::shortDate(r.sel.RangeTo);
}

// The account and the period, up to the start of the day after its last day.
Params accountPeriod(const ReportRequest& r)
{
    // With RangeFrom 1 March and RangeTo 31 March, next is bound as 1 April, so "< :next" still
    // keeps an entry of 31 March that carries a time of day.
    return {{QStringLiteral("acc"), r.account},
            {QStringLiteral("from"), r.sel.RangeFrom},
            {QStringLiteral("next"), r.sel.RangeTo.addDays(1)}};
}

// The one heading of a report of one account: the name the rows carry.
ReportGroup nameHeading(const char* accountField, const char* nameField)
{
    // The field the group is keyed on is the account, while the heading text comes from the row's
    // name field.
    ReportGroup g;
    g.field = QString::fromLatin1(accountField);
    // The name field is converted once and captured by value, so the lambda stays valid after
    // nameField's storage goes.
    g.header = [name = QString::fromLatin1(nameField)](const ReportRow& r) { return r.text(name); };
    return g;
}

// Callers still set the statement, group, columns and totals; the bound names here must match the
// :acc, :from and :next placeholders their statements use.
ReportDef accountReport(const ReportRequest& r, const char* form, const QString& titleLine)
{
    ReportDef def;
    def.name = QString::fromLatin1(form);
    def.title = QStringLiteral("Purchases Summary");
    def.businessName = r.businessName;
    def.titleLine = titleLine;
    def.params = accountPeriod(r);
    def.summaryCaption = QStringLiteral("Totals");
    def.zebra = kZebra;
    return def;
}
} // namespace

ReportDef DebtorReports::debtorList(const ReportRequest& request)
{
    ReportDef def;
    def.name = QStringLiteral("TfrmDebtorList");
    def.title = QStringLiteral("Item Turnover");
    def.businessName = request.businessName;
    def.titleLine = QStringLiteral("List of Debtors");
    def.orientation = QPageLayout::Landscape;
    def.sql = QStringLiteral("select * from Debtors");
    // "Block" for a non-zero number; empty or anything else warns.
    ReportColumn mode = ReportColumn::text(QStringLiteral("CreditMode"), QStringLiteral("Credit Mode"), 0.9);
    // A DbtLimMode of " 1 " is trimmed and reads as Block; "0", "0.00" and "abc" all give Warn.
    mode.calc = [](const ReportRow& r) {
        bool ok = false;
        const double n = r.text(QStringLiteral("DbtLimMode")).trimmed().toDouble(&ok);
        return QVariant(ok && n != 0 ? QStringLiteral("Block") : QStringLiteral("Warn"));
    };
    def.columns = {
        ReportColumn::text(QStringLiteral("DbtAcc"), QStringLiteral("Account No"), 1.1),
        ReportColumn::text(QStringLiteral("DbtCompany"), QStringLiteral("Name"), 2.4),
        ReportColumn::text(QStringLiteral("DbtTel"), QStringLiteral("Telephone"), 1.1),
        ReportColumn::number(QStringLiteral("DbtCrLim"), QStringLiteral("Credit Limit"), 1.1, kAmount),
        ReportColumn::number(QStringLiteral("DbtDisc"), QStringLiteral("Discount"), 0.8, kAmount),
        mode,
        ReportColumn::number(QStringLiteral("DbtBalance"), QStringLiteral("Account Balance"), 1.2, kAmount),
        ReportColumn::calculated(
            QStringLiteral("CreditAvailable"), QStringLiteral("Credit Available"), 1.2, kAmount,
            [](const ReportRow& r) {
                // Limit less balance, so an account over its limit shows a negative figure: a
                // limit of 500.00 and a balance of 650.00 give -150.00.
                return r.number(QStringLiteral("DbtCrLim")) - r.number(QStringLiteral("DbtBalance"));
            }),
    };
    // A list of accounts has no totals row.
    def.summary = false;
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}

ReportDef DebtorReports::debtorPayments(const ReportRequest& request)
{
    ReportDef def = accountReport(request, "TfrmDebtorPayment",
                                  QStringLiteral("Debtor Payments for period ") + period(request));
    // Payments are listed by invoice number, not by date.
    def.sql =
        QStringLiteral("select * from DbtHistory where (DbtHistAccNo = :acc) and (DbtHistDate >= :from) and "
                       "(DbtHistDate < :next) order by DbtHistInvNo");
    def.group = nameHeading("DbtHistAccNo", "DbtHistName");
    def.columns = {
        ReportColumn::text(QStringLiteral("DbtHistInvNo"), QStringLiteral("Invoice No"), 1.2),
        ReportColumn::date(QStringLiteral("DbtHistDate"), QStringLiteral("Date"), 1.2),
        ReportColumn::number(QStringLiteral("DbtHistAmount"), QStringLiteral("Total (incl)"), 1.3, kAmount),
        ReportColumn::number(QStringLiteral("DbtReceipt"), QStringLiteral("Receipt No"), 1.1,
                             QStringLiteral("########0")),
    };
    // Only the amounts are summed; the receipt numbers use a number mask but are not totalled.
    def.totals = {ReportTotal::sum(QStringLiteral("DbtHistAmount"))};
    return def;
}

ReportDef DebtorReports::debtorInvoices(const ReportRequest& request)
{
    ReportDef def =
        accountReport(request, "TfrmDebtorSummary", QStringLiteral("Invoices for period ") + period(request));
    // The subquery takes one company name, from the lowest DbtID, so duplicate debtor rows of an
    // account cannot repeat an invoice.
    def.sql =
        QStringLiteral("select H.*, (select D.DbtCompany from Debtors D where D.DbtAcc = H.InvDebtor "
                       "order by D.DbtID limit 1) as DbtCompany from InvHead H where (H.InvDebtor = :acc) "
                       "and (H.InvDate >= :from) and (H.InvDate < :next) order by H.InvNo");
    def.group = nameHeading("InvDebtor", "DbtCompany");
    def.columns = {
        ReportColumn::text(QStringLiteral("InvNo"), QStringLiteral("Invoice No"), 1),
        ReportColumn::date(QStringLiteral("InvDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::number(QStringLiteral("InvVatPerc"), QStringLiteral(" VAT%"), 0.7,
                             QStringLiteral("##0.00")),
        ReportColumn::number(QStringLiteral("InvVATAmt"), QStringLiteral("VAT Amount"), 1.1, kAmount),
        ReportColumn::number(QStringLiteral("InvTotal"), QStringLiteral("Total (incl)"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("InvPaid"), QStringLiteral("Paid To Date"), 1.2, kAmount),
        ReportColumn::calculated(QStringLiteral("Balance"), QStringLiteral("Balance"), 1.2, kAmount,
                                 [](const ReportRow& r) {
                                     // An invoice of 1150.00 with 400.00 paid shows a balance of
                                     // 750.00.
                                     return r.number(QStringLiteral("InvTotal")) -
                                            r.number(QStringLiteral("InvPaid"));
                                 }),
    };
    // Balance is summed by its calculated column's key, like the stored fields.
    def.totals = {ReportTotal::sum(QStringLiteral("InvVATAmt")), ReportTotal::sum(QStringLiteral("InvTotal")),
                  ReportTotal::sum(QStringLiteral("Balance"))};
    return def;
}
