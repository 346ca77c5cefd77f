// The GRV print and the supplier history prints, checked against sums worked out here.
#include "reports/PurchaseReports.h"
#include "PurchasingFixture.h"
#include "reports/ReportCatalog.h"

namespace {
// Only the suppliers S01 and S02 exist at the start. Each case adds its own GRVs, lines and
// payments.
class PurchaseReportsTest : public PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        addSupplier(QStringLiteral("S01"), QStringLiteral("Fresh Farms"));
        addSupplier(QStringLiteral("S02"), QStringLiteral("Bakery"));
    }
    // The stock code is bound as the description too. The line total is worked out here as qty *
    // price, so the report's sums can be checked against known figures.
    void addLine(const QString& no, const QString& code, int qty, double price)
    {
        db().exec(QStringLiteral("insert into PurDets (PurDetInvNo, PurDetStkCode, PurDetStkDesc, PurDetQty, "
                                 "PurDetPrice, PurDetTotal) values (:n, :c, :c, :q, :p, :t)"),
                  {{"n", no}, {"c", code}, {"q", qty}, {"p", price}, {"t", qty * price}});
    }
    // Every payment row is for invoice G1, with the supplier name stored as "Name of " plus the
    // account.
    void pay(const QString& acc, const QDateTime& when, double amount)
    {
        db().exec(QStringLiteral("insert into PayHistory (PayHistDate, PayHistSupplier, PayHistSuppName, "
                                 "PayHistAmount, PayHistInvNo) values (:d, :a, :name, :x, 'G1')"),
                  {{"d", when}, {"a", acc}, {"name", QStringLiteral("Name of ") + acc}, {"x", amount}});
    }
    // Fills a fresh ReportState and PreparedReport for each call. The lambda gives VERIFY_SQL a
    // void-returning body to run in.
    PreparedReport prepare(const ReportDef& def)
    {
        ReportState state;
        PreparedReport p;
        [&] { VERIFY_SQL(p = prepareReport(def, state, db())); }();
        return p;
    }
    // A request for one account, or every account when empty, covering 1 March to 31 March 2026
    // inclusive.
    static ReportRequest march(const QString& account)
    {
        ReportRequest r;
        r.account = account;
        r.businessName = QStringLiteral("Cafe");
        r.sel.RangeFrom = QDate(2026, 3, 1);
        r.sel.RangeTo = QDate(2026, 3, 31);
        return r;
    }
    // Collects the given column from each group footer in report order. A missing column reads as
    // 0, because QList::value returns a default QVariant.
    static QList<double> footers(const PreparedReport& p, int column)
    {
        QList<double> out;
        for (const ReportLine& l : p.result.lines)
            if (l.kind == BandKind::GroupFooter)
                out << l.values.value(column).toDouble();
        return out;
    }
};

TEST_P(PurchaseReportsTest, GrvPrintHasOneGrvPerPageWithItsTotalAndTheDocumentFooter)
{
    // The GRV totals are left at 0, because the print sums its own lines.
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 0, 0);
    addGrv(QStringLiteral("G2"), QStringLiteral("S02"), 0, 0);
    addGrv(QStringLiteral("G3"), QStringLiteral("S02"), 0, 0);
    addLine(QStringLiteral("G1"), QStringLiteral("A"), 2, 57.50);
    addLine(QStringLiteral("G1"), QStringLiteral("B"), 3, 1.25);
    addLine(QStringLiteral("G1"), QStringLiteral("C"), 1, 4.00);
    addLine(QStringLiteral("G2"), QStringLiteral("A"), 10, 0.99);
    // G3 has a line but is not in the documents list, so it must not appear anywhere.
    addLine(QStringLiteral("G3"), QStringLiteral("A"), 1, 100.0); // not chosen
    ReportRequest r;
    r.businessName = QStringLiteral("Cafe");
    r.documents = {QStringLiteral("G1"), QStringLiteral("G2")};
    r.documentFooter = QStringLiteral("Thank you for your business");
    const PreparedReport p = prepare(PurchaseReports::grvPrint(r));
    // Three lines of G1 plus one of G2 give 4.
    EXPECT_EQ(p.result.detailCount(), 4);
    // G1 = 115 + 3.75 + 4 = 122.75, and G2 = 9.90.
    EXPECT_EQ(footers(p, 4), (QList<double>{2 * 57.50 + 3 * 1.25 + 4.00, 10 * 0.99}));
    // Each chosen GRV is printed on its own page.
    ASSERT_EQ(p.rendered.pageCount(), 2);
    const QString first = p.rendered.pages[0].text(), second = p.rendered.pages[1].text();
    EXPECT_TRUE(first.contains(QStringLiteral("From: Fresh Farms"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("GRV No.: G1")));
    EXPECT_TRUE(first.contains(QStringLiteral("GRV Total")));
    EXPECT_TRUE(first.contains(QStringLiteral("122.75")));
    EXPECT_TRUE(second.contains(QStringLiteral("From: Bakery")));
    // The document footer is expected on the second and last page.
    EXPECT_TRUE(second.contains(QStringLiteral("Thank you for your business")));
    EXPECT_FALSE(second.contains(QStringLiteral("G3")));
    // The first line of each GRV is white, the next grey.
    int fills = 0;
    for (const RenderedPage& page : p.rendered.pages)
        for (const RenderItem& it : page.items)
            fills += it.type == RenderItem::Type::Fill;
    // G1's three lines are white, grey and white, which gives one fill. G2's single line is white,
    // which gives none.
    EXPECT_EQ(fills, 1) << "only G1's second line is striped";
}

TEST_P(PurchaseReportsTest, SupplierPaymentsCoverTheWholeLastDay)
{
    // The payment at 16:30 on 31 March and the one on 1 March are inside the period. The payment
    // on 1 April is outside it, and S02's payment is filtered out by the account.
    pay(QStringLiteral("S01"), QDateTime(QDate(2026, 3, 31), QTime(16, 30)), 120.00);
    pay(QStringLiteral("S01"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)), 35.50);
    pay(QStringLiteral("S01"), QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 1000.00);
    pay(QStringLiteral("S02"), QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 7.00);
    const ReportDef def = PurchaseReports::supplierPayments(march(QStringLiteral("S01")));
    // The period in the title is formatted as dd/MM/yyyy.
    EXPECT_EQ(def.titleLine, QStringLiteral("Payments to Suppliers for period 01/03/2026 to 31/03/2026"));
    const PreparedReport p = prepare(def);
    EXPECT_EQ(p.result.detailCount(), 2);
    ASSERT_TRUE(p.result.summary());
    // Summary column 2 is 120.00 + 35.50 = 155.50.
    EXPECT_DOUBLE_EQ(p.result.summary()->values.value(2).toDouble(), 120.00 + 35.50);
    EXPECT_TRUE(p.rendered.pages[0].text().contains(QStringLiteral("Name of S01")));
}

TEST_P(PurchaseReportsTest, PurchasesOfOneSupplierWithBalances)
{
    // G1 (31 March) and G2 (2 March) are in the period. G3 (1 April) is after it, and G4 belongs
    // to the other supplier.
    addGrv(QStringLiteral("G1"), QStringLiteral("S01"), 100, 40, QDate(2026, 3, 31));
    addGrv(QStringLiteral("G2"), QStringLiteral("S01"), 80, 80, QDate(2026, 3, 2));
    addGrv(QStringLiteral("G3"), QStringLiteral("S01"), 60, 0, QDate(2026, 4, 1));
    addGrv(QStringLiteral("G4"), QStringLiteral("S02"), 50, 0, QDate(2026, 3, 5));
    // G1's VAT becomes 100 * 15 / 115 ≈ 13.04, and its credits become 5.
    db().exec(
        QStringLiteral("update PurHead set PurVAT = PurTotal * 15 / 115, PurCredits = 5 where PurNo = 'G1'"));
    const ReportDef def = PurchaseReports::purchasesByInvoice(march(QStringLiteral("S01")));
    EXPECT_EQ(def.titleLine, QStringLiteral("Purchases by Invoice/GRV for period 01/03/2026 to 31/03/2026"));
    const PreparedReport p = prepare(def);
    EXPECT_EQ(p.result.detailCount(), 2);
    const ReportLine* totals = p.result.summary();
    ASSERT_TRUE(totals);
    // The totals are 100 + 80 = 180.
    EXPECT_DOUBLE_EQ(totals->values.value(4).toDouble(), 180.0);
    EXPECT_NEAR(totals->values.value(3).toDouble(), 13.04, 0.005);
    // The balance is total - paid - credits: G1 gives 55 and G2 gives 0.
    EXPECT_DOUBLE_EQ(totals->values.value(7).toDouble(), (100 - 40 - 5) + (80 - 80));
    EXPECT_TRUE(p.rendered.pages[0].text().contains(QStringLiteral("Fresh Farms")));

    // Every supplier: a heading per supplier.
    const PreparedReport all = prepare(PurchaseReports::purchasesByInvoice(march({})));
    EXPECT_EQ(all.result.detailCount(), 3);
    EXPECT_TRUE(all.rendered.pages[0].text().contains(QStringLiteral("Bakery")));
}

TEST_P(PurchaseReportsTest, CreditorListHasEverySupplier)
{
    // The creditor list takes no period, so both suppliers are listed, and its title carries no
    // dates.
    const PreparedReport p = prepare(PurchaseReports::creditorList(march({})));
    EXPECT_EQ(p.result.detailCount(), 2);
    EXPECT_EQ(p.def.titleLine, QStringLiteral("List of Creditors"));
}

BRINVOLT_ENGINES(PurchaseReportsTest);
} // namespace
