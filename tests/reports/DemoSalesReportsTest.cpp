// The item turnover list and the invoice summary on a demo shop, checked
// against figures summed here from the raw sales rows.
#include "data/Values.h"
#include "reports/Format.h"
#include "reports/SalesReports.h"
#include "support/DemoShopTest.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// A filter holding this value places no restriction on its field.
const QString kAll = QStringLiteral("All");

// One InvHead row. The time is kept as text, because counts() compares it as a string.
struct Invoice {
    int no = 0;
    QDate date;
    QString time, till;
    double vat = 0, total = 0;
};

// One sales line with what the filters look at.
struct Sale {
    // This points into m_invoices. It stays valid while that map only grows, but readSales()
    // clears the map, so every Sale must be rebuilt along with it.
    const Invoice* inv = nullptr;
    QString plu, desc, dept;
    bool onFile = false; // the PLU has a Stock row
    double qty = 0, total = 0, cost = 0;
};

// cost holds unit cost times quantity, summed, not the unit cost.
struct Turnover {
    double qty = 0, turnover = 0, cost = 0;
};
using TurnoverKey = std::pair<QString, QString>; // PLU and description: the report's grouping and order
using Expected = std::map<TurnoverKey, Turnover>;

// Adds the figures of every entry. An empty map gives all zeros.
Turnover sumOf(const Expected& e)
{
    Turnover t;
    for (const auto& [key, v] : e) {
        t.qty += v.qty;
        t.turnover += v.turnover;
        t.cost += v.cost;
    }
    return t;
}

class DemoSalesReportsTest : public DemoShopTest {
protected:
    void SetUp() override
    {
        DemoShopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(readSales());
        ASSERT_GT(m_sales.size(), 100u);
    }

    void readSales()
    {
        // Both containers are cleared together, because each Sale points into the invoice map that
        // is being rebuilt.
        m_invoices.clear();
        m_sales.clear();
        // Maps each PLU to its department. A PLU found here is also what marks a line as on file.
        std::map<QString, QString> deptOf;
        {
            Database::Rows r = db().select(QStringLiteral("select StkCode, StkDept from Stock"));
            while (r.next())
                deptOf[Values::toString(r.value(0))] = Values::toString(r.value(1));
        }
        {
            Database::Rows r = db().select(
                QStringLiteral("select InvNo, InvDate, InvTime, InvTill, InvVATAmt, InvTotal from InvHead"));
            while (r.next())
                m_invoices[Values::toInt(r.value(0))] = {
                    Values::toInt(r.value(0)),    Values::toDate(r.value(1)),   Values::toString(r.value(2)),
                    Values::toString(r.value(3)), Values::toDouble(r.value(4)), Values::toDouble(r.value(5))};
        }
        Database::Rows r = db().select(QStringLiteral(
            "select InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, InvDetTotal, InvDetCost from InvDetails"));
        while (r.next()) {
            Sale s;
            // at() throws when a detail row names an invoice number that InvHead does not have.
            s.inv = &m_invoices.at(Values::toInt(r.value(0)));
            s.plu = Values::toString(r.value(1));
            s.desc = Values::toString(r.value(2));
            const auto it = deptOf.find(s.plu);
            s.onFile = it != deptOf.end();
            s.dept = s.onFile ? it->second : QString();
            s.qty = Values::toDouble(r.value(3));
            s.total = Values::toDouble(r.value(4));
            s.cost = Values::toDouble(r.value(5));
            m_sales.push_back(s);
        }
    }

    // This is the date of the lowest-numbered invoice, while lastDay() scans every invoice for the
    // latest date.
    QDate firstDay() const { return m_invoices.begin()->second.date; }
    QDate lastDay() const
    {
        QDate d = firstDay();
        for (const auto& [no, inv] : m_invoices)
            d = std::max(d, inv.date);
        return d;
    }
    // Filter and range get the same dates. The time window and the item, department and till
    // filters keep ReportSelection's defaults.
    ReportSelection period() const
    {
        ReportSelection s;
        s.FilterFrom = s.RangeFrom = firstDay();
        s.FilterTo = s.RangeTo = lastDay();
        return s;
    }

    // Whether a line counts in the item turnover list under that selection.
    static bool counts(const Sale& l, const ReportSelection& s)
    {
        // Both bounds become zero-padded "HH:mm" text, so the string comparison with the invoice
        // time orders correctly ("07:30" < "11:00"), and both bounds are inclusive.
        const QString from = s.FilterTimeFrom.toString(QStringLiteral("HH:mm"));
        const QString to = s.FilterTimeTo.toString(QStringLiteral("HH:mm"));
        // Only lines whose PLU has a Stock row and whose total is positive are counted.
        return l.onFile && l.total > 0 && l.inv->date >= s.FilterFrom && l.inv->date <= s.FilterTo &&
               l.inv->time >= from && l.inv->time <= to && (s.FilterItem == kAll || l.desc == s.FilterItem) &&
               (s.FilterDepartment == kAll || l.dept == s.FilterDepartment) &&
               (s.FilterTill == kAll || l.inv->till == s.FilterTill);
    }

    Expected expectedTurnover(const ReportSelection& s) const
    {
        Expected out;
        for (const Sale& l : m_sales) {
            if (!counts(l, s))
                continue;
            // Grouping by (PLU, description) reproduces the report's grouping and order, so the
            // detail lines can be walked in step.
            Turnover& t = out[{l.plu, l.desc}];
            t.qty += l.qty;
            t.turnover += l.total;
            // The line cost is a unit cost, so it is scaled by the quantity.
            t.cost += l.cost * l.qty;
        }
        return out;
    }

    // Fetches the report and compares every line and the totals; returns the expected figures.
    Expected checkItemTurnover(const ReportSelection& s, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        const Expected expected = expectedTurnover(s);
        ReportResult r;
        try {
            r = ReportData::fetch(SalesReports::itemTurnoverList({s, QStringLiteral("Demo")}), db());
        } catch (const DbError& e) {
            ADD_FAILURE() << "SQL failed: " << e.message().toStdString();
            // Returning the expected figures even on failure keeps the callers' sums usable after
            // a recorded failure.
            return expected;
        }
        EXPECT_EQ(r.detailCount(), int(expected.size()));
        auto it = expected.begin();
        for (const ReportLine& l : r.lines) {
            // Comparison stops once the expected entries run out. A count mismatch has already
            // been reported at the line above.
            if (l.kind != BandKind::Detail || it == expected.end())
                continue;
            const Turnover& e = it->second;
            SCOPED_TRACE(it->first.first.toStdString());
            EXPECT_EQ(l.values.at(0).toString(), it->first.second);
            EXPECT_NEAR(l.values.at(1).toDouble(), e.qty, 1e-6);
            EXPECT_NEAR(l.values.at(2).toDouble(), e.turnover, 1e-6);
            EXPECT_NEAR(l.values.at(3).toDouble(), e.cost, 1e-6);
            // Column 4 is the average price, column 5 the margin and column 6 cost as a percentage
            // of turnover. A turnover of 20 and a cost of 5 give 15 and 25.
            EXPECT_NEAR(l.values.at(4).toDouble(), e.qty == 0 ? 0 : e.turnover / e.qty, 1e-6);
            EXPECT_NEAR(l.values.at(5).toDouble(), e.turnover - e.cost, 1e-6);
            // Every entry sums only positive totals, so turnover is never zero in this division.
            EXPECT_NEAR(l.values.at(6).toDouble(), e.cost / e.turnover * 100, 1e-6);
            ++it;
        }
        const Turnover sum = sumOf(expected);
        const ReportLine* total = r.summary();
        if (!total) {
            ADD_FAILURE() << "no summary line";
            return expected;
        }
        EXPECT_EQ(total->caption, QStringLiteral("TOTAL FOR PERIOD"));
        EXPECT_NEAR(total->values.at(1).toDouble(), sum.qty, 1e-6);
        EXPECT_NEAR(total->values.at(2).toDouble(), sum.turnover, 1e-6);
        EXPECT_NEAR(total->values.at(3).toDouble(), sum.cost, 1e-6);
        EXPECT_NEAR(total->values.at(5).toDouble(), sum.turnover - sum.cost, 1e-6);
        // Unlike the per-line check, the total percentage is guarded, because an empty expectation
        // sums to a zero turnover.
        EXPECT_NEAR(total->values.at(6).toDouble(), sum.turnover ? sum.cost / sum.turnover * 100 : 0, 1e-6);
        return expected;
    }

    // Only the date range is set, with no filters, so every invoice dated within the range is
    // expected.
    void checkInvoiceSummary(const QDate& from, const QDate& to, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        ReportSelection s;
        s.RangeFrom = from;
        s.RangeTo = to;
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::invoiceSummary({s, QStringLiteral("Demo")}), db()));
        // The expected list follows invoice number, the order m_invoices iterates in and the order
        // the report is checked against.
        std::vector<const Invoice*> expected; // by number, as m_invoices is ordered
        double vat = 0, total = 0;
        for (const auto& [no, inv] : m_invoices)
            if (inv.date >= from && inv.date <= to) {
                expected.push_back(&inv);
                vat += inv.vat;
                total += inv.total;
            }
        ASSERT_EQ(r.detailCount(), int(expected.size()));
        std::size_t i = 0;
        for (const ReportLine& l : r.lines) {
            if (l.kind != BandKind::Detail)
                continue;
            const Invoice& inv = *expected.at(i++);
            EXPECT_EQ(l.texts.at(0), QString::number(inv.no));
            // Dates are compared as dd/MM/yyyy text. Text column 3 is not checked.
            EXPECT_EQ(l.texts.at(1), inv.date.toString(QStringLiteral("dd/MM/yyyy")));
            EXPECT_EQ(l.texts.at(2), inv.time);
            EXPECT_EQ(l.texts.at(4), inv.till);
            EXPECT_NEAR(l.values.at(7).toDouble(), inv.vat, 1e-6);
            EXPECT_NEAR(l.values.at(8).toDouble(), inv.total, 1e-6);
        }
        const ReportLine* sum = r.summary();
        ASSERT_TRUE(sum);
        EXPECT_EQ(sum->caption, QStringLiteral("Totals"));
        EXPECT_NEAR(sum->values.at(7).toDouble(), vat, 1e-6);
        EXPECT_NEAR(sum->values.at(8).toDouble(), total, 1e-6);
    }

    // Stamps an invoice that sold something on file with a new time.
    int restamp(const QString& time, std::set<int>& used)
    {
        for (const Sale& l : m_sales)
            if (l.onFile && l.total > 0 && !used.count(l.inv->no)) {
                used.insert(l.inv->no);
                db().exec(QStringLiteral("update InvHead set InvTime = :t where InvNo = :n"),
                          {{"t", time}, {"n", l.inv->no}});
                return l.inv->no;
            }
        throw std::logic_error("no invoice left to restamp");
    }

    std::map<int, Invoice> m_invoices;
    std::vector<Sale> m_sales;
};

TEST_P(DemoSalesReportsTest, ItemTurnoverOverThePeriodEachDayAndNoSales)
{
    const Expected all = checkItemTurnover(period(), QStringLiteral("all filters, whole period"));
    EXPECT_GT(all.size(), 10u);
    double byDay = 0;
    // Every day from first to last is checked on its own, and the daily turnovers must add up to
    // the whole period's turnover.
    for (QDate d = firstDay(); d <= lastDay(); d = d.addDays(1)) {
        ReportSelection s = period();
        s.FilterFrom = s.FilterTo = d;
        byDay += sumOf(checkItemTurnover(s, QStringLiteral("day ") + d.toString(Qt::ISODate))).turnover;
    }
    EXPECT_NEAR(byDay, sumOf(all).turnover, 1e-6) << "the days add up to the period";

    ReportSelection none = period();
    // A range that starts the day after the last sale holds no lines, so no entries are expected.
    none.FilterFrom = lastDay().addDays(1);
    none.FilterTo = lastDay().addDays(30);
    EXPECT_TRUE(checkItemTurnover(none, QStringLiteral("a period with no sales")).empty());
    none.FilterFrom = none.FilterTo = firstDay().addDays(-1);
    EXPECT_TRUE(checkItemTurnover(none, QStringLiteral("the day before the first sale")).empty());
}

// The grouped turnover reports: each department's sub-totals and the period's
// totals, and every line of a stocked item per invoice whatever its total.
TEST_P(DemoSalesReportsTest, TurnoverByDepartmentAndByInvoiceAddUpTheSales)
{
    // byDept sums on-file lines with a positive total only, while lines and lineCount take every
    // on-file line whatever its total.
    std::map<QString, Turnover> byDept;
    Turnover lines;
    int lineCount = 0;
    for (const Sale& l : m_sales) {
        if (!l.onFile)
            continue;
        ++lineCount;
        lines.qty += l.qty;
        lines.turnover += l.total;
        lines.cost += l.cost * l.qty;
        if (l.total > 0) {
            Turnover& t = byDept[l.dept];
            t.qty += l.qty;
            t.turnover += l.total;
            t.cost += l.cost * l.qty;
        }
    }
    ReportResult r;
    VERIFY_SQL(r = ReportData::fetch(
                   SalesReports::itemTurnoverByDepartment({period(), QStringLiteral("Demo")}), db()));
    std::vector<Turnover> footers;
    for (const ReportLine& l : r.lines)
        if (l.kind == BandKind::GroupFooter)
            footers.push_back(
                {l.values.at(1).toDouble(), l.values.at(2).toDouble(), l.values.at(3).toDouble()});
    // The report must have one group footer per department with positive sales. They are compared
    // in the map's department-name order.
    ASSERT_EQ(footers.size(), byDept.size());
    ASSERT_GT(byDept.size(), 1u);
    std::size_t i = 0;
    Turnover all;
    for (const auto& [dept, t] : byDept) {
        SCOPED_TRACE(dept.toStdString());
        EXPECT_NEAR(footers[i].qty, t.qty, 1e-6);
        EXPECT_NEAR(footers[i].turnover, t.turnover, 1e-6);
        EXPECT_NEAR(footers[i].cost, t.cost, 1e-6);
        all.qty += t.qty;
        all.turnover += t.turnover;
        all.cost += t.cost;
        ++i;
    }
    ASSERT_TRUE(r.summary());
    EXPECT_NEAR(r.summary()->values.at(2).toDouble(), all.turnover, 1e-6);
    // Column 6 of the summary is total cost as a percentage of total turnover.
    EXPECT_NEAR(r.summary()->values.at(6).toDouble(), all.cost / all.turnover * 100, 1e-6);

    VERIFY_SQL(
        r = ReportData::fetch(SalesReports::itemTurnoverByInvoice({period(), QStringLiteral("Demo")}), db()));
    // The per-invoice report lists every on-file line, including zero and negative totals.
    EXPECT_EQ(r.detailCount(), lineCount);
    ASSERT_TRUE(r.summary());
    EXPECT_NEAR(r.summary()->values.at(1).toDouble(), lines.qty, 1e-6);
    EXPECT_NEAR(r.summary()->values.at(2).toDouble(), lines.turnover, 1e-6);
    // Column 5 of the summary is turnover minus cost.
    EXPECT_NEAR(r.summary()->values.at(5).toDouble(), lines.turnover - lines.cost, 1e-6);
}

// Every invoice of the period counts once in the order types and in the royalty's turnover.
TEST_P(DemoSalesReportsTest, OrderTypesAndRoyaltyCoverEveryInvoice)
{
    double total = 0;
    for (const auto& [no, inv] : m_invoices)
        total += inv.total;
    ReportRequest request{period(), QStringLiteral("Demo")};
    request.db = &db();
    ReportResult r;
    VERIFY_SQL(r = ReportData::fetch(SalesReports::orderTypes(request), db()));
    ASSERT_TRUE(r.summary());
    // Column 1 of the summary is the invoice count, so each invoice must appear exactly once.
    EXPECT_NEAR(r.summary()->values.at(1).toDouble(), double(m_invoices.size()), 1e-9);
    EXPECT_NEAR(r.summary()->values.at(2).toDouble(), total, 1e-6);

    // With a royalty of 5.0 the payable amount is expected to be 5% of turnover: a turnover of
    // 1000 expects 50.00.
    VERIFY_SQL(db().exec(QStringLiteral("update System set Royalty = :r"), {{"r", 5.0}}));
    VERIFY_SQL(r = ReportData::fetch(SalesReports::royalty(request), db()));
    QStringList block;
    // Each line becomes "caption=first text". A line without texts gives an empty right-hand side,
    // because value(0) returns an empty string.
    for (const ReportLine& l : r.lines)
        block << l.caption.trimmed() + u'=' + l.texts.value(0);
    const QString amount = QStringLiteral("###,###,##0.00");
    EXPECT_TRUE(block.contains(QStringLiteral("Total Turnover for period=") + formatNumber(amount, total)));
    EXPECT_TRUE(block.contains(QStringLiteral("Royalty Payable=") + formatNumber(amount, total * 0.05)))
        << block.join(u'\n').toStdString();
}

// The line lists and the waiter summary against the raw rows, summed here.
TEST_P(DemoSalesReportsTest, CreditLinesAndWaitersAddUpTheSales)
{
    // All detail rows are read, with no date or Stock filter, and counted by their transaction
    // type.
    std::map<QString, std::pair<int, double>> byType; // D, V: lines and total
    int overrides = 0;
    double overridden = 0;
    const auto read = [&] {
        Database::Rows r = db().select(QStringLiteral(
            "select InvDetTrnType, InvDetTotal, InvDetPrice, InvDetOrigPrice from InvDetails"));
        while (r.next()) {
            auto& [n, total] = byType[Values::toString(r.value(0))];
            ++n;
            total += Values::toDouble(r.value(1));
            // An override is a row whose original price is present and differs from its price. A
            // price of 4.50 against an original 5.00 adds -0.50.
            if (!r.value(3).isNull() && Values::toDouble(r.value(2)) != Values::toDouble(r.value(3))) {
                ++overrides;
                overridden += Values::toDouble(r.value(2)) - Values::toDouble(r.value(3));
            }
        }
    };
    VERIFY_SQL(read());
    // The same report is fetched once for each type, and its detail count and last summary value
    // must match that type's rows.
    for (const char* mode : {"D", "V"}) {
        SCOPED_TRACE(mode);
        ReportRequest request{period(), QStringLiteral("Demo")};
        request.mode = QLatin1String(mode);
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::discountSummary(request), db()));
        const auto& [n, total] = byType[QLatin1String(mode)];
        EXPECT_GT(n, 0) << "the demo shop has such lines";
        EXPECT_EQ(r.detailCount(), n);
        ASSERT_TRUE(r.summary());
        EXPECT_NEAR(r.summary()->values.last().toDouble(), total, 1e-6);
    }
    ReportResult r;
    VERIFY_SQL(r = ReportData::fetch(SalesReports::priceOverrides({period(), QStringLiteral("Demo")}), db()));
    EXPECT_GT(overrides, 0);
    EXPECT_EQ(r.detailCount(), overrides);
    ASSERT_TRUE(r.summary());
    EXPECT_NEAR(r.summary()->values.last().toDouble(), overridden, 1e-6);

    double total = 0;
    for (const auto& [no, inv] : m_invoices)
        total += inv.total;
    // Column 2 of the summary and the sum of the per-waiter group footers must both equal the
    // total of all invoices.
    VERIFY_SQL(r = ReportData::fetch(SalesReports::waiterSummary({period(), QStringLiteral("Demo")}), db()));
    ASSERT_TRUE(r.summary());
    EXPECT_NEAR(r.summary()->values.at(2).toDouble(), total, 1e-6);
    double waiters = 0;
    for (const ReportLine& l : r.lines)
        if (l.kind == BandKind::GroupFooter)
            waiters += l.values.at(2).toDouble();
    EXPECT_NEAR(waiters, total, 1e-6) << "the waiters' totals add up to the period";
}

TEST_P(DemoSalesReportsTest, ItemTurnoverForEachDepartmentAndTill)
{
    // This is the unfiltered turnover that the per-department and per-till sums are compared with.
    const double all = sumOf(expectedTurnover(period())).turnover;
    QStringList depts;
    {
        Database::Rows r = db().select(QStringLiteral("select DeptName from Dept"));
        while (r.next())
            depts << Values::toString(r.value(0));
    }
    double byDept = 0;
    int withSales = 0;
    for (const QString& d : depts) {
        ReportSelection s = period();
        s.FilterDepartment = d;
        const Expected e = checkItemTurnover(s, QStringLiteral("department ") + d);
        byDept += sumOf(e).turnover;
        // Counts the departments that have at least one counted line.
        withSales += e.empty() ? 0 : 1;
    }
    EXPECT_GT(withSales, 3);
    // The per-department turnovers must add up to the whole, so no counted line may lack a
    // department or belong to two.
    EXPECT_NEAR(byDept, all, 1e-6) << "every item on file belongs to one department";

    QStringList tills;
    {
        Database::Rows r = db().select(QStringLiteral("select PosStn from PosCfg"));
        while (r.next())
            tills << QStringLiteral("TILL") + Values::toString(r.value(0)).trimmed();
    }
    ASSERT_GT(tills.size(), 1);
    double byTill = 0;
    for (const QString& t : tills) {
        ReportSelection s = period();
        s.FilterTill = t;
        const Expected e = checkItemTurnover(s, QStringLiteral("till ") + t);
        // Each configured till is expected to have counted sales.
        EXPECT_FALSE(e.empty()) << t.toStdString();
        byTill += sumOf(e).turnover;
    }
    EXPECT_NEAR(byTill, all, 1e-6) << "every sale was rung up on one of the tills";

    ReportSelection s = period();
    s.FilterTill = QStringLiteral("TILL99");
    EXPECT_TRUE(checkItemTurnover(s, QStringLiteral("a till that sold nothing")).empty());
    s = period();
    s.FilterDepartment = QStringLiteral("NO SUCH DEPT");
    EXPECT_TRUE(checkItemTurnover(s, QStringLiteral("an unknown department")).empty());
}

TEST_P(DemoSalesReportsTest, ItemTurnoverForEachItem)
{
    // Descriptions are gathered from every line, whether on file or not.
    std::set<QString> descs;
    bool notOnFile = false;
    for (const Sale& l : m_sales) {
        descs.insert(l.desc);
        notOnFile = notOnFile || !l.onFile;
    }
    EXPECT_TRUE(notOnFile) << "the demo sells lines whose PLU has no Stock row";
    int listed = 0;
    for (const QString& d : descs) {
        ReportSelection s = period();
        s.FilterItem = d;
        listed += checkItemTurnover(s, QStringLiteral("item ") + d).empty() ? 0 : 1;
    }
    EXPECT_GT(listed, 10);
    // Some descriptions list nothing, because all their lines are off file or have a non-positive
    // total.
    EXPECT_LT(listed, int(descs.size())) << "open items, modifiers and discounts are never listed";

    ReportSelection s = period();
    s.FilterItem = QStringLiteral("OPEN ITEM"); // sold, but not on file
    EXPECT_TRUE(checkItemTurnover(s, s.FilterItem).empty());
}

TEST_P(DemoSalesReportsTest, ItemTurnoverTimeWindows)
{
    // The demo trades from 07:00 to 22:15; four invoices are moved to the edges of the default window.
    std::set<int> used;
    int before = 0, first = 0, last = 0, after = 0;
    // Each call stamps a different invoice, since used records the ones already taken.
    VERIFY_SQL(before = restamp(QStringLiteral("00:00"), used));
    VERIFY_SQL(first = restamp(QStringLiteral("00:01"), used));
    VERIFY_SQL(last = restamp(QStringLiteral("23:00"), used));
    VERIFY_SQL(after = restamp(QStringLiteral("23:30"), used));
    // Re-reading picks up the new times, which restamp() wrote only to the database.
    VERIFY_SQL(readSales());

    // Applies the on-file and positive-total conditions of counts() to one invoice, with no date
    // or time limits.
    auto turnoverOf = [&](int invNo) {
        double t = 0;
        for (const Sale& l : m_sales)
            if (l.inv->no == invNo && l.onFile && l.total > 0)
                t += l.total;
        return t;
    };
    const ReportSelection window = period(); // 00:01 to 23:00
    ReportSelection wholeDay = period();
    wholeDay.FilterTimeFrom = QTime(0, 0);
    wholeDay.FilterTimeTo = QTime(23, 59);
    const double inWindow = sumOf(checkItemTurnover(window, QStringLiteral("default window"))).turnover;
    const double whole = sumOf(checkItemTurnover(wholeDay, QStringLiteral("00:00 to 23:59"))).turnover;
    // The whole day and the default window differ only by the invoices stamped 00:00 and 23:30.
    EXPECT_NEAR(whole - inWindow, turnoverOf(before) + turnoverOf(after), 1e-6)
        << "00:00 and 23:30 fall outside the default window, 00:01 and 23:00 inside";
    EXPECT_GT(turnoverOf(first) + turnoverOf(last), 0);

    ReportSelection s = period();
    s.FilterTimeFrom = QTime(11, 0);
    s.FilterTimeTo = QTime(14, 0);
    const double lunch = sumOf(checkItemTurnover(s, QStringLiteral("11:00 to 14:00"))).turnover;
    EXPECT_GT(lunch, 0);
    EXPECT_LT(lunch, inWindow);

    // A window that starts and ends at 23:00 is inclusive at both ends, so it holds only the
    // invoice stamped 23:00.
    s.FilterTimeFrom = s.FilterTimeTo = QTime(23, 0);
    EXPECT_NEAR(sumOf(checkItemTurnover(s, QStringLiteral("the one minute 23:00"))).turnover,
                turnoverOf(last), 1e-6);
    s.FilterTimeFrom = QTime(14, 0);
    s.FilterTimeTo = QTime(11, 0);
    // With the start after the end, no time can satisfy both bounds, so nothing is listed.
    EXPECT_TRUE(checkItemTurnover(s, QStringLiteral("a window that ends before it starts")).empty());

    // Every filter at once.
    const Sale& sample = *std::find_if(m_sales.begin(), m_sales.end(), [](const Sale& l) {
        return l.onFile && l.total > 0 && l.inv->time >= QStringLiteral("11:00") &&
               l.inv->time <= QStringLiteral("14:00");
    });
    s = period();
    s.FilterFrom = s.FilterTo = sample.inv->date;
    s.FilterTimeFrom = QTime(11, 0);
    s.FilterTimeTo = QTime(14, 0);
    s.FilterDepartment = sample.dept;
    s.FilterItem = sample.desc;
    s.FilterTill = sample.inv->till;
    EXPECT_FALSE(checkItemTurnover(s, QStringLiteral("day, window, department, item and till")).empty());
}

TEST_P(DemoSalesReportsTest, InvoiceSummaryOverThePeriodADayAndNoSales)
{
    checkInvoiceSummary(firstDay(), lastDay(), QStringLiteral("whole period"));
    // Halfway between the first and last days: with 6 days between them the day checked is the
    // first day plus 3.
    const QDate mid = firstDay().addDays(firstDay().daysTo(lastDay()) / 2);
    checkInvoiceSummary(mid, mid, QStringLiteral("one day"));
    checkInvoiceSummary(lastDay().addDays(1), lastDay().addDays(30), QStringLiteral("no sales"));

    // Invoices stamped outside any time window still count: the summary has no window.
    std::set<int> used;
    // 23:59 lies outside the default item turnover window, and the invoice summary must still list
    // that invoice.
    VERIFY_SQL(restamp(QStringLiteral("23:59"), used));
    VERIFY_SQL(readSales());
    checkInvoiceSummary(firstDay(), lastDay(), QStringLiteral("an invoice at 23:59"));
}

BRINVOLT_ENGINES(DemoSalesReportsTest);
} // namespace
