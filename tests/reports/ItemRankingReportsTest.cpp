// The top items, dormant items and royalty reports, checked against figures
// worked out here from the fixture's rows.
#include "cli/Cli.h"
#include "FixtureTest.h"
#include "PeriodCases.h"
#include "reports/Format.h"
#include "reports/SalesReports.h"
#include "support/TestDb.h"

#include <algorithm>
#include <map>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {
// Amount pattern shared by the value, average and combo-total columns: it groups thousands and
// keeps two decimals, so 14 is written "14.00" and 1234.5 is written "1,234.50".
const QString kAmount = QStringLiteral("###,###,##0.00");

// One InvHead row. Its total is stored as InvTotal, and the royalty test sums it as the turnover
// independently of the lines.
struct Invoice {
    int no;
    QDate date;
    double total;
};
// One InvDetails row. plu is a raw pointer, so whatever it points at must outlive every copy of
// the Line, including the copies appended to m_lines.
struct Line {
    int invNo;
    const char* plu;
    const char* desc;
    double qty, price;
};

// Stock codes with their descriptions. The dormant test expects its rows in this order, and 800 is
// deliberately absent.
const char* const kStock[][2] = {{"100", "Coffee"}, {"200", "Cake"}, {"300", "Pie"}, {"400", "Tea"},
                                 {"500", "Scone"},  {"600", "Jam"},  {"700", "Free"}};
// The period's turnover is 1 000.00.
const Invoice kInvoices[] = {{1, QDate(2019, 3, 1), 400.00},
                             {2, QDate(2019, 3, 2), 350.50},
                             {3, QDate(2019, 3, 3), 249.50},
                             {4, QDate(2019, 3, 4), 77.00},
                             {5, QDate(2019, 2, 28), 77.00}};
// Within invoices 1 to 3 the ranked totals are 800: 7, 100: 3+2=5, 300: 5, 400: 5, 200: 2-1=1 and
// 700: 0. Jam appears only outside that range.
const Line kLines[] = {
    {1, "100", "Coffee", 3, 12.50},
    {1, "200", "Cake", 2, 30.00},
    {1, "9999999999", "Open price", 50, 1.00}, // never ranked
    {1, " ", "Blank", 40, 1.00},               // a blank PLU: never ranked
    {1, "", "Empty", 45, 1.00},
    {2, "300", "Pie", 5, 22.00}, // Coffee, Pie and Tea sell 5 each: ordered by PLU
    {2, "400", "Tea", 5, 9.00},
    {2, "9999999998", "Open price", 30, 1.00},
    {2, "700", "Free", 0, 0.00},    // sells nothing and still is not dormant
    {2, "800", "Unknown", 7, 2.00}, // no Stock row, ranked all the same
    {3, "100", "Coffee", 2, 13.00},
    {3, "9999999997", "Open price", 20, 1.00},
    {3, "200", "Cake", -1, 30.00}, // a refund
    {4, "600", "Jam", 99, 1.00},   // after the period
    {5, "600", "Jam", 1, 1.00},    // before it
};

// One StockSlave row: the master PLU, the linked code, and how many of the linked item each master
// sale uses.
struct Link {
    const char* master;
    const char* slave;
    double qty;
};
// Cake is linked to Coffee and to Tea in other quantities; 800 has no Stock row.
const Link kLinks[] = {{"100", "200", 1}, {"100", "300", 0.5}, {"400", "200", 2}, {"800", "500", 3}};

// Returns an empty string for a code with no kStock entry. This makes the expected combo header
// for master 800 just "header ".
QString descOf(const QString& code)
{
    for (const auto& s : kStock)
        if (code == QLatin1String(s[0]))
            return QLatin1String(s[1]);
    return {};
}

// Throws for an unknown invoice number, so every Line, including added ones, must name one of
// kInvoices' numbers.
QDate dateOf(int invNo)
{
    for (const auto& i : kInvoices)
        if (i.no == invNo)
            return i.date;
    throw std::logic_error("no such invoice");
}

// Excludes PLUs that are empty or only whitespace, and PLUs starting with the prefix 999999999
// that the open-price lines carry.
bool ranked(const QString& plu)
{
    return !plu.trimmed().isEmpty() && !plu.startsWith(QLatin1String("999999999"));
}

class ItemRankingReportsTest : public FixtureTest {
protected:
    // Called from FixtureTest's SetUp inside its single transaction. It writes Stock first, then
    // invoice heads, then lines, then links.
    void insertFixture() override
    {
        for (const auto& s : kStock)
            db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc) values (:c, :d)"),
                      {{"c", s[0]}, {"d", s[1]}});
        for (const auto& i : kInvoices)
            db().exec(
                QStringLiteral(
                    "insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill) values (:n, :d, "
                    ":t, 0, 'TILL1')"),
                {{"n", i.no}, {"d", i.date}, {"t", i.total}});
        // Writes m_lines rather than kLines so that the database and the expected figures start
        // from the same rows.
        for (const auto& l : m_lines)
            insertLine(l);
        for (const auto& k : kLinks)
            db().exec(
                QStringLiteral("insert into StockSlave (StkSlvMaster, StkSlvCode, StkSlvQty) values (:m, "
                               ":s, :q)"),
                {{"m", k.master}, {"s", k.slave}, {"q", k.qty}});
    }

    // InvDetTotal is stored as qty × price, so the refund line gets -1 × 30 = -30.
    void insertLine(const Line& l)
    {
        db().exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                                 "InvDetPrice, InvDetTotal) values (:n, :p, :d, :q, :price, :tot)"),
                  {{"n", l.invNo},
                   {"p", QString::fromLatin1(l.plu)},
                   {"d", l.desc},
                   {"q", l.qty},
                   {"price", l.price},
                   {"tot", l.qty * l.price}});
    }

    // Fetches the report into r so callers can still inspect summary and block lines. It returns
    // only the Detail bands' texts, in report order.
    QList<QStringList> printed(const ReportDef& def, ReportResult& r)
    {
        r = ReportData::fetch(def, db());
        QList<QStringList> lines;
        for (const ReportLine& l : r.lines)
            if (l.kind == BandKind::Detail)
                lines << l.texts;
        return lines;
    }

    // The ranking worked out from the lines: quantity down, then PLU, at most 30.
    QList<QStringList> expectedTop(const PeriodCase& p) const
    {
        // Keyed by PLU and then description. The map's ascending key order becomes the tie-break
        // once the stable sort below leaves equal quantities untouched.
        std::map<std::pair<QString, QString>, std::pair<double, double>> sold;
        for (const Line& l : m_lines)
            if (p.inside(dateOf(l.invNo)) && ranked(QString::fromLatin1(l.plu))) {
                auto& [qty, value] = sold[{QString::fromLatin1(l.plu), QLatin1String(l.desc)}];
                qty += l.qty;
                value += l.qty * l.price;
            }
        std::vector<std::pair<std::pair<QString, QString>, std::pair<double, double>>> rank(sold.begin(),
                                                                                            sold.end());
        // A stable sort on quantity alone keeps 100, 300 and 400, each with 5 sold, in their PLU
        // order after 800's 7.
        std::stable_sort(rank.begin(), rank.end(),
                         [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        QList<QStringList> out;
        // Caps the list at 30 rows. The average is value over quantity, falling back to 0 when
        // nothing was sold, so Free's 0 sold gives "0.00". QString::number writes 7.0 as "7".
        for (const auto& [key, v] : rank)
            if (out.size() < 30)
                out << QStringList{key.first, key.second, QString::number(v.first),
                                   formatNumber(kAmount, v.second),
                                   formatNumber(kAmount, v.first ? v.second / v.first : 0)};
        return out;
    }

    // Starts as a copy of kLines. TopItemsStopAtThirty appends to it so that the expectations see
    // the extra rows.
    std::vector<Line> m_lines{std::begin(kLines), std::end(kLines)};
};

TEST_P(ItemRankingReportsTest, TopItemsRankTheQuantitySold)
{
    // Checks every period case against the recomputed ranking; the top-items report must have no
    // summary band.
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        ReportResult r;
        QList<QStringList> got;
        VERIFY_SQL(got = printed(SalesReports::topItems(p.request()), r));
        EXPECT_EQ(got, expectedTop(p));
        EXPECT_EQ(r.summary(), nullptr);
    }
    ReportResult r;
    QList<QStringList> got;
    VERIFY_SQL(got = printed(SalesReports::topItems(kPeriods[0].request()), r));
    QStringList order;
    for (const QStringList& l : got)
        order << l.first();
    // Expects kPeriods[0] to cover invoices 1 to 3. Jam, sold only on invoices 4 and 5, is
    // therefore absent, while Free, with 0 sold, stays in last.
    EXPECT_EQ(order, QStringList({"800", "100", "300", "400", "200", "700"}))
        << "equal quantities by PLU; open and blank PLUs left out";
}

TEST_P(ItemRankingReportsTest, TopItemsStopAtThirty)
{
    // The Lines keep pointers into these arrays, so all 35 are pushed before any pointer is taken,
    // which means no later reallocation can move them. Being static, the vector survives between
    // runs and must be cleared.
    static std::vector<QByteArray> codes; // the lines keep pointers to them
    codes.clear();
    for (int i = 0; i < 35; ++i)
        codes.push_back(QByteArray::number(2000 + i));
    std::vector<Line> more;
    // Spreads the extras over invoices 1 to 3 with quantities 1 to 9. That gives 41 ranked entries
    // with many ties, so the cut at 30 falls among equal quantities.
    for (int i = 0; i < 35; ++i)
        more.push_back({1 + i % 3, codes[std::size_t(i)].constData(), "Extra", double(1 + i % 9), 2.0});
    // The fixture's transaction is already committed by now, so the extra rows get a transaction
    // of their own.
    VERIFY_SQL({
        Transaction t(db());
        for (const Line& l : more)
            insertLine(l);
        t.commit();
    });
    m_lines.insert(m_lines.end(), more.begin(), more.end());
    ReportResult r;
    QList<QStringList> got;
    VERIFY_SQL(got = printed(SalesReports::topItems(kPeriods[0].request()), r));
    ASSERT_EQ(got.size(), 30);
    EXPECT_EQ(got, expectedTop(kPeriods[0]));
}

// An item is dormant when no line with exactly its code lies in the period. A line selling 0, like
// Free's, still counts as a sale.
TEST_P(ItemRankingReportsTest, DormantItemsSoldNothingInThePeriod)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        QList<QStringList> want;
        for (const auto& s : kStock) {
            const bool sold = std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& l) {
                return QLatin1String(l.plu) == QLatin1String(s[0]) && p.inside(dateOf(l.invNo));
            });
            if (!sold)
                want << QStringList{QLatin1String(s[0]), QLatin1String(s[1])};
        }
        ReportResult r;
        QList<QStringList> got;
        VERIFY_SQL(got = printed(SalesReports::dormantItems(p.request()), r));
        EXPECT_EQ(got, want);
    }
}

// For each line in the period whose PLU is a link's master, the test adds the master quantity sold
// and that quantity times the link quantity. Coffee's 5 gives "Cake|5|1|5.00" and
// "Pie|5|0.5|2.50".
TEST_P(ItemRankingReportsTest, ComboSalesShowWhatTheLinkedItemsUsed)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        std::map<std::pair<QString, QString>, std::pair<double, double>> used; // by master and linked item
        for (const Line& l : m_lines)
            for (const Link& k : kLinks)
                if (p.inside(dateOf(l.invNo)) && QLatin1String(l.plu) == QLatin1String(k.master)) {
                    auto& [sold, total] = used[{QLatin1String(k.master), QLatin1String(k.slave)}];
                    sold += l.qty;
                    total += l.qty * k.qty;
                }
        QStringList want;
        // The sentinel matches no master code, so the first master always opens with a header.
        QString master = QStringLiteral("none");
        for (const auto& [key, v] : used) {
            // The map is ordered by master, then by linked code, so each master's rows are
            // contiguous and need only one header.
            if (key.first != master)
                want << QStringLiteral("header ") + descOf(key.first);
            master = key.first;
            double recipe = 0;
            for (const Link& k : kLinks)
                if (key == std::pair(QString::fromLatin1(k.master), QString::fromLatin1(k.slave)))
                    recipe = k.qty;
            want << QStringList{descOf(key.second), QString::number(v.first), QString::number(recipe),
                                formatNumber(kAmount, v.second)}
                        .join(u'|');
        }
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::comboSales(p.request()), db()));
        QStringList got;
        for (const ReportLine& l : r.lines)
            got << (l.kind == BandKind::GroupHeader ? QStringLiteral("header ") + l.caption
                                                    : l.texts.join(u'|'));
        EXPECT_EQ(got, want);
        EXPECT_EQ(r.summary(), nullptr);
    }
}

// Turnover comes from InvTotal of the invoices in the period. For invoices 1 to 3 that is 1000.00,
// and 5% of it gives 50.00 payable. No detail rows are expected, only block lines joined as
// caption|first text.
TEST_P(ItemRankingReportsTest, RoyaltyDeclaresThePercentageOfTheTurnover)
{
    VERIFY_SQL(db().exec(QStringLiteral("update System set Royalty = :r, CompLine1 = :a, CompLine2 = :b, "
                                        "CompLine3 = :c"),
                         {{"r", 5.0}, {"a", "1 Main Road"}, {"b", "Springs"}, {"c", "VAT 123"}}));
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        double turnover = 0;
        for (const Invoice& i : kInvoices)
            if (p.inside(i.date))
                turnover += i.total;
        ReportRequest req = p.request();
        // The royalty definition takes the database through the request, so building it is wrapped
        // in VERIFY_SQL like the fetches.
        req.db = &db();
        ReportDef def;
        VERIFY_SQL(def = SalesReports::royalty(req));
        ReportResult r;
        QList<QStringList> details;
        VERIFY_SQL(details = printed(def, r));
        // No Detail rows are expected: the declaration appears only as block lines.
        EXPECT_TRUE(details.isEmpty());
        QStringList block;
        for (const ReportLine& l : r.lines)
            if (l.block)
                block << l.caption + u'|' + l.texts.value(0);
        EXPECT_EQ(block,
                  QStringList({"ROYALTY DECLARATION|", "Franchise Name|Cafe", "|1 Main Road", "|Springs",
                               "|VAT 123", "    Total Turnover for period|" + formatNumber(kAmount, turnover),
                               "    Royalty Percentage|5.00",
                               "    Royalty Payable|" + formatNumber(kAmount, turnover * 0.05)}));
    }
}

// The command line writes each report; the royalty's PDF holds the declaration.
TEST_P(ItemRankingReportsTest, CommandLineWritesEachReport)
{
    VERIFY_SQL(db().exec(QStringLiteral("update System set Royalty = :r"), {{"r", 5.0}}));
    // The expected fragments follow from the traces above. For example, 800 sold 7 at 2.00, giving
    // 14.00. The CSV rows end in CRLF.
    const std::pair<const char*, const char*> cases[] = {{"top-items", "800,Unknown,7,14.00,2.00\r\n"},
                                                         {"dormant-items", "500,Scone\r\n"},
                                                         {"combo-sales", "Cake,5,1,5.00\r\n"},
                                                         {"royalty", "1,000.00"}};
    for (const auto& [name, shows] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("r.csv")),
                      pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // Runs the command line for invoices 1 to 3 and writes both a CSV and a PDF into a
        // temporary directory. A nonzero exit prints whatever went to the error stream.
        ASSERT_EQ(runCli({"--db", testDb->url().toString(), "report", name, "--from", "2019-03-01", "--to",
                          "2019-03-03", "--csv", csv, "--pdf", pdf},
                         out, err),
                  0)
            << errText.toStdString();
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QProcess pdfText;
        // Extracts the PDF's text through pdftotext, with "-" sending it to standard output. If
        // the tool is missing, inPdf stays empty and the PDF checks fail.
        pdfText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        pdfText.waitForFinished(30000);
        const QString inPdf = QString::fromUtf8(pdfText.readAllStandardOutput());
        if (name == std::string("royalty")) {
            EXPECT_TRUE(inPdf.contains(QStringLiteral("ROYALTY DECLARATION"))) << inPdf.toStdString();
            EXPECT_TRUE(inPdf.contains(QStringLiteral("50.00"))) << inPdf.toStdString();
            EXPECT_TRUE(inPdf.contains(QLatin1String(shows))) << inPdf.toStdString();
            // The CSV's royalty figures carry no grouping ("1000.00"), whereas the PDF shows the
            // grouped "1,000.00".
            EXPECT_TRUE(text.contains(QStringLiteral("Royalty Payable,50.00\r\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Total Turnover for period,1000.00\r\n")))
                << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QLatin1String(shows))) << text.toStdString();
            EXPECT_TRUE(inPdf.contains(QStringLiteral(" for period 01/03/2019 to 03/03/2019")))
                << inPdf.toStdString();
        }
    }
}

// Instantiates the parameterised tests above. Without it, none of the TEST_P bodies would run.
BRINVOLT_ENGINES(ItemRankingReportsTest);
} // namespace
