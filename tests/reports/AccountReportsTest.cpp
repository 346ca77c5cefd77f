// The purchases by GRV, the debtor and creditor lists and the histories of
// one account, as printed and as the command line writes them.
#include "cli/Cli.h"
#include "FixtureTest.h"
#include "PeriodCases.h"
#include "reports/DebtorReports.h"
#include "reports/Format.h"
#include "reports/PurchaseReports.h"
#include "reports/ReportCatalog.h"

#include <QTemporaryDir>

namespace {
// One purchase header row for the fixture, with its amounts as inserted.
struct Grv {
    const char* no;
    const char* supplier;
    QDateTime date;
    double total, vat, paid, credits;
};

// All fixture timestamps are in 2019, on the hour.
QDateTime at(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2019, month, day), QTime(hour, 0));
}

// S01 and S02 have supplier rows; S09 has none.
const Grv kGrvs[] = {
    {"G2", "S02", at(3, 2), 230.00, 30.00, 100.00, 0.00},
    {"G1", "S01", at(3, 1), 115.00, 15.00, 115.00, 0.00}, // fully paid
    {"G3", "S01", at(3, 3, 17), 57.50, 7.50, 20.00, 7.50},
    {"G9", "S09", at(3, 2), 46.00, 6.00, 0.00, 0.00},
    {"G0", "S01", at(2, 28), 500.00, 65.22, 0.00, 0.00}, // before the period
    {"G8", "S02", at(3, 4), 80.00, 10.43, 0.00, 0.00},   // after it
};

// Formats an amount with thousands separators and two decimals, as the reports print it.
QString amount(double v)
{
    return formatNumber(QStringLiteral("###,###,##0.00"), v);
}

// Inserts two suppliers, the GRVs listed above (one for S09, which has no supplier row), one
// debtor with an invoice and receipt, and one supplier payment. The period cases then filter these
// rows.
class AccountReportsTest : public FixtureTest {
protected:
    void insertFixture() override
    {
        // S09 is deliberately left out here.
        for (const auto& [acc, name] : {std::pair{"S01", "Fresh Farms"}, std::pair{"S02", "Bakery"}})
            db().exec(
                QStringLiteral("insert into Supplier (SuppAcc, SuppCompany, SuppContact, SuppAdd1, SuppTel) "
                               "values (:a, :c, 'Ann', 'Main Road', '021')"),
                {{"a", acc}, {"c", name}});
        // Every GRV gets 15 percent VAT and a tender of 0.
        for (const Grv& g : kGrvs)
            db().exec(
                QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurVatPerc, PurTotal, "
                               "PurVAT, PurPaid, PurTend, PurCredits) values (:n, :d, :s, 15, :t, :v, :p, 0, "
                               ":c)"),
                {{"n", g.no},
                 {"d", g.date},
                 {"s", g.supplier},
                 {"t", g.total},
                 {"v", g.vat},
                 {"p", g.paid},
                 {"c", g.credits}});
        // D1 has a credit limit of 1000 and a balance of 1250, which puts it 250 over the limit.
        db().exec(
            QStringLiteral("insert into Debtors (DbtAcc, DbtCompany, DbtTel, DbtCrLim, DbtDisc, DbtLimMode, "
                           "DbtBalance) values ('D1', 'Alpha', '011', 1000, 5, '1', 1250)"));
        db().exec(QStringLiteral(
                      "insert into InvHead (InvNo, InvDate, InvTime, InvVatPerc, InvTotal, InvVATAmt, "
                      "InvTill, InvDebtor, InvPaid) values (11, :d, '12:00', 15, 230, 30, 'TILL1', 'D1', "
                      "230)"),
                  {{"d", at(3, 3, 20)}});
        db().exec(
            QStringLiteral("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistName, DbtHistAmount, "
                           "DbtHistInvNo, DbtReceipt) values (:d, 'D1', 'Alpha', 230, '11', 7)"),
            {{"d", at(3, 3, 21)}});
        db().exec(QStringLiteral("insert into PayHistory (PayHistDate, PayHistSupplier, PayHistSuppName, "
                                 "PayHistAmount, PayHistInvNo) values (:d, 'S01', 'Fresh Farms', 20, 'G3')"),
                  {{"d", at(3, 3, 22)}});
    }

    PreparedReport prepare(const ReportDef& def)
    {
        ReportState state;
        PreparedReport p;
        [&] { VERIFY_SQL(p = prepareReport(def, state, db())); }();
        return p;
    }
};

// Each supplier's GRVs under a heading with its name (empty without a supplier
// row), each line's balance, and the totals.
TEST_P(AccountReportsTest, PurchasesHaveAHeadingPerSupplierAndABalancePerLine)
{
    // Runs every period case twice: once for all suppliers and once for S01 alone.
    for (const char* supplier : {"", "S01"})
        for (const PeriodCase& p : kPeriods) {
            SCOPED_TRACE(std::string(p.what) + " " + supplier);
            ReportRequest r = p.request();
            r.account = QLatin1String(supplier);
            // The account and company pairs are in the heading order the report is expected to
            // use. S09 has no name, so its heading is empty.
            const QStringList names = {"S01|Fresh Farms", "S02|Bakery", "S09|"};
            QStringList want;
            double vat = 0, total = 0, balance = 0;
            // Builds the expected lines from kGrvs. GRVs outside the period, or for another
            // supplier when one is chosen, are skipped. A heading goes before each supplier's
            // first kept GRV. For example, G3's balance is 57.50 - 20 - 7.50 = 30.
            for (const QString& acc : names)
                for (bool first = true; const Grv& g : kGrvs) {
                    if (acc.section(u'|', 0, 0) != QLatin1String(g.supplier) || !p.inside(g.date.date()) ||
                        (*supplier && r.account != QLatin1String(g.supplier)))
                        continue;
                    // std::exchange returns true only for the first kept GRV, and sets first to
                    // false.
                    if (std::exchange(first, false))
                        want << QStringLiteral("header ") + acc.section(u'|', 1);
                    want << QStringLiteral("%1|%2|%3")
                                .arg(g.no, amount(g.total), amount(g.total - g.paid - g.credits));
                    vat += g.vat;
                    total += g.total;
                    balance += g.total - g.paid - g.credits;
                }
            const PreparedReport rep = prepare(PurchaseReports::purchasesByInvoice(r));
            QStringList got;
            // Keeps headings and detail lines, taking the GRV number, total and balance from
            // detail columns 0, 4 and 7.
            for (const ReportLine& l : rep.result.lines)
                if (l.kind == BandKind::GroupHeader)
                    got << QStringLiteral("header ") + l.caption;
                else if (l.kind == BandKind::Detail)
                    got << l.texts[0] + u'|' + l.texts[4] + u'|' + l.texts[7];
            EXPECT_EQ(got, want);
            ASSERT_TRUE(rep.result.summary());
            const QStringList totals = rep.result.summary()->texts;
            // Summary columns 3 and 4 hold the VAT and total sums.
            EXPECT_EQ(totals.mid(3, 2), QStringList({amount(vat), amount(total)}));
            EXPECT_EQ(totals[7], amount(balance));
            // The column headings print even when the period has no GRV.
            EXPECT_TRUE(rep.rendered.pages[0].text().contains(QStringLiteral("Invoice/GRV No")));
        }
}

TEST_P(AccountReportsTest, AccountListsAreLandscape)
{
    ReportRequest r = kPeriods[0].request();
    // Both account lists must be landscape, so the page is wider than it is tall.
    for (const ReportDef& def : {DebtorReports::debtorList(r), PurchaseReports::creditorList(r)}) {
        SCOPED_TRACE(def.name.toStdString());
        const PreparedReport p = prepare(def);
        EXPECT_EQ(p.rendered.orientation, QPageLayout::Landscape);
        EXPECT_GT(p.rendered.pageSize.width(), p.rendered.pageSize.height());
    }
    const PreparedReport debtors = prepare(DebtorReports::debtorList(r));
    ASSERT_EQ(debtors.result.detailCount(), 1);
    // From column 3: limit 1000, discount 5, limit mode "1" printed as "Block", balance 1250, and
    // 1000 - 1250 = -250.
    EXPECT_EQ(debtors.result.lines[0].texts.mid(3),
              QStringList({"1,000.00", "5.00", "Block", "1,250.00", "-250.00"}));
}

// The command line writes every account and purchase report with the figures
// the preview shows; the PDF holds its title line and totals.
TEST_P(AccountReportsTest, CommandLineWritesEachAccountReport)
{
    // account is what the account pages hand to the preview, and options are the same choice given
    // on the command line.
    const struct {
        const char* name;
        QStringList options;
        const char* account; // what the account pages hand over
    } cases[] = {
        {"purchases", {}, ""},
        {"purchases", {"--supplier", "S01"}, "S01"},
        {"supplier-payments", {"--supplier", "S01"}, "S01"},
        {"debtor-payments", {"--account", "D1"}, "D1"},
        {"debtor-invoices", {"--account", "D1"}, "D1"},
        {"debtors", {}, ""},
        {"creditors", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.account);
        // Looks up the catalogue entry by its command-line name, so the preview and the command
        // line build the same report.
        const ReportEntry* entry = ReportCatalog::find(QLatin1String(c.name));
        ASSERT_TRUE(entry);
        ReportRequest r = kPeriods[0].request();
        r.account = QLatin1String(c.account);
        const PreparedReport preview = prepare(entry->build(r));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        // Runs the command line against the fixture database and also writes a PDF. The last
        // argument tells it whether the report takes a period.
        const QString csv = reportCsv(testDb->url().toString(), c.name, error,
                                      c.options + QStringList{QStringLiteral("--pdf"), pdf},
                                      entry->filters.testFlag(ReportFilter::Period));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(preview.def.titleLine)) << printed.toStdString();
        // The trailing CRLF leaves an empty last piece, which removeLast drops.
        QStringList rows = csv.split(QStringLiteral("\r\n")); // a heading without a name is an empty row
        rows.removeLast();
        const ReportLine* shown = preview.result.summary();
        int headers = 0;
        for (const ReportLine& l : preview.result.lines)
            headers += l.kind == BandKind::GroupHeader;
        // The expected row count is one column-heading row, plus one per group heading, plus the
        // details, plus the summary if there is one.
        ASSERT_EQ(rows.size(), 1 + headers + preview.result.detailCount() + (shown ? 1 : 0))
            << csv.toStdString();
        EXPECT_GT(preview.result.detailCount(), 0);
        // Reports without a summary have no totals to compare.
        if (!shown)
            continue;
        // Checks the CSV's totals row against the preview's figures and the printed PDF text.
        expectCsvTotals(rows.last(), preview.result, printed);
    }
}

// Instantiates each TEST_P above for the engines given by the macro.
BRINVOLT_ENGINES(AccountReportsTest);
} // namespace
