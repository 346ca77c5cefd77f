// The VAT reports and the purchases by GRV on a demo shop, checked against
// figures summed here from the raw sales and GRV rows.
#include "data/Values.h"
#include "reports/Format.h"
#include "reports/PurchaseReports.h"
#include "reports/VatReports.h"
#include "support/DemoShopTest.h"

#include <map>

namespace {
// The money pattern for every expected figure, so the expected strings compare text for text with
// the report output.
const QString kAmount = QStringLiteral("###,###,#0.00");

QString amount(double v)
{
    return formatNumber(kAmount, v);
}

// A date range that is inclusive at both ends. A one-day period, where from equals to, still
// matches its own day.
struct Period {
    const char* what;
    QDate from, to;
    bool inside(const QDate& d) const { return d >= from && d <= to; }
};

// The last period, labelled no trading, is expected to have no rows, so all of its sums are zero
// and its count is 0.
const Period kDemoPeriods[] = {{"the demo week", QDate(2024, 5, 6), QDate(2024, 5, 12)},
                               {"one day", QDate(2024, 5, 9), QDate(2024, 5, 9)},
                               {"no trading", QDate(2023, 1, 1), QDate(2023, 1, 31)}};

// Totals and the row count of the documents dated inside one period. items stays 0 for purchases.
struct Sums {
    double total = 0, vat = 0, items = 0;
    int count = 0;
};

class DemoVatReportsTest : public DemoShopTest {
protected:
    // Builds a request for the period and the optional account, points it at the fixture database
    // and fetches the report. The fetch is wrapped in a void lambda that is called at once, so
    // VERIFY_SQL sits in a function that returns nothing while run still returns the result.
    ReportResult run(ReportDef (*build)(const ReportRequest&), const Period& p, const QString& account = {})
    {
        ReportRequest r;
        r.sel.RangeFrom = p.from;
        r.sel.RangeTo = p.to;
        r.account = account;
        r.db = &db();
        ReportResult result;
        [&] { VERIFY_SQL(result = ReportData::fetch(build(r), db())); }();
        return result;
    }

    // The invoices (or GRVs) of the period, summed row by row.
    Sums documents(const QString& sql, const Period& p)
    {
        // Filters by date here in C++ rather than in SQL, so the expectation does not share the
        // report's date handling. The query's columns must be date, total, VAT and item count. For
        // example, a row dated 9 May 2024 counts in both the week and the one-day period.
        Sums s;
        Database::Rows rows = db().select(sql);
        while (rows.next())
            if (p.inside(Values::toDate(rows.value(0)))) {
                s.total += Values::toDouble(rows.value(1));
                s.vat += Values::toDouble(rows.value(2));
                s.items += Values::toDouble(rows.value(3));
                ++s.count;
            }
        return s;
    }
    Sums sales(const Period& p)
    {
        return documents(QStringLiteral("select InvDate, InvTotal, InvVATAmt, InvNumItems from InvHead"), p);
    }
    Sums purchases(const Period& p)
    {
        // Purchase headers have no item count, so a constant 0 fills the fourth column.
        return documents(QStringLiteral("select PurDate, PurTotal, PurVAT, 0 from PurHead"), p);
    }

    // Keeps the first text of each line marked as a block, in report order.
    static QStringList block(const ReportResult& r)
    {
        QStringList out;
        for (const ReportLine& l : r.lines)
            if (l.block)
                out << l.texts.value(0);
        return out;
    }
};

TEST_P(DemoVatReportsTest, SalesVatReportsMatchTheSalesRows)
{
    // Requires more than 100 invoices in the demo week, so the sums compared below are
    // substantial.
    ASSERT_GT(sales(kDemoPeriods[0]).count, 100);
    for (const Period& p : kDemoPeriods) {
        SCOPED_TRACE(p.what);
        const Sums s = sales(p);
        const ReportResult byInvoice = run(VatReports::salesVatByInvoice, p);
        EXPECT_EQ(byInvoice.detailCount(), s.count);
        // From the fourth column of the summary on, the texts are the total, a blank and the VAT.
        EXPECT_EQ(byInvoice.summary()->texts.mid(3),
                  QStringList({amount(s.total), QString(), amount(s.vat)}));
        EXPECT_EQ(block(run(VatReports::salesVatSummary, p)),
                  QStringList({amount(s.total), amount(s.vat), amount(s.items)}));
    }
}

TEST_P(DemoVatReportsTest, DepartmentVatSumsTheLinesOfStockItems)
{
    std::map<QString, QString> deptOf;
    Database::Rows stock = db().select(QStringLiteral("select StkCode, StkDept from Stock"));
    while (stock.next())
        deptOf[Values::toString(stock.value(0))] = Values::toString(stock.value(1));
    // The map's size equals the row count only if no stock code repeats. Otherwise a department
    // lookup below could be ambiguous.
    ASSERT_EQ(int(deptOf.size()), count(QStringLiteral("select count(*) from Stock")));
    for (const Period& p : kDemoPeriods) {
        SCOPED_TRACE(p.what);
        std::map<QString, std::pair<double, double>> byDept;
        Database::Rows lines = db().select(
            QStringLiteral("select H.InvDate, D.InvDetPLU, D.InvDetTotal, D.InvDetVatAmt from InvDetails D "
                           "join InvHead H on H.InvNo = D.InvDetInvNo"));
        // Sums each department's line totals and line VAT. Lines whose PLU is not a stock code are
        // skipped, as are lines dated outside the period.
        while (lines.next()) {
            const auto dept = deptOf.find(Values::toString(lines.value(1)));
            if (dept == deptOf.end() || !p.inside(Values::toDate(lines.value(0))))
                continue;
            byDept[dept->second].first += Values::toDouble(lines.value(2));
            byDept[dept->second].second += Values::toDouble(lines.value(3));
        }
        QList<QStringList> want;
        // std::map orders the departments by name, which the report's detail lines must follow.
        for (const auto& [dept, sums] : byDept)
            want << QStringList{dept, amount(sums.first), amount(sums.second)};
        QList<QStringList> got;
        const ReportResult r = run(VatReports::salesVatByDepartment, p);
        for (const ReportLine& l : r.lines)
            if (l.kind == BandKind::Detail)
                got << l.texts;
        EXPECT_EQ(got, want);
    }
}

TEST_P(DemoVatReportsTest, PurchaseSummaryAndReturnMatchTheRows)
{
    ASSERT_GT(purchases(kDemoPeriods[0]).count, 0);
    for (const Period& p : kDemoPeriods) {
        SCOPED_TRACE(p.what);
        const Sums s = sales(p), g = purchases(p);
        EXPECT_EQ(block(run(VatReports::purchaseVatSummary, p)),
                  QStringList({amount(g.total), amount(g.vat), amount(g.count)}));
        // Sales VAT minus purchase VAT. For example, 1,500.00 against 400.00 gives 1,100.00, and
        // the result can be negative.
        const double nett = s.vat - g.vat;
        EXPECT_EQ(
            block(run(VatReports::vatReturn, p)),
            QStringList({QString(), amount(s.total), amount(s.vat), QString::number(s.count), QString(),
                         amount(g.total), amount(g.vat), QString::number(g.count), QString(), amount(nett)}));
    }
}

// A heading per supplier with its name, in the order of the supplier codes.
TEST_P(DemoVatReportsTest, PurchasesListEachSuppliersGrvs)
{
    std::map<QString, QString> names;
    Database::Rows sup = db().select(QStringLiteral("select SuppAcc, SuppCompany from Supplier"));
    while (sup.next())
        names[Values::toString(sup.value(0))] = Values::toString(sup.value(1));
    // This range must cover every GRV, because the balance below adds up all PurHead rows without
    // a date filter.
    const Period all{"the whole trading", QDate(2000, 1, 1), QDate(2030, 1, 1)};
    std::map<QString, int> grvs;
    double balance = 0;
    Database::Rows rows =
        db().select(QStringLiteral("select PurSupplier, PurTotal, PurPaid, PurCredits from PurHead"));
    // Counts the GRVs of each supplier account and adds up total minus paid minus credits over
    // every row.
    while (rows.next()) {
        ++grvs[Values::toString(rows.value(0))];
        balance += Values::toDouble(rows.value(1)) - Values::toDouble(rows.value(2)) -
                   Values::toDouble(rows.value(3));
    }
    // At least two suppliers, so the report has more than one group to get in the right order.
    ASSERT_GT(grvs.size(), 1u);
    QList<QPair<QString, int>> want, got; // each heading and the number of lines under it
    // The headings are expected in account-code order, each with its company name. An account
    // missing from Supplier gets an empty name through operator[].
    for (const auto& [acc, n] : grvs)
        want.append({names[acc], n});
    const ReportResult r = run(PurchaseReports::purchasesByInvoice, all);
    // Counts the detail lines under the latest group header. Details before the first header are
    // not counted.
    for (const ReportLine& l : r.lines)
        if (l.kind == BandKind::GroupHeader)
            got.append({l.caption, 0});
        else if (l.kind == BandKind::Detail && !got.isEmpty())
            ++got.last().second;
    EXPECT_EQ(got, want);
    // The eighth text of the summary holds the outstanding balance.
    EXPECT_EQ(r.summary()->texts.value(7), amount(balance));
}

BRINVOLT_ENGINES(DemoVatReportsTest);
} // namespace
