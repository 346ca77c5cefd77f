// The discount, void, price override and order type reports, checked against
// figures worked out here from the fixture's rows.
#include "cli/Cli.h"
#include "FixtureTest.h"
#include "PeriodCases.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"
#include "reports/SalesReports.h"
#include "support/TestDb.h"

#include <algorithm>
#include <map>
#include <QFile>
#include <QTemporaryDir>

namespace {
// The money pattern that every expected amount text goes through, so the expectations are
// formatted exactly as the report formats its own cells.
const QString kAmount = QStringLiteral("###,###,##0.00");

// One InvHead row of the fixture. vatPerc becomes the VAT% column of the discount and void lists,
// and stat becomes the order type.
struct Invoice {
    int no;
    QDate date;
    const char* time;
    const char* cashier;
    const char* till;
    double vatPerc;
    const char* stat; // nullptr: no order type stored
    double total;
};
// One InvDetails row. The D and V lines feed the discount and void lists, and any line with a
// known original price that differs from its price is a price override.
struct Line {
    int invNo;
    const char* type; // InvDetTrnType
    double price, origPrice;
    bool origKnown; // false: no original price stored
    double total, vatAmt;
};

// Invoices 1 to 7 lie inside the period and 8 and 9 lie just outside it, as their comments say.
// The order types include each digit 0 to 4, two empty texts, one null and an unknown "7".
const Invoice kInvoices[] = {
    {1, QDate(2019, 3, 1), "08:10", "Anna", "TILL1", 15, "0", 120.00},
    {2, QDate(2019, 3, 1), "09:00", "Ben", "TILL2", 15, "", 80.50},
    {3, QDate(2019, 3, 2), "12:30", "Anna", "TILL1", 14, nullptr, 33.25},
    {4, QDate(2019, 3, 3), "23:30", "Ben", "TILL2", 15, "2", 1000.00},
    {5, QDate(2019, 3, 3), "18:00", "Cleo", "TILL1", 15, "7", 12.00},  // not a known order type
    {6, QDate(2019, 3, 2), "13:00", "Cleo", "TILL1", 15, "4", 40.00},  // "Sit In" by its digit
    {7, QDate(2019, 3, 2), "13:05", "Anna", "TILL2", 15, "", 0.00},    // a second empty one
    {8, QDate(2019, 3, 4), "10:00", "Anna", "TILL1", 15, "1", 500.00}, // after the period
    {9, QDate(2019, 2, 28), "10:00", "Ben", "TILL2", 15, "3", 700.00}, // before it
};
// Invoices 5 and 7 have no lines. Every other invoice mixes types, so each mode's list has to pick
// out its own lines.
const Line kLines[] = {
    {1, "S", 10.00, 10.00, true, 20.00, 2.61},
    {1, "D", -5.00, -5.00, true, -5.00, -0.65},
    {1, "V", 12.50, 12.50, true, 12.50, 1.63},
    {2, "S", 8.00, 10.00, true, 16.00, 2.09}, // sold below its price
    {2, "D", -1.25, -1.25, true, -1.25, -0.16},
    {3, "S", 15.00, 12.00, true, 15.00, 1.84}, // above it
    {3, "V", 33.25, 33.25, true, 33.25, 4.08},
    {3, "S", 5.00, 0, false, 5.00, 0.65}, // no original price: not known to be overridden
    {4, "D", -100.00, -100.00, true, -100.00, -13.04},
    {4, "S", 0.00, 20.00, true, 0.00, 0.00}, // given away
    {6, "V", 40.00, 40.00, true, 40.00, 5.22},
    {8, "D", -9.00, -9.00, true, -9.00, -1.17},
    {8, "S", 1.00, 2.00, true, 1.00, 0.13},
    {9, "V", 7.00, 7.00, true, 7.00, 0.91},
    {9, "S", 3.00, 4.00, true, 3.00, 0.39},
};

// A linear search of kInvoices. It throws on an unknown number, so a wrong invoice number in
// kLines stops the test instead of giving wrong figures.
const Invoice& invoice(int no)
{
    for (const auto& i : kInvoices)
        if (i.no == no)
            return i;
    throw std::logic_error("no such invoice");
}

QString amount(double v)
{
    return formatNumber(kAmount, v);
}

// The printed detail lines and the summary texts of a report.
struct Printed {
    QList<QStringList> lines;
    QStringList summary;
};

class SalesCreditsTest : public FixtureTest {
protected:
    void insertFixture() override
    {
        // Typed null values. A missing order type and a missing original price are stored as SQL
        // NULL, which is distinct from an empty text or 0.
        const QVariant noText(QMetaType::fromType<QString>()), noNumber(QMetaType::fromType<double>());
        // InvVATAmt is 0 on each head. The lists under test take the VAT amount from the lines and
        // the VAT% from the head.
        for (const auto& i : kInvoices)
            db().exec(QStringLiteral(
                          "insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvCashier, "
                          "InvVatPerc, InvTotal, InvStat, InvVATAmt) values (:n, :d, :t, :till, :c, :vat, "
                          ":tot, :stat, 0)"),
                      {{"n", i.no},
                       {"d", i.date},
                       {"t", i.time},
                       {"till", i.till},
                       {"c", i.cashier},
                       {"vat", i.vatPerc},
                       {"tot", i.total},
                       {"stat", i.stat ? QVariant(QString::fromLatin1(i.stat)) : noText}});
        // Every line is the same Coffee PLU at quantity 1; only the prices, totals, VAT and type
        // differ between lines.
        for (const auto& l : kLines)
            db().exec(
                QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                               "InvDetPrice, InvDetOrigPrice, InvDetTotal, InvDetVatAmt, InvDetTrnType) "
                               "values (:n, '100', 'Coffee', 1, :p, :o, :tot, :vat, :type)"),
                {{"n", l.invNo},
                 {"p", l.price},
                 {"o", l.origKnown ? QVariant(l.origPrice) : noNumber},
                 {"tot", l.total},
                 {"vat", l.vatAmt},
                 {"type", l.type}});
    }

    void fetch(const ReportDef& def, ReportResult& r) { VERIFY_SQL(r = ReportData::fetch(def, db())); }

    // Runs the report and keeps only the texts of the detail lines and of the summary; any other
    // band is dropped. A summary line, when there is one, must be captioned "Totals".
    Printed print(const ReportDef& def)
    {
        ReportResult r;
        fetch(def, r);
        Printed out;
        for (const ReportLine& l : r.lines)
            if (l.kind == BandKind::Detail)
                out.lines << l.texts;
        if (const ReportLine* s = r.summary()) {
            EXPECT_EQ(s->caption, QStringLiteral("Totals"));
            out.summary = s->texts;
        }
        return out;
    }

    // The invoice columns every line list opens with.
    static QStringList invoiceTexts(const Line& l)
    {
        // Dates are expected in dd/MM/yyyy, the form these lists print.
        const Invoice& i = invoice(l.invNo);
        return {QString::number(i.no), i.date.toString(QStringLiteral("dd/MM/yyyy")), QLatin1String(i.time),
                QLatin1String(i.cashier), QLatin1String(i.till)};
    }
};

TEST_P(SalesCreditsTest, DiscountsAndVoidsListTheLinesOfTheirType)
{
    for (const char* mode : {"D", "V"})
        for (const PeriodCase& p : kPeriods) {
            SCOPED_TRACE(std::string(mode) + ", " + p.what);
            Printed want;
            double vat = 0, total = 0;
            for (const Line& l : kLines) // the fixture lists each invoice's lines in order
                if (QLatin1String(l.type) == QLatin1String(mode) && p.inside(invoice(l.invNo).date)) {
                    // The columns are the five invoice texts, the VAT% in ##0.00, then the line's
                    // VAT amount and its total.
                    want.lines << invoiceTexts(l) + QStringList{formatNumber(QStringLiteral("##0.00"),
                                                                             invoice(l.invNo).vatPerc),
                                                                amount(l.vatAmt), amount(l.total)};
                    vat += l.vatAmt;
                    total += l.total;
                }
            const ReportDef def = SalesReports::discountSummary(p.request(QLatin1String(mode)));
            const Printed got = print(def);
            EXPECT_EQ(got.lines, want.lines);
            // One summary cell per column. Only the last two are checked here, the VAT amount and
            // the discount or void total.
            ASSERT_EQ(got.summary.size(), 8);
            EXPECT_EQ(got.summary.mid(6), QStringList({amount(vat), amount(total)}));
            EXPECT_EQ(def.columns.last().heading,
                      mode == std::string("D") ? QStringLiteral("Discount") : QStringLiteral("Void"));
            EXPECT_EQ(def.titleLine, (mode == std::string("D") ? QStringLiteral("Line Item Discount List")
                                                               : QStringLiteral("Line Item Void List")) +
                                         QStringLiteral(" for period ") + ReportText::shortDate(p.from) +
                                         QStringLiteral(" to ") + ReportText::shortDate(p.to));
            // No quote followed by the mode letter appears in the SQL, so the mode must reach the
            // query as a bound value.
            EXPECT_FALSE(def.sql.contains(QLatin1String("'") + QLatin1String(mode)))
                << "the mode is bound, never written into the SQL";
        }
}

TEST_P(SalesCreditsTest, PriceOverridesListLinesSoldAtAnotherPrice)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        Printed want;
        double orig = 0, price = 0;
        for (const Line& l : kLines)
            if (l.origKnown && l.price != l.origPrice && p.inside(invoice(l.invNo).date)) {
                want.lines << invoiceTexts(l) + QStringList{amount(l.origPrice), amount(l.price),
                                                            amount(l.price - l.origPrice)};
                orig += l.origPrice;
                price += l.price;
            }
        const Printed got = print(SalesReports::priceOverrides(p.request()));
        EXPECT_EQ(got.lines, want.lines);
        ASSERT_EQ(got.summary.size(), 8);
        // Cells 5 to 7 of the summary hold the totals of the original price, the sold price and
        // their difference.
        EXPECT_EQ(got.summary.mid(5), QStringList({amount(orig), amount(price), amount(price - orig)}));
    }
}

TEST(SalesReports, OrderTypeNames)
{
    // The digits 0 to 4 have names, and an empty text is Sit In just like "4". Anything else, such
    // as 5, -1 or a letter, is shown as stored.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Pick Up"}, {"1", "Delivery"}, {"2", "Table"}, {"3", "Counter Sale"}, {"4", "Sit In"},
        {"", "Sit In"},   {"5", "5"},        {"X", "X"},     {"-1", "-1"}};
    for (const auto& [stat, name] : cases)
        EXPECT_EQ(SalesReports::orderTypeName(QLatin1String(stat)), QLatin1String(name)) << stat;
}

TEST_P(SalesCreditsTest, OrderTypesCountEveryInvoiceOfThePeriod)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        std::map<QString, std::pair<int, double>> byStat; // an empty or missing order type is a sit-in
        int count = 0;
        double total = 0;
        for (const Invoice& i : kInvoices)
            if (p.inside(i.date)) {
                // A null or empty stat is keyed as "4", so it merges with the invoices typed 4.
                // The std::map orders the keys as text ("0" to "4", then "7"), and the report's
                // lines must come in that same order.
                auto& [n, sum] = byStat[QLatin1String(i.stat && *i.stat ? i.stat : "4")];
                ++n;
                sum += i.total;
                ++count;
                total += i.total;
            }
        Printed want;
        for (const auto& [stat, v] : byStat)
            want.lines << QStringList{SalesReports::orderTypeName(stat), amount(v.first), amount(v.second),
                                      amount(v.second / v.first)};
        const Printed got = print(SalesReports::orderTypes(p.request()));
        EXPECT_EQ(got.lines, want.lines);
        ASSERT_EQ(got.summary.size(), 4);
        EXPECT_EQ(got.summary.mid(1),
                  QStringList({amount(count), amount(total), amount(count ? total / count : 0)}));
    }
    // The whole period: both empty invoices, the one without a type and the one
    // typed "4" are one "Sit In" line.
    const Printed got = print(SalesReports::orderTypes(kPeriods[0].request()));
    const auto sitIn = std::find_if(got.lines.cbegin(), got.lines.cend(),
                                    [](const QStringList& line) { return line.first() == u"Sit In"; });
    ASSERT_NE(sitIn, got.lines.cend());
    // The Sit In line is invoices 2, 3, 6 and 7: 80.50 + 33.25 + 40.00 + 0.00 = 153.75, divided by
    // 4 is 38.4375, shown as 38.44.
    EXPECT_EQ(*sitIn, QStringList({"Sit In", "4.00", "153.75", "38.44"}));
    // There must be exactly one Sit In line, so the null, empty and "4" types are not split into
    // separate lines.
    EXPECT_EQ(std::count_if(got.lines.cbegin(), got.lines.cend(),
                            [](const QStringList& line) { return line.first() == u"Sit In"; }),
              1);
}

TEST_P(SalesCreditsTest, TotalsStayTheSameHoweverOftenTheReportIsLaidOut)
{
    for (const QString& mode : {QStringLiteral("D"), QStringLiteral("V")}) {
        const ReportDef def = SalesReports::discountSummary(kPeriods[0].request(mode));
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(def, db()));
        ReportState state;
        ReportEngine engine(def, state);
        // Prepare and render, then prepare again and render twice on the same engine and state.
        // The last page must still read as the first render did, so totals are not added up again
        // on each layout pass.
        engine.prepare(r);
        const QString once = engine.render(r).pages.last().text();
        engine.prepare(r);
        engine.render(r);
        EXPECT_EQ(engine.render(r).pages.last().text(), once);
        // The grand total, the last summary text, must appear on the last page.
        EXPECT_TRUE(once.contains(r.summary()->texts.last())) << once.toStdString();
    }
}

// The command line writes the same figures as the preview shows.
TEST_P(SalesCreditsTest, CommandLineWritesEachReport)
{
    // The CSV heading row expected for each report name, with CRLF line ends.
    const std::pair<const char*, const char*> cases[] = {
        {"discounts", "Invoice,Date,Time,Cashier,Till Point,VAT%,VAT Amount,Discount\r\n"},
        {"voids", "Invoice,Date,Time,Cashier,Till Point,VAT%,VAT Amount,Void\r\n"},
        {"price-overrides", "Invoice,Date,Time,Cashier,Till Point,Orig Price,O/Ride Price,Difference\r\n"},
        {"order-types", "Order Type,No of Invoices,Turnover,Avg per Invoice\r\n"}};
    for (const auto& [name, heading] : cases) {
        SCOPED_TRACE(name);
        const ReportEntry* entry = ReportCatalog::find(QLatin1String(name));
        ASSERT_TRUE(entry);
        // The catalog entry's mode goes into the request, so the preview is built the same way the
        // catalog builds the report.
        ReportRequest r = kPeriods[0].request(entry->mode);
        const ReportDef def = entry->build(r);
        ReportResult preview;
        VERIFY_SQL(preview = ReportData::fetch(def, db()));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        // The extra --pdf argument makes the same run write a PDF, which is checked alongside the
        // returned CSV text.
        const QString text = reportCsv(testDb->url().toString(), name, error, {QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(def.titleLine)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(preview.summary()->texts.last())) << printed.toStdString();
        // SkipEmptyParts drops the empty piece after the final CRLF, which leaves the heading, one
        // row per detail line and the totals row.
        const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), preview.detailCount() + 2) << "heading, lines, totals";
        EXPECT_EQ((rows.first() + QStringLiteral("\r\n")).toStdString(), heading);
        QStringList totals = rows.last().split(u',');
        ASSERT_EQ(totals.size(), preview.columns.size());
        EXPECT_EQ(totals.first(), QStringLiteral("Totals"));
        const ReportLine* shown = preview.summary();
        // Empty summary cells are skipped. Each other cell compares the CSV's number with the
        // summary's raw value to within half a cent.
        for (int c = 1; c < shown->texts.size(); ++c)
            if (!shown->texts.at(c).isEmpty()) {
                EXPECT_NEAR(totals.at(c).toDouble(), shown->values.at(c).toDouble(), 0.005) << c;
            }
    }
}

BRINVOLT_ENGINES(SalesCreditsTest);
} // namespace
