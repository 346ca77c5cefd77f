/*
 * Builds the report definitions for purchases and creditors. Each function turns a ReportRequest
 * into a ReportDef holding the SQL, its bound parameters, the printed columns, the grouping and
 * the totals, and the report engine runs it later. The local helpers supply the shared parts: base
 * sets the form, title and business name, periodParams binds the date range, and supplierColumn
 * fetches one supplier field per purchase header. No function here touches the database; the
 * callbacks a definition carries (group headers, a calculated balance, a band hook) run later,
 * once per row or band.
 */
#include "reports/PurchaseReports.h"

#include "data/Values.h"
#include "reports/Format.h"

#include <memory>

namespace {
// Money mask shared by the price, total, VAT and payment columns, with two decimal places.
const QString kAmount = QStringLiteral("###,###,##0.00");

// Title-line text, "<from> to <to>", with both ends in ReportText::shortDate form; the end shown
// is the selected last day, not the next day the SQL binds.
QString period(const ReportSelection& sel)
{
    return ReportText::shortDate(sel.RangeFrom) + QStringLiteral(" to ") + ReportText::shortDate(sel.RangeTo);
}

// The period's rows, its last day included: the dates may carry the time of day.
Params periodParams(const ReportRequest& r)
{
    // Binds :from to the start and :next to the day after the end, for queries of the form >=
    // :from and < :next; a range ending on 31 March binds 1 April, so rows stamped at any hour of
    // 31 March are counted.
    return {{QStringLiteral("from"), r.sel.RangeFrom}, {QStringLiteral("next"), r.sel.RangeTo.addDays(1)}};
}

// Starting definition that every builder extends; form is the catalog's form name (e.g.
// TfrmInvoiceRep) and title its title property, both Latin-1 literals.
ReportDef base(const char* form, const char* title, const ReportRequest& r)
{
    ReportDef def;
    def.name = QString::fromLatin1(form);
    def.title = QString::fromLatin1(title);
    def.businessName = r.businessName;
    return def;
}

// The GRV's supplier block: its address from the supplier file, then the document's numbers.
QString grvHeader(const ReportRow& row)
{
    // One entry per caption line, joined by newlines; an empty address field still gives an empty
    // line, so the block always has seven lines.
    QStringList lines{QStringLiteral("GRV"),
                      QStringLiteral("From: ") + row.text(QStringLiteral("SuppCompany"))};
    for (const char* f : {"SuppAdd1", "SuppAdd2", "SuppAdd3", "SuppPAdd"})
        lines << row.text(QString::fromLatin1(f));
    // PurDate goes through Values::toDate, so a stored date-time prints as day/month/year only.
    lines << QStringLiteral("Acc No: %1    Date: %2    GRV No.: %3")
                 .arg(row.text(QStringLiteral("PurSupplier")),
                      Values::toDate(row.value(QStringLiteral("PurDate")))
                          .toString(QStringLiteral("dd/MM/yyyy")),
                      row.text(QStringLiteral("PurNo")));
    return lines.join(u'\n');
}

// Correlated subquery for one Supplier column of the header's PurSupplier, aliased to the column's
// own name so a ReportRow finds it under that name; min() keeps it a single value and gives null
// when no supplier matches. The outer query must alias PurHead as H.
QString supplierColumn(const char* column)
{
    return QStringLiteral("(select min(S.%1) from Supplier S where S.SuppAcc = H.PurSupplier) as %1")
        .arg(QString::fromLatin1(column));
}
} // namespace

ReportDef PurchaseReports::grvPrint(const ReportRequest& r)
{
    ReportDef def = base("TfrmInvoiceRep", "GRV", r);
    // Each document number becomes its own parameter rather than text in the SQL: three documents
    // give in (:d0, :d1, :d2).
    QStringList marks;
    for (int i = 0; i < r.documents.size(); ++i) {
        marks << QStringLiteral(":d%1").arg(i);
        def.params.insert(QStringLiteral("d%1").arg(i), r.documents.at(i));
    }
    QStringList supplier;
    for (const char* c : {"SuppCompany", "SuppAdd1", "SuppAdd2", "SuppAdd3", "SuppPAdd"})
        supplier << supplierColumn(c);
    // With no documents the list reads in (null), which matches no row, so the report is empty and
    // the statement still parses. Ordering by PurNo keeps each GRV's lines together for the PurNo
    // group.
    def.sql = QStringLiteral("select H.PurNo, H.PurDate, H.PurSupplier, ") +
              supplier.join(QStringLiteral(", ")) +
              QStringLiteral(", D.PurDetStkCode, D.PurDetStkDesc, D.PurDetQty, D.PurDetPrice, D.PurDetTotal "
                             "from PurHead H join PurDets D on D.PurDetInvNo = H.PurNo where H.PurNo in (") +
              (marks.isEmpty() ? QStringLiteral("null") : marks.join(QStringLiteral(", "))) +
              QStringLiteral(") order by H.PurNo, D.PurDetID");
    def.columns = {
        ReportColumn::text(QStringLiteral("PurDetStkCode"), QStringLiteral("Code"), 1.2),
        ReportColumn::text(QStringLiteral("PurDetStkDesc"), QStringLiteral("Description"), 3),
        ReportColumn::number(QStringLiteral("PurDetQty"), QStringLiteral("Qty"), 1,
                             QStringLiteral("#####0.000")),
        ReportColumn::number(QStringLiteral("PurDetPrice"), QStringLiteral("Each"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("PurDetTotal"), QStringLiteral("Total"), 1.3, kAmount),
    };
    // The group breaks whenever the PurNo value changes from one row to the next, so it relies on
    // the SQL's ordering; each GRV gets the grvHeader block and a "GRV Total" footer summing
    // PurDetTotal.
    def.group = ReportGroup{QStringLiteral("PurNo"),
                            grvHeader,
                            QStringLiteral("GRV Total"),
                            {ReportTotal::sum(QStringLiteral("PurDetTotal"))},
                            true,
                            true};
    // No report-wide summary band: each GRV's total is in its own group footer.
    def.summary = false;
    // Each GRV's lines are striped from white; the page footer carries the document footer.
    auto line = std::make_shared<int>(0);
    // Copied out of the request, so the callback does not refer to r after grvPrint returns.
    const QString footer = r.documentFooter;
    // Resetting on each group header makes every GRV's first line white: counts 0, 1, 2 give
    // white, grey, white. An empty documentFooter leaves the page footer's texts as the engine
    // made them.
    def.beforeBand = [line, footer](BandPrint& b) {
        if (b.kind == BandKind::GroupHeader)
            *line = 0;
        else if (b.kind == BandKind::Detail)
            b.background = (*line)++ % 2 == 0 ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE);
        else if (b.kind == BandKind::PageFooter && !footer.isEmpty())
            b.texts[1] = footer;
    };
    return def;
}

ReportDef PurchaseReports::purchasesByInvoice(const ReportRequest& r)
{
    ReportDef def = base("TfrmPurchSummary", "Purchases Summary", r);
    def.titleLine = QStringLiteral("Purchases by Invoice/GRV for period ") + period(r.sel);
    def.params = periodParams(r);
    // The supplier test is prepended only when the request names an account; otherwise every
    // supplier's documents in the period are listed and :acc is not bound.
    QString where = QStringLiteral("(H.PurDate >= :from) and (H.PurDate < :next)");
    if (!r.account.isEmpty()) {
        where.prepend(QStringLiteral("(H.PurSupplier = :acc) and "));
        def.params.insert(QStringLiteral("acc"), r.account);
    }
    // H.* brings every header column the report prints; ordering by supplier first keeps each
    // supplier's documents together for the PurSupplier group.
    def.sql = QStringLiteral("select H.*, ") + supplierColumn("SuppCompany") +
              QStringLiteral(" from PurHead H where ") + where +
              QStringLiteral(" order by H.PurSupplier, H.PurNo");
    def.columns = {
        ReportColumn::text(QStringLiteral("PurNo"), QStringLiteral("Invoice/GRV No"), 1.4),
        ReportColumn::date(QStringLiteral("PurDate"), QStringLiteral("Date"), 1.1),
        ReportColumn::number(QStringLiteral("PurVatPerc"), QStringLiteral(" VAT%"), 0.7,
                             QStringLiteral("##0.00")),
        ReportColumn::number(QStringLiteral("PurVAT"), QStringLiteral("VAT Amount"), 1.1, kAmount),
        ReportColumn::number(QStringLiteral("PurTotal"), QStringLiteral("Total (incl)"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("PurPaid"), QStringLiteral("Paid To Date"), 1.2, kAmount),
        ReportColumn::number(QStringLiteral("PurCredits"), QStringLiteral("Credits"), 1, kAmount),
        ReportColumn::calculated(QStringLiteral("Balance"), QStringLiteral("Balance"), 1.2, kAmount,
                                 [](const ReportRow& row) {
                                     // Worked per row: total 1150.00, paid 500.00 and credits
                                     // 150.00 give 500.00. As a calculated column it goes into the
                                     // row under the key Balance, which lets the Balance total
                                     // below sum it.
                                     return row.number(QStringLiteral("PurTotal")) -
                                            row.number(QStringLiteral("PurPaid")) -
                                            row.number(QStringLiteral("PurCredits"));
                                 }),
    };
    // The caption is the company name from the subquery column; with an empty footer caption and
    // no footer totals, no group footer is printed.
    def.group = ReportGroup{QStringLiteral("PurSupplier"),
                            [](const ReportRow& row) { return row.text(QStringLiteral("SuppCompany")); },
                            {},
                            {},
                            true};
    def.summaryCaption = QStringLiteral("Totals");
    // Only VAT, total and balance are totalled; the paid and credits columns have no summary
    // figure.
    def.totals = {ReportTotal::sum(QStringLiteral("PurVAT")), ReportTotal::sum(QStringLiteral("PurTotal")),
                  ReportTotal::sum(QStringLiteral("Balance"))};
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}

ReportDef PurchaseReports::supplierPayments(const ReportRequest& r)
{
    ReportDef def = base("TfrmPurchPayment", "Purchases Summary", r);
    def.titleLine = QStringLiteral("Payments to Suppliers for period ") + period(r.sel);
    def.params = periodParams(r);
    // Bound in every case because the statement always filters on it; the catalog entry makes the
    // supplier a filter the command line must give.
    def.params.insert(QStringLiteral("acc"), r.account);
    def.sql =
        QStringLiteral("select * from PayHistory where (PayHistSupplier = :acc) and (PayHistDate >= :from) "
                       "and (PayHistDate < :next) order by PayHistSupplier, PayHistInvNo");
    def.columns = {
        ReportColumn::text(QStringLiteral("PayHistInvNo"), QStringLiteral("Invoice/GRV No"), 1.5),
        ReportColumn::date(QStringLiteral("PayHistDate"), QStringLiteral("Date"), 1.2),
        ReportColumn::number(QStringLiteral("PayHistAmount"), QStringLiteral("Total (incl)"), 1.3, kAmount),
    };
    // Grouped by the payment's supplier account but captioned with PayHistSuppName, the name
    // stored on the payment row, so no Supplier lookup is needed.
    def.group = ReportGroup{QStringLiteral("PayHistSupplier"),
                            [](const ReportRow& row) { return row.text(QStringLiteral("PayHistSuppName")); },
                            {},
                            {},
                            true};
    def.summaryCaption = QStringLiteral("Totals");
    def.totals = {ReportTotal::sum(QStringLiteral("PayHistAmount"))};
    def.zebra = QColor(0xEA, 0xEA, 0xEA);
    return def;
}

ReportDef PurchaseReports::creditorList(const ReportRequest& r)
{
    ReportDef def = base("TfrmCreditorList", "Item Turnover", r);
    def.titleLine = QStringLiteral("List of Creditors");
    def.orientation = QPageLayout::Landscape;
    // Rows come in SuppID order, not by account or name.
    def.sql = QStringLiteral("select * from Supplier order by SuppID");
    def.columns = {
        ReportColumn::text(QStringLiteral("SuppAcc"), QStringLiteral("Account No"), 1.2),
        ReportColumn::text(QStringLiteral("SuppCompany"), QStringLiteral("Name"), 2.4),
        ReportColumn::text(QStringLiteral("SuppContact"), QStringLiteral("Contact"), 1.6),
        ReportColumn::text(QStringLiteral("SuppAdd1"), QStringLiteral("Address"), 2.4),
        ReportColumn::text(QStringLiteral("SuppTel"), QStringLiteral("Telephone"), 1.2),
    };
    // No summary band: every column is text, so there is nothing to total.
    def.summary = false;
    def.zebra = QColor(0xEE, 0xEE, 0xEE);
    return def;
}
