// The VAT reports, checked against figures worked out here from the fixture's
// sales, sales lines and GRVs.
#include "reports/VatReports.h"
#include "cli/Cli.h"
#include "FixtureTest.h"
#include "PeriodCases.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"

#include <map>
#include <QTemporaryDir>

namespace {
// Most money figures the tests expect go through this one pattern, so they are built the same way
// the reports format theirs.
const QString kAmount = QStringLiteral("###,###,#0.00");

// One InvHead row; the array lists numbers out of order so the tests check the report's own
// sorting.
struct Invoice {
    int no;
    QDateTime date; // a stored date may carry the time of day
    double vatPerc, total, vat;
    int items;
};
// One InvDetails row, tied to its invoice by invNo; plu is looked up in kDeptOf to find the
// department.
struct Line {
    int invNo;
    const char* plu;
    double total, vat;
};
// One PurHead row; no is the GRV number stored as text.
struct Grv {
    const char* no;
    QDateTime date;
    double total, vat;
};

// Every fixture date falls in 2019, and the time defaults to midnight, so only the cases that pass
// an hour carry a time of day.
QDateTime at(int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2019, month, day), QTime(hour, minute));
}

// Over 01/03/2019 to 03/03/2019 invoices 2, 1, 3, 7 and 4 fall inside: turnover 230.10+115+57+0+46
// = 448.10, VAT 58.01, items 11, count 5.
const Invoice kInvoices[] = {
    {2, at(3, 1), 15, 230.10, 30.01, 5},
    {1, at(3, 1), 15, 115.00, 15.00, 3},
    {3, at(3, 2), 14, 57.00, 7.00, 1},
    {7, at(3, 2), 15, 0.00, 0.00, 0},          // an empty invoice still counts
    {4, at(3, 3, 18, 30), 15, 46.00, 6.00, 2}, // late on the last day
    {5, at(2, 28), 15, 1000.00, 130.43, 9},    // before the period
    {6, at(3, 4), 15, 500.00, 65.22, 4},       // after it
};
// Items 100, 200 and 300 have stock rows in Drinks, Food and Bakery; 999 has none.
const Line kLines[] = {
    {1, "100", 100.00, 13.04}, {1, "200", 15.00, 1.96}, {2, "100", 200.10, 26.10}, {2, "999", 30.00, 3.91},
    {3, "200", 57.00, 7.00},   {4, "300", 46.00, 6.00}, {5, "100", 1000, 130.43},  {6, "200", 500, 65.22},
};
// Feeds both the Stock rows inserted by the fixture and the expected department figures, so the
// two cannot disagree; a PLU missing here has no department.
const std::map<QString, QString> kDeptOf = {{"100", "Drinks"}, {"200", "Food"}, {"300", "Bakery"}};
// Over the same three days G1, G2 and G5 fall inside: 365.00 purchases, 47.61 VAT, count 3, so the
// nett VAT there is 58.01 - 47.61 = 10.40.
const Grv kGrvs[] = {
    {"G1", at(3, 1), 115.00, 15.00}, {"G2", at(3, 3, 17, 0), 230.00, 30.00},
    {"G5", at(3, 2), 20.00, 2.61},   {"G3", at(3, 5), 100.00, 13.04}, // after the period
    {"G4", at(2, 27), 50.00, 6.52},                                   // before it
};

QString amount(double v)
{
    return formatNumber(kAmount, v);
}

// The caption and value lines of a report's summary block.
QStringList blockOf(const ReportResult& r)
{
    // Caption and first text are joined with '|' so one string compare checks both; a heading line
    // with no value gives "caption|".
    QStringList out;
    for (const ReportLine& l : r.lines)
        if (l.block)
            out << l.caption + u'|' + l.texts.value(0);
    return out;
}

QList<QStringList> detailsOf(const ReportResult& r)
{
    // Only Detail band lines are kept, in report order, so comparing whole lists checks the order
    // of rows as well as their texts.
    QList<QStringList> out;
    for (const ReportLine& l : r.lines)
        if (l.kind == BandKind::Detail)
            out << l.texts;
    return out;
}

// What the aggregate statements sum over a period, worked out from the fixture.
struct Expected {
    // items is a double because the sales summary prints the item count with the money pattern,
    // e.g. 11 as "11.00".
    double salesTotal = 0, salesVat = 0, items = 0, purTotal = 0, purVat = 0;
    int invoices = 0, grvs = 0;
};

// Dates are cut to their day before p.inside, so invoice 4 at 18:30 on the last day counts, just
// as the report should count it.
Expected expectedFor(const PeriodCase& p)
{
    Expected e;
    for (const Invoice& i : kInvoices)
        if (p.inside(i.date.date())) {
            e.salesTotal += i.total;
            e.salesVat += i.vat;
            e.items += i.items;
            ++e.invoices;
        }
    for (const Grv& g : kGrvs)
        if (p.inside(g.date.date())) {
            e.purTotal += g.total;
            e.purVat += g.vat;
            ++e.grvs;
        }
    return e;
}

class VatReportsTest : public FixtureTest {
protected:
    // Inserts invoices, their lines, stock rows and GRVs, so each test starts from the same data.
    void insertFixture() override
    {
        for (const Invoice& i : kInvoices)
            addInvoice(i.no, i.date, i.vatPerc, i.total, i.vat, i.items);
        for (const Line& l : kLines)
            db().exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                                     "InvDetTotal, InvDetVatAmt) values (:n, :plu, 'Item', 1, :t, :v)"),
                      {{"n", l.invNo}, {"plu", l.plu}, {"t", l.total}, {"v", l.vat}});
        for (const auto& [code, dept] : kDeptOf)
            db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :c, :d)"),
                      {{"c", code}, {"d", dept}});
        // Stock item 400 in Deli has no sales lines; the department test builds its expected rows
        // from sold lines only, so a Deli row in the report would fail the comparison.
        db().exec(
            QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values ('400', 'Unsold', 'Deli')"));
        for (const Grv& g : kGrvs)
            addGrv(QLatin1String(g.no), g.date, g.total, g.vat);
    }

    void addInvoice(int no, const QDateTime& date, double vatPerc, double total, double vat, int items)
    {
        // InvTime is fixed at '10:00' and the till at TILL1, while the date passed in may carry
        // its own time of day.
        db().exec(
            QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvVatPerc, InvTotal, InvVATAmt, "
                           "InvNumItems, InvTill) values (:n, :d, '10:00', :p, :t, :v, :i, 'TILL1')"),
            {{"n", no}, {"d", date}, {"p", vatPerc}, {"t", total}, {"v", vat}, {"i", items}});
    }

    void addGrv(const QString& no, const QDateTime& date, double total, double vat)
    {
        // Supplier, paid, tendered and credits are fixed, since only the date, total and VAT feed
        // the VAT reports.
        db().exec(
            QStringLiteral("insert into PurHead (PurNo, PurDate, PurSupplier, PurTotal, PurVAT, PurPaid, "
                           "PurTend, PurCredits) values (:n, :d, 'S01', :t, :v, 0, 0, 0)"),
            {{"n", no}, {"d", date}, {"t", total}, {"v", vat}});
    }

    ReportResult run(ReportDef (*build)(const ReportRequest&), const PeriodCase& p)
    {
        // The period's request does not carry the database, so it is set here before the report is
        // built.
        ReportRequest r = p.request();
        r.db = &db();
        ReportResult result;
        // The fetch runs inside a void lambda, giving VERIFY_SQL a void body; if no result is
        // assigned, run returns the default-constructed one.
        [&] { VERIFY_SQL(result = ReportData::fetch(build(r), db())); }();
        return result;
    }
};

TEST_P(VatReportsTest, SalesVatByInvoiceListsEveryInvoiceOfThePeriod)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        // Keying on the full date and time, then number, puts invoice 1 before 2 on 01/03 and 3
        // before 7 on 02/03, though the array lists 2 and 7 first.
        std::map<std::pair<QDateTime, int>, QStringList> byDate; // the report's order: date, then number
        const Expected e = expectedFor(p);
        for (const Invoice& i : kInvoices)
            if (p.inside(i.date.date()))
                byDate[{i.date, i.no}] = {i.date.toString(QStringLiteral("dd/MM/yyyy")),
                                          QString::number(i.no),
                                          QString::number(i.items),
                                          amount(i.total),
                                          formatNumber(QStringLiteral("##0.00"), i.vatPerc),
                                          amount(i.vat)};
        QList<QStringList> want;
        for (const auto& [key, texts] : byDate)
            want << texts;
        const ReportResult r = run(VatReports::salesVatByInvoice, p);
        EXPECT_EQ(detailsOf(r), want);
        ASSERT_TRUE(r.summary());
        EXPECT_EQ(r.summary()->caption, QStringLiteral("Totals"));
        // Columns that are not summed stay blank in the Totals row; only turnover and VAT are
        // filled.
        EXPECT_EQ(r.summary()->texts,
                  QStringList({"", "", "", amount(e.salesTotal), "", amount(e.salesVat)}));
    }
}

TEST_P(VatReportsTest, SalesVatByDepartmentCountsOnlyLinesOfStockItems)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        std::map<QString, std::pair<double, double>> byDept;
        double turnover = 0, vat = 0;
        for (const Line& l : kLines) {
            const auto dept = kDeptOf.find(QLatin1String(l.plu));
            const Invoice* inv = nullptr;
            // Every line's invNo is among the fixture invoices, so inv is always set before it is
            // dereferenced below.
            for (const Invoice& i : kInvoices)
                if (i.no == l.invNo)
                    inv = &i;
            // Lines of item 999 and lines of invoices outside the period are left out.
            if (dept == kDeptOf.end() || !p.inside(inv->date.date()))
                continue;
            byDept[dept->second].first += l.total;
            byDept[dept->second].second += l.vat;
            turnover += l.total;
            vat += l.vat;
        }
        QList<QStringList> want;
        // std::map orders departments by name: Bakery 46.00, Drinks 300.10, Food 72.00 over the
        // whole period, giving turnover 418.10.
        for (const auto& [dept, sums] : byDept)
            want << QStringList{dept, amount(sums.first), amount(sums.second)};
        const ReportResult r = run(VatReports::salesVatByDepartment, p);
        EXPECT_EQ(detailsOf(r), want);
        ASSERT_TRUE(r.summary());
        EXPECT_EQ(r.summary()->texts, QStringList({"", amount(turnover), amount(vat)}));
    }
    // The whole period: the line of item 999 (no stock row) is in the invoice list's total only.
    const ReportResult byInvoice = run(VatReports::salesVatByInvoice, kPeriods[0]);
    const ReportResult byDept = run(VatReports::salesVatByDepartment, kPeriods[0]);
    // 448.10 on the invoice list minus 418.10 by department leaves the 30.00 line of item 999.
    EXPECT_NEAR(byInvoice.totals.sum(QStringLiteral("InvTotal")) - byDept.totals.sum(QStringLiteral("TOver")),
                30.00, 0.001);
}

TEST_P(VatReportsTest, SummariesAndReturnPrintThePeriodsTotalsAndCounts)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        const Expected e = expectedFor(p);
        const QString count = QStringLiteral("    Total Invoice Count for period|");
        EXPECT_EQ(blockOf(run(VatReports::salesVatSummary, p)),
                  QStringList({"    Total Turnover for period|" + amount(e.salesTotal),
                               "    Total VAT for period|" + amount(e.salesVat),
                               "    Total Item Count for period|" + amount(e.items)}));
        EXPECT_EQ(blockOf(run(VatReports::purchaseVatSummary, p)),
                  QStringList({"    Total Purchases for period|" + amount(e.purTotal),
                               "    Total VAT for period|" + amount(e.purVat), count + amount(e.grvs)}));
        const double nett = e.salesVat - e.purVat;
        EXPECT_EQ(blockOf(run(VatReports::vatReturn, p)),
                  QStringList({"SALES VAT TOTALS|", "    Total Turnover for period|" + amount(e.salesTotal),
                               "    Total VAT for period|" + amount(e.salesVat),
                               "    Total I nvoice Count for period|" + QString::number(e.invoices),
                               "PURCHASES VAT TOTALS|", "    Total Turnover for period|" + amount(e.purTotal),
                               "    Total VAT for period|" + amount(e.purVat),
                               count + QString::number(e.grvs), "NETT VAT INDICATION|",
                               (nett < -0.005 ? "VAT Claimable|" : "VAT Payable|") + amount(nett)}));
    }
    // The counts are the documents of the period, not one row of sums.
    const Expected whole = expectedFor(kPeriods[0]);
    // 5 counts the empty invoice 7, which adds nothing to the sums.
    EXPECT_EQ(whole.invoices, 5);
    EXPECT_EQ(whole.grvs, 3);
}

TEST_P(VatReportsTest, VatReturnSaysWhetherTheDifferenceIsPayableOrClaimable)
{
    // The gross figure passed is v*115/15, the total that VAT v implies at 15%; e.g. 15.00 VAT
    // gives 115.00.
    const struct {
        const char* what;
        QList<double> salesVat, purchaseVat;
        const char* nett;
        const char* caption;
    } cases[] = {
        {"more purchase VAT", {1000.00, 500.00}, {1800.00}, "-300.00", "VAT Claimable"},
        {"equal", {900.00, 900.00}, {1800.00}, "0.00", "VAT Payable"},
        {"equal to the cent, summed apart", {0.30}, {0.10, 0.20}, "0.00", "VAT Payable"},
        {"more sales VAT", {250.55}, {100.50}, "150.05", "VAT Payable"},
        {"nothing", {}, {}, "0.00", "VAT Payable"},
    };
    // Numbers start at 100, clear of the fixture's 1 to 7, and each case takes its own day in June
    // 2021 so its period holds only its own rows.
    int no = 100, day = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // day++ hands the current day to the date and then advances it, so the GRV names below use
        // the next day's number, e.g. "R2-0" for 1 June; they stay unique all the same.
        const QDate date(2021, 6, day++);
        for (double v : c.salesVat)
            VERIFY_SQL(addInvoice(no++, date.startOfDay(), 15, v * 115 / 15, v, 1));
        int grv = 0;
        for (double v : c.purchaseVat)
            VERIFY_SQL(
                addGrv(QStringLiteral("R%1-%2").arg(day).arg(grv++), date.startOfDay(), v * 115 / 15, v));
        const QStringList block = blockOf(run(VatReports::vatReturn, {"day", date, date}));
        // Three headings, three sales lines, three purchase lines and the nett line make ten.
        ASSERT_EQ(block.size(), 10);
        EXPECT_EQ(block.last(), QLatin1String(c.caption) + u'|' + QLatin1String(c.nett));
    }
    // 1500 - 1800 = -300, below the threshold, so claimable.
    EXPECT_EQ(VatReports::nettVat(1500, 1800).caption, QStringLiteral("VAT Claimable"));
    EXPECT_EQ(VatReports::nettVat(0.30, 0.10 + 0.20).caption, QStringLiteral("VAT Payable"));
    EXPECT_EQ(amount(VatReports::nettVat(0.30, 0.10 + 0.20).amount), QStringLiteral("0.00"));
}

// Each menu entry asks for its period under the dialog name of its launcher
// and prints its title line; the preview caption is the form's title.
TEST_P(VatReportsTest, LaunchersNameTheirDialogAndTitleLine)
{
    const struct {
        const char *name, *dialog, *title, *prefix;
    } cases[] = {
        {"sales-vat-by-invoice", "VAT Sales Invoice List", "Sales VAT", "Sales VAT by Invoice for period "},
        {"sales-vat-by-department", "VAT Sales by Dept", "Dept Sales VAT", "Sales VAT by Dept for period "},
        {"sales-vat-summary", "VAT Sales Summary", "Sales VAT Summary", "Sales VAT Summary for period "},
        {"purchase-vat-summary", "Purchases VAT Summary", "Purchase VAT Summary",
         "Purchases VAT Summary for period "},
        {"vat-return", "VAT Return Summary", "VAT Return", "VAT Return Summary for period "},
        {"purchases", "Purchases Invoice/GRV List", "Purchases Summary",
         "Purchases by Invoice/GRV for period "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportEntry* entry = ReportCatalog::find(QLatin1String(c.name));
        ASSERT_TRUE(entry);
        // Each entry asks the user for a date range before it builds its report.
        EXPECT_EQ(entry->selection, SelectionKind::DateRange);
        EXPECT_EQ(entry->dialogName, QLatin1String(c.dialog));
        ReportRequest r = kPeriods[0].request();
        r.db = &db();
        const ReportDef def = entry->build(r);
        EXPECT_EQ(def.title, QLatin1String(c.title));
        // kPeriods[0] covers 01/03/2019 to 03/03/2019, so each title line ends with that range.
        EXPECT_EQ(def.titleLine, QLatin1String(c.prefix) + QStringLiteral("01/03/2019 to 03/03/2019"));
        // The year appearing nowhere in the SQL shows the dates are passed as bound values, not
        // written into the text.
        EXPECT_FALSE(def.sql.contains(QStringLiteral("2019"))) << "the period is bound";
    }
}

// The command line writes the same figures as the preview shows, and the PDF holds them.
TEST_P(VatReportsTest, CommandLineWritesEachVatReport)
{
    // Each of these is built from the catalog just as the launchers do, so the preview and the
    // command line use the same definition.
    for (const char* name : {"sales-vat-by-invoice", "sales-vat-by-department", "sales-vat-summary",
                             "purchase-vat-summary", "vat-return"}) {
        SCOPED_TRACE(name);
        const ReportEntry* entry = ReportCatalog::find(QLatin1String(name));
        ASSERT_TRUE(entry);
        ReportRequest r = kPeriods[0].request();
        r.db = &db();
        const ReportDef def = entry->build(r);
        ReportResult preview;
        VERIFY_SQL(preview = ReportData::fetch(def, db()));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        // The command line opens the test database by its URL and writes the PDF to the temporary
        // directory; error stays empty on success.
        const QString csv = reportCsv(testDb->url().toString(), name, error, {QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(def.titleLine)) << printed.toStdString();
        // Rows are CRLF-separated; SkipEmptyParts drops the empty piece after the final line
        // break.
        const QStringList rows = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (def.summaryBlock) { // every caption and value of the block, in the file and on the page
            const QStringList block = blockOf(preview);
            // One heading row, then one row per caption and value line of the block.
            ASSERT_EQ(rows.size(), block.size() + 1) << csv.toStdString();
            for (int i = 0; i < block.size(); ++i) {
                const QStringList cv = block.at(i).split(u'|');
                EXPECT_TRUE(rows.at(i + 1).startsWith(cv.first())) << rows.at(i + 1).toStdString();
                // the file holds the figure as a plain number
                const QString plain = QString(cv.last()).remove(u',');
                // Heading lines have no value, so only their caption is checked.
                if (!plain.isEmpty())
                    EXPECT_TRUE(rows.at(i + 1).endsWith(u',' + plain)) << rows.at(i + 1).toStdString();
                // No quotes means no field needed quoting, which holds only if no separators
                // remain.
                EXPECT_FALSE(rows.at(i + 1).contains(u'"')) << rows.at(i + 1).toStdString();
                EXPECT_TRUE(printed.contains(cv.last())) << cv.last().toStdString();
                EXPECT_TRUE(printed.contains(cv.first().trimmed())) << cv.first().toStdString();
            }
            continue;
        }
        // Reports without a summary block are a heading row, one row per detail line and a totals
        // row.
        ASSERT_EQ(rows.size(), preview.detailCount() + 2) << "heading, lines, totals";
        expectCsvTotals(rows.last(), preview, printed);
    }
}

BRINVOLT_ENGINES(VatReportsTest);
} // namespace
