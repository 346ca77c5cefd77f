/*
 * Holds the single list of printable reports and the code around it. Each entry ties a form, a
 * title, a command-line name and a selection dialog to the builder that makes its ReportDef, and
 * takes its filters from the selection kind, optionally widened. find looks entries up, and each
 * form's ReportState lives in a process-wide map, so it lasts from one run to the next.
 * prepareReport keeps every line and the rendered output. streamReport keeps only the row source
 * and the state that rendering needs.
 */
#include "reports/ReportCatalog.h"

#include "data/Database.h"
#include "data/TextUtil.h"
#include "data/Values.h"
#include "reports/CashReports.h"
#include "reports/DebtorReports.h"
#include "reports/PurchaseReports.h"
#include "reports/SalesReports.h"
#include "reports/StockCountReport.h"
#include "reports/StockReports.h"
#include "reports/VatReports.h"

#include <map>

// One selection shared across the program, made on first use; as a function-local static it is
// constructed once, in a thread-safe way.
ReportSelection& ReportSelection::instance()
{
    static ReportSelection selection;
    return selection;
}

// Maps a selection dialog to the filters a report using it honours; e.g. SalesFilters gives
// period, time window, department, item and till, while StockDepartment gives the department
// alone, with no period.
ReportFilters filtersOf(SelectionKind kind)
{
    using F = ReportFilter;
    switch (kind) {
    case SelectionKind::DateRange:
    case SelectionKind::DateRangeWithDepartment: // the department chosen there does not narrow the report
        return F::Period;
    case SelectionKind::SalesFilters:
        return F::Period | F::TimeWindow | F::Department | F::Item | F::Till;
    case SelectionKind::WaiterFilter:
        return F::Period | F::Waiter;
    case SelectionKind::StockDepartment:
        return F::Department;
    case SelectionKind::Account:
        return F::Period | F::Account;
    case SelectionKind::None:
        break;
    }
    // None, and any value outside the listed cases, gives an empty filter set.
    return {};
}

namespace {
// One catalog line: the report honours what its selection dialog lets the user choose.
ReportEntry report(const char* form, const char* title, const char* cliName, SelectionKind selection,
                   const char* dialogName, ReportBuilder build)
{
    ReportEntry e;
    e.form = QString::fromLatin1(form);
    e.title = QString::fromLatin1(title);
    e.cliName = QString::fromLatin1(cliName);
    e.selection = selection;
    e.dialogName = QString::fromLatin1(dialogName);
    // The filters come from the selection kind here, so an entry always honours what its dialog
    // offers; withFilters can only add to them.
    e.filters = filtersOf(selection);
    e.build = std::move(build);
    return e;
}

// A report that honours more than its dialog offers (a supplier, a period
// given by the page that prints it), and what the command line must give.
ReportEntry withFilters(ReportEntry e, ReportFilters more, ReportFilters required = {})
{
    // Adds to the filters but replaces required outright, and the default leaves nothing required.
    // E.g. supplier-payments has S::None, so its filters become Period | Supplier and Supplier is
    // required.
    e.filters |= more;
    e.required = required;
    return e;
}

// One of the reports a form prints in two modes.
ReportEntry withMode(ReportEntry e, const char* mode)
{
    // Two entries may share a form and differ only here; id() then tells them apart as
    // TfrmDiscSummary:D and TfrmDiscSummary:V.
    e.mode = QString::fromLatin1(mode);
    return e;
}

// A report of one account, which the command line must name.
ReportEntry accountReport(ReportEntry e)
{
    // Requires an Account filter without adding one; the Account selection kind already supplies
    // it through filtersOf.
    return withFilters(std::move(e), {}, ReportFilter::Account);
    return e;
}
} // namespace

const QList<ReportEntry>& ReportCatalog::all()
{
    using S = SelectionKind;
    // Built on the first call and never changed afterwards, so the pointers find returns stay
    // valid for the rest of the run. Order matters to find's lookup by form: where entries share a
    // form, the earlier one is returned for the bare form name.
    static const QList<ReportEntry> entries = {
        // Sales and turnover
        report("TfrmItmTurnList", "Item Turnover", "item-turnover", S::SalesFilters, "Item Sales",
               SalesReports::itemTurnoverList),
        report("TfrmItmTurnInv", "Item Turnover", "item-turnover-by-invoice", S::DateRange,
               "Turnover Invoice Detail", SalesReports::itemTurnoverByInvoice),
        report("TfrmItmTurnDept", "Item Turnover", "item-turnover-by-department", S::DateRangeWithDepartment,
               "Turnover Dept Summary", SalesReports::itemTurnoverByDepartment),
        report("TfrmInvSummary", "Invoice Summary", "invoice-summary", S::DateRange, "Invoice Summary",
               SalesReports::invoiceSummary),
        report("TfrmWtrSummary", "Invoice Summary", "waiter-summary", S::WaiterFilter, "Waiter & Date",
               SalesReports::waiterSummary),
        withMode(report("TfrmDiscSummary", "Discount Summary", "discounts", S::DateRange, "Discount Summary",
                        SalesReports::discountSummary),
                 "D"),
        withMode(report("TfrmDiscSummary", "Discount Summary", "voids", S::DateRange, "Discount Summary",
                        SalesReports::discountSummary),
                 "V"),
        report("TfrmPOverideSummary", "Price Override", "price-overrides", S::DateRange,
               "Price Override Listing", SalesReports::priceOverrides),
        report("TfrmOrderTypeRep", "Dept Sales VAT", "order-types", S::DateRange, "Order Type Summary",
               SalesReports::orderTypes),
        report("TfrmSlaveSales", "Purchases Summary", "combo-sales", S::DateRange,
               "Combo/Grouped/Linked Item Sales", SalesReports::comboSales),
        report("TfrmTopItemsRep", "Dept Sales VAT", "top-items", S::DateRange, "Top 30 Sales Items",
               SalesReports::topItems),
        report("TfrmDormantRep", "Dormant Items", "dormant-items", S::DateRange, "Dormant Items",
               SalesReports::dormantItems),
        report("TfrmRoyalty", "Royalty Declaration", "royalty", S::DateRange, "Royalty Declaration",
               SalesReports::royalty),
        // VAT
        report("TfrmInvSalesVatRep", "Sales VAT", "sales-vat-by-invoice", S::DateRange,
               "VAT Sales Invoice List", VatReports::salesVatByInvoice),
        report("TfrmSalesVatRep", "Dept Sales VAT", "sales-vat-by-department", S::DateRange,
               "VAT Sales by Dept", VatReports::salesVatByDepartment),
        report("TfrmSummSalesVatRep", "Sales VAT Summary", "sales-vat-summary", S::DateRange,
               "VAT Sales Summary", VatReports::salesVatSummary),
        report("TfrmSummPurVatRep", "Purchase VAT Summary", "purchase-vat-summary", S::DateRange,
               "Purchases VAT Summary", VatReports::purchaseVatSummary),
        report("TfrmVatReturn", "VAT Return", "vat-return", S::DateRange, "VAT Return Summary",
               VatReports::vatReturn),
        // Debtor accounts
        report("TfrmDebtorList", "Item Turnover", "debtors", S::None, "", DebtorReports::debtorList),
        accountReport(report("TfrmDebtorPayment", "Purchases Summary", "debtor-payments", S::Account, "",
                             DebtorReports::debtorPayments)),
        accountReport(report("TfrmDebtorSummary", "Purchases Summary", "debtor-invoices", S::Account, "",
                             DebtorReports::debtorInvoices)),
        accountReport(report("TfrmDebtorStatement", "Statement of Account", "debtor-statement", S::Account,
                             "", DebtorReports::statement)),
        // Purchases and creditors
        withFilters(report("TfrmPurchSummary", "Purchases Summary", "purchases", S::DateRange,
                           "Purchases Invoice/GRV List", PurchaseReports::purchasesByInvoice),
                    ReportFilter::Supplier),
        withFilters(report("TfrmPurchPayment", "Purchases Summary", "supplier-payments", S::None, "",
                           PurchaseReports::supplierPayments),
                    ReportFilter::Period | ReportFilter::Supplier, ReportFilter::Supplier),
        report("TfrmCreditorList", "Item Turnover", "creditors", S::None, "", PurchaseReports::creditorList),
        withFilters(report("TfrmInvoiceRep", "GRV", "grv", S::None, "", PurchaseReports::grvPrint),
                    ReportFilter::Document),
        // Petty cash and consolidated turnover
        report("TfrmConsTurnList", "Consolidated Turnover", "consolidated-turnover", S::DateRange,
               "Consolidated Sales", CashReports::consolidatedTurnover),
        withFilters(report("TfrmPettyCashSummary", "Petty Cash Summary", "petty-cash", S::None, "",
                           CashReports::pettyCashSummary),
                    ReportFilter::Period | ReportFilter::Reason),
        withFilters(report("TfrmPettyCashVoucher", "Petty Cash Voucher", "petty-cash-voucher", S::None, "",
                           CashReports::pettyCashVoucher),
                    ReportFilter::Voucher, ReportFilter::Voucher),
        // Stock
        report("TfrmItemList", "Item Turnover", "stock-holding", S::StockDepartment, "Stock List",
               StockReports::stockHolding),
        report("TfrmReorderRep", "Item Turnover", "reorder", S::StockDepartment, "Re-Order Report",
               StockReports::reorder),
        report("TfrmStockTake", "Item Turnover", "stock-take-sheet", S::StockDepartment, "Stock Take Report",
               StockReports::stockTakeSheet),
        report("TfrmStkAdjust", "Item Turnover", "adjustment-history", S::DateRange, "Qty Adjustment History",
               StockReports::adjustmentHistory),
        report("TfrmRMUsageList", "Item Turnover", "raw-material-usage-sales", S::DateRange,
               "Raw Material Usage", StockReports::rawMaterialUsageSales),
        report("TfrmProduceList", "Inventory Production", "raw-material-usage-production", S::DateRange,
               "Inventory Production", StockReports::rawMaterialUsageProduction),
        // Stock: the printout of an applied count, chosen on the count history
        withFilters(report("TfrmRepStkCount", "Item Turnover", "stock-count", S::None, "Stock Count History",
                           StockCountReport::build),
                    ReportFilter::StockCount, ReportFilter::StockCount),
    };
    return entries;
}

// Looks up in two passes, first by command-line name or menu id, then by form, so a name that is
// one entry's cliName or id wins over another entry's form. Returns null when nothing matches.
const ReportEntry* ReportCatalog::find(const QString& name)
{
    for (const ReportEntry& e : all())
        if (e.cliName == name || e.id() == name)
            return &e;
    // A bare TfrmDiscSummary reaches this pass and gives the discounts entry, the first listed
    // with that form.
    for (const ReportEntry& e : all())
        if (e.form == name)
            return &e;
    return nullptr;
}

ReportState& ReportCatalog::state(const QString& form)
{
    // One state per form, created with default values on first request by operator[]; std::map
    // keeps references valid as forms are added, so callers may hold the returned reference.
    // Entries sharing a form, such as the two TfrmDiscSummary modes, share one state.
    static std::map<QString, ReportState> states;
    return states[form];
}

QString ReportCatalog::businessName(Database& db)
{
    // The Company of the first System row the query returns, made text and passed through
    // ComplementText.
    return ComplementText(Values::toString(db.scalar(QStringLiteral("select Company from System limit 1"))));
}

PreparedReport prepareReport(ReportDef def, ReportState& state, Database& db)
{
    PreparedReport p;
    // fetch reads def and builds every line before def is moved into the result, so these two
    // steps must stay in this order.
    p.result = ReportData::fetch(def, db);
    p.def = std::move(def);
    // The engine works on p.def, not on the moved-from parameter; prepare must come before render,
    // because the prepare pass fills in the state, such as the page count, that render reads.
    ReportEngine engine(p.def, state);
    engine.prepare(p.result);
    p.rendered = engine.render(p.result);
    return p;
}

StreamedReport streamReport(ReportDef def, ReportState& state, Database& db, const QDateTime& now)
{
    StreamedReport r;
    // The row source is opened from def before def is moved; depending on the definition and the
    // database it reads every row now or streams them while the prepare pass reads.
    r.rows = ReportRowSource::stream(def, db);
    r.def = std::move(def);
    r.printed = now;
    // The state is copied before the prepare pass changes it. renderState keeps the prepared state
    // for the later outputs, and the form's stored state becomes what StreamedReport::afterRun
    // makes of the states before and after the pass.
    const ReportState before = state;
    ReportEngine(r.def, state).prepare(r.rows, now);
    r.renderState = state;
    state = StreamedReport::afterRun(before, state);
    return r;
}
