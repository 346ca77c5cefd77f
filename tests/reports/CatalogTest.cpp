// The report catalog: the one list of reports the menus and the command-line tool iterate.
#include "reports/ReportCatalog.h"
#include "support/TestDb.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// The command-line names of the reports, by catalog id (form, and mode after a colon).
const QHash<QString, QString> kNames = {
    {"TfrmItmTurnList", "item-turnover"},
    {"TfrmItmTurnInv", "item-turnover-by-invoice"},
    {"TfrmItmTurnDept", "item-turnover-by-department"},
    {"TfrmInvSummary", "invoice-summary"},
    {"TfrmDiscSummary:D", "discounts"},
    {"TfrmDiscSummary:V", "voids"},
    {"TfrmPOverideSummary", "price-overrides"},
    {"TfrmWtrSummary", "waiter-summary"},
    {"TfrmOrderTypeRep", "order-types"},
    {"TfrmTopItemsRep", "top-items"},
    {"TfrmDormantRep", "dormant-items"},
    {"TfrmRoyalty", "royalty"},
    {"TfrmSlaveSales", "combo-sales"},
    {"TfrmConsTurnList", "consolidated-turnover"},
    {"TfrmInvSalesVatRep", "sales-vat-by-invoice"},
    {"TfrmSalesVatRep", "sales-vat-by-department"},
    {"TfrmSummSalesVatRep", "sales-vat-summary"},
    {"TfrmSummPurVatRep", "purchase-vat-summary"},
    {"TfrmVatReturn", "vat-return"},
    {"TfrmPurchSummary", "purchases"},
    {"TfrmDebtorList", "debtors"},
    {"TfrmCreditorList", "creditors"},
    {"TfrmDebtorPayment", "debtor-payments"},
    {"TfrmDebtorSummary", "debtor-invoices"},
    {"TfrmDebtorStatement", "debtor-statement"},
    {"TfrmPurchPayment", "supplier-payments"},
    {"TfrmInvoiceRep", "grv"},
    {"TfrmItemList", "stock-holding"},
    {"TfrmReorderRep", "reorder"},
    {"TfrmStockTake", "stock-take-sheet"},
    {"TfrmRepStkCount", "stock-count"},
    {"TfrmStkAdjust", "adjustment-history"},
    {"TfrmRMUsageList", "raw-material-usage-sales"},
    {"TfrmPettyCashVoucher", "petty-cash-voucher"},
    {"TfrmPettyCashSummary", "petty-cash"},
    {"TfrmProduceList", "raw-material-usage-production"},
};

// Each catalog entry is checked once, in iteration order. The two sets catch a repeated id or
// command-line name at its second appearance, because the check runs before the insert.
TEST(ReportCatalog, EveryEntryHasItsUniqueNameAndIsFoundByIt)
{
    QSet<QString> ids, names;
    // Lowercase letters and digits in hyphen-joined words: "sales-vat-summary" matches, while
    // "Sales", "a--b" or a trailing hyphen do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    for (const ReportEntry& e : ReportCatalog::all()) {
        SCOPED_TRACE(e.id().toStdString());
        EXPECT_FALSE(ids.contains(e.id()));
        EXPECT_FALSE(names.contains(e.cliName));
        ids << e.id();
        names << e.cliName;
        EXPECT_TRUE(shape.match(e.cliName).hasMatch());
        // kNames keys on the id, which is the form alone or the form and mode joined by a colon,
        // so the two modes of TfrmDiscSummary map to "discounts" and "voids".
        EXPECT_EQ(kNames.value(e.id()), e.cliName);
        // A pointer comparison: find must return the address of the entry inside the catalog
        // itself, by name and by id alike.
        EXPECT_EQ(ReportCatalog::find(e.cliName), &e);
        EXPECT_EQ(ReportCatalog::find(e.id()), &e);
        EXPECT_FALSE(e.title.isEmpty());
        EXPECT_TRUE(e.build);
        // It honours at least what its dialog lets the user choose, and requires only what it honours.
        EXPECT_EQ(e.filters & filtersOf(e.selection), filtersOf(e.selection));
        EXPECT_EQ(e.required & e.filters, e.required);
        // Entries with a selection other than None or Account must name the dialog that offers it.
        if (e.selection != SelectionKind::None && e.selection != SelectionKind::Account) {
            EXPECT_FALSE(e.dialogName.isEmpty());
        }
    }
    EXPECT_EQ(ReportCatalog::find(QStringLiteral("no-such-report")), nullptr);
}

// Runs under each parameter supplied by the BRINVOLT_ENGINES line below; db() comes from
// EngineTest.
class ReportCatalogTest : public EngineTest {};

// Each builder gives a report of its own form and title that runs on an empty shop.
TEST_P(ReportCatalogTest, EveryBuilderMakesItsOwnReportAndRunsOnAnEmptyShop)
{
    for (const ReportEntry& e : ReportCatalog::all()) {
        SCOPED_TRACE(e.cliName.toStdString());
        ReportRequest request;
        // Filter and range cover the same month, so the builder sees one window whichever pair it
        // reads.
        request.sel.FilterFrom = request.sel.RangeFrom = QDate(2026, 1, 1);
        request.sel.FilterTo = request.sel.RangeTo = QDate(2026, 1, 31);
        request.businessName = QStringLiteral("Cafe");
        // Passing the entry's own mode makes a form with several entries build the variant this
        // entry names.
        request.mode = e.mode;
        request.db = &db();
        const ReportDef def = e.build(request);
        EXPECT_EQ(def.name, e.form);
        EXPECT_EQ(def.title, e.title);
        EXPECT_EQ(def.businessName, QStringLiteral("Cafe"));
        ReportState state;
        PreparedReport p;
        VERIFY_SQL(p = prepareReport(def, state, db()));
        EXPECT_EQ(p.result.detailCount(), 0);
        EXPECT_EQ(p.rendered.pageCount(), 1) << "an empty report still prints its page";
    }
}

BRINVOLT_ENGINES(ReportCatalogTest);
} // namespace
