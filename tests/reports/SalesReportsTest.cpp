/*
 * Checks the sales reports (item turnover as a list, by invoice and by department, the waiter
 * summary and the invoice summary) against figures worked out here in plain C++ from a small
 * fixture of stock items, invoices and lines. The fixture class inserts that data in one
 * transaction once the base setup has succeeded. Each test then builds a ReportDef, fetches it
 * with ReportData::fetch, and compares its values, or its lines as flattened by flatten, with
 * expectations built through expectedTurnover, turnoverLine and totalsLine. Other tests run the
 * command line in process through runCli and reportCsv, and once as a separate process, checking
 * the CSV, PDF and XLSX files and the sub-detail lines of a hand-built ReportDef.
 */
#include "reports/SalesReports.h"
#include "cli/Cli.h"
#include "PeriodCases.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"
#include "support/TestDb.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// A Stock row. Lines refer to it by code as their PLU, and its department is what the department
// filter and grouping use.
struct Item {
    const char* code;
    const char* desc;
    const char* dept;
};
// vat is the amount stored as InvVATAmt, not a rate; insertFixture stores InvVatPerc as 15 on
// every invoice.
struct Invoice {
    int no;
    QDate date;
    const char* time;
    const char* till;
    const char* cashier;
    double vat;
};
// cost is per unit, so each expected cost multiplies it by qty.
struct Line {
    int invNo;
    const char* plu;
    const char* desc;
    double qty;
    double total;
    double cost;
};

// The department with an apostrophe checks that filter values get past quoting. Coffee and Swap
// share DRINKS, so one department group holds two items.
const Item kItems[] = {{"100", "Coffee", "DRINKS"},
                       {"200", "Cake", "BAKERY"},
                       {"300", "Pie", "O'Brien's"},
                       {"400", "Swap", "DRINKS"}};
// The times of invoices 1 to 4 sit at both edges of the default 00:01 to 23:00 window, and
// invoices 6 and 7 fall outside the date range.
const Invoice kInvoices[] = {
    {1, QDate(2019, 3, 1), "00:00", "TILL1", "Anna", 1.30}, // before the default window
    {2, QDate(2019, 3, 1), "00:01", "TILL1", "Anna", 2.60}, // its first minute
    {3, QDate(2019, 3, 2), "23:00", "TILL2", "Ben", 3.90},  // its last minute
    {4, QDate(2019, 3, 2), "23:30", "TILL2", "Ben", 0.65},  // after it
    {5, QDate(2019, 3, 3), "12:00", "TILL1", "Anna", 5.20},
    {6, QDate(2019, 3, 4), "12:00", "TILL1", "Ben", 9.10},  // after the period
    {7, QDate(2019, 2, 28), "12:00", "TILL2", "Ben", 7.80}, // before it
};
// PLU 999 has no Stock row, so the turnover reports drop it while the invoice totals keep it. Swap
// sells 2 in invoice 3 and -2 in invoice 5, both with positive totals, so its quantities net to
// zero.
const Line kLines[] = {
    {1, "100", "Coffee", 1, 12.50, 4.00},
    {2, "100", "Coffee", 2, 25.00, 8.00},
    {2, "200", "Cake", 1, 30.00, 11.25},
    {2, "200", "Cake", -1, -30.00, 11.25}, // a refund: no positive total
    {2, "999", "Unknown", 3, 9.00, 1.00},  // no Stock row
    {3, "300", "Pie", 4, 88.00, 40.00},
    {3, "100", "Coffee", 1, 0.00, 4.00}, // free: no positive total
    {3, "400", "Swap", 2, 10.00, 3.00},
    {4, "100", "Coffee", 5, 62.50, 20.00},
    {5, "400", "Swap", -2, 4.00, 3.00},
    {5, "200", "Cake", 2, 60.00, 22.50},
    {5, "300", "Pie", 1, 22.00, 10.00},
    {6, "100", "Coffee", 9, 112.50, 36.00},
    {7, "200", "Cake", 9, 270.00, 101.25},
};

const Invoice& invoice(int no)
{
    for (const auto& i : kInvoices)
        if (i.no == no)
            return i;
    throw std::logic_error("no such invoice");
}

const Item* item(const QString& code)
{
    for (const auto& i : kItems)
        if (code == QLatin1String(i.code))
            return &i;
    return nullptr;
}

// Sums every line of the invoice, including refunds, free lines and the unknown item.
// insertFixture stores this as InvTotal; for invoice 2 it is 25 + 30 - 30 + 9 = 34.00.
double invoiceTotal(int no)
{
    double t = 0;
    for (const auto& l : kLines)
        if (l.invNo == no)
            t += l.total;
    return t;
}

// The item turnover figures computed here from the fixture, not by SQL.
struct Expected {
    double qty = 0, turnover = 0, cost = 0;
};
// Keeps a line when its item is known, its invoice date lies in FilterFrom to FilterTo and its
// time lies in the window, both ends inclusive. Its total must also be positive, and the item,
// department and till must match unless a filter is "All". The kept lines are summed by PLU.
std::map<QString, Expected> expectedTurnover(const ReportSelection& s)
{
    std::map<QString, Expected> out; // by PLU (the report's order)
    // The window bounds are turned into text so they compare directly with the stored InvTime
    // text.
    const QString from = ReportText::timeText(s.FilterTimeFrom), to = ReportText::timeText(s.FilterTimeTo);
    for (const auto& l : kLines) {
        const Invoice& inv = invoice(l.invNo);
        const Item* it = item(QLatin1String(l.plu));
        const QString time = QLatin1String(inv.time);
        if (!it || inv.date < s.FilterFrom || inv.date > s.FilterTo || time < from || time > to ||
            l.total <= 0)
            continue;
        if ((s.FilterItem != u"All" && s.FilterItem != QLatin1String(l.desc)) ||
            (s.FilterDepartment != u"All" && s.FilterDepartment != QString::fromUtf8(it->dept)) ||
            (s.FilterTill != u"All" && s.FilterTill != QLatin1String(inv.till)))
            continue;
        Expected& e = out[QLatin1String(l.plu)];
        e.qty += l.qty;
        e.turnover += l.total;
        // Cost is the unit cost times the quantity. Coffee at 00:01 gives 8.00 × 2 = 16.00 against
        // a turnover of 25.00, and invoice 3's free Coffee is left out because its total is 0.
        e.cost += l.cost * l.qty;
    }
    return out;
}

class SalesReportsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base setup may have skipped the test or failed fatally, and inserting rows then
        // would run against a database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(insertFixture());
    }

    void insertFixture()
    {
        // All rows go in one transaction and are committed together at the end.
        Transaction t(db());
        for (const auto& i : kItems)
            db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :dept)"),
                      {{"c", i.code}, {"d", i.desc}, {"dept", QString::fromUtf8(i.dept)}});
        // InvNumItems is 2 on every invoice whatever its lines, which is why the waiter summary
        // expects 2 items per invoice.
        for (const auto& i : kInvoices)
            db().exec(
                QStringLiteral(
                    "insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvCashier, InvNumItems, "
                    "InvVatPerc, InvTotal, InvVATAmt) values (:n, :d, :t, :till, :c, 2, 15, :tot, :vat)"),
                {{"n", i.no},
                 {"d", i.date},
                 {"t", i.time},
                 {"till", i.till},
                 {"c", i.cashier},
                 {"tot", invoiceTotal(i.no)},
                 {"vat", i.vat}});
        for (const auto& l : kLines)
            db().exec(
                QStringLiteral(
                    "insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, InvDetTotal, "
                    "InvDetCost) values (:n, :p, :d, :q, :tot, :c)"),
                {{"n", l.invNo}, {"p", l.plu}, {"d", l.desc}, {"q", l.qty}, {"tot", l.total}, {"c", l.cost}});
        t.commit();
    }

    // March 1 to 3 serves as both the filter and the range. The other filters keep
    // ReportSelection's defaults, which the first test describes as all filters with a 00:01 to
    // 23:00 window.
    static ReportSelection period()
    {
        ReportSelection s;
        s.FilterFrom = s.RangeFrom = QDate(2019, 3, 1);
        s.FilterTo = s.RangeTo = QDate(2019, 3, 3);
        return s;
    }

    void checkItemTurnover(const ReportSelection& s, const char* what)
    {
        SCOPED_TRACE(what);
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::itemTurnoverList({s, QStringLiteral("Cafe")}), db()));
        const auto expected = expectedTurnover(s);
        // The report must have exactly the expected PLUs. The loop below walks the detail lines
        // alongside the map, because the map's PLU order is the report's order.
        ASSERT_EQ(r.detailCount(), int(expected.size()));
        Expected sum;
        auto it = expected.begin();
        for (const ReportLine& l : r.lines) {
            if (l.kind != BandKind::Detail)
                continue;
            // The iterator moves only on detail lines, and the count assertion above keeps it from
            // passing the end.
            const Expected& e = it->second;
            EXPECT_EQ(l.values.at(0).toString(), QLatin1String(item(it->first)->desc));
            EXPECT_NEAR(l.values.at(1).toDouble(), e.qty, 1e-9);
            EXPECT_NEAR(l.values.at(2).toDouble(), e.turnover, 1e-9);
            EXPECT_NEAR(l.values.at(3).toDouble(), e.cost, 1e-9);
            // The average per unit is 0 when the quantities sum to zero, as they do for Swap.
            EXPECT_NEAR(l.values.at(4).toDouble(), e.qty == 0 ? 0 : e.turnover / e.qty, 1e-9);
            EXPECT_NEAR(l.values.at(5).toDouble(), e.turnover - e.cost, 1e-9);
            // Every kept line has a positive total, so an expected entry's turnover is never 0 and
            // this division needs no guard.
            EXPECT_NEAR(l.values.at(6).toDouble(), e.cost / e.turnover * 100, 1e-9);
            sum.qty += e.qty;
            sum.turnover += e.turnover;
            sum.cost += e.cost;
            ++it;
        }
        const ReportLine* total = r.summary();
        ASSERT_TRUE(total);
        EXPECT_EQ(total->caption, QStringLiteral("TOTAL FOR PERIOD"));
        // The quantity total has no decimals, and the money totals have two. Column 4, the
        // average, gets no total check.
        EXPECT_EQ(total->texts.at(1), formatNumber(QStringLiteral("###,###,##0"), sum.qty));
        EXPECT_EQ(total->texts.at(2), formatNumber(QStringLiteral("###,###,##0.00"), sum.turnover));
        EXPECT_EQ(total->texts.at(3), formatNumber(QStringLiteral("###,###,##0.00"), sum.cost));
        EXPECT_EQ(total->texts.at(5),
                  formatNumber(QStringLiteral("###,###,##0.00"), sum.turnover - sum.cost));
        // The percentage comes from the summed cost and turnover, and is 0 when nothing sold, as
        // in the no-sales case.
        EXPECT_EQ(total->texts.at(6), formatNumber(QStringLiteral("###,###,##0.00"),
                                                   sum.turnover ? sum.cost / sum.turnover * 100 : 0));
    }
};

TEST_P(SalesReportsTest, ItemTurnoverMatchesTheSalesForEveryFilter)
{
    const ReportSelection all = period();
    checkItemTurnover(all, "all filters, default window 00:01 to 23:00");
    ASSERT_EQ(expectedTurnover(all).size(), 4u) << "the fixture must exercise every item";
    EXPECT_EQ(expectedTurnover(all).at(QStringLiteral("400")).qty, 0)
        << "the fixture sells a zero quantity sum";

    ReportSelection s = period();
    s.FilterDepartment = QStringLiteral("O'Brien's"); // a quote in the value
    checkItemTurnover(s, "department with a quote");
    s = period();
    s.FilterItem = QStringLiteral("Cake");
    checkItemTurnover(s, "one item");
    s = period();
    s.FilterTill = QStringLiteral("TILL2");
    checkItemTurnover(s, "one till");
    s = period();
    // With both ends at 12:00 the inclusive window keeps only invoice 5, the one 12:00 invoice
    // inside the dates.
    s.FilterTimeFrom = s.FilterTimeTo = QTime(12, 0);
    checkItemTurnover(s, "a one-minute window");
    s = period();
    s.FilterFrom = s.FilterTo = QDate(2019, 3, 2);
    checkItemTurnover(s, "one day");
    s = period();
    s.FilterTimeFrom = QTime(0, 0);
    s.FilterTimeTo = QTime(23, 59);
    checkItemTurnover(s, "the whole day");
    s = period();
    // No invoice on this date, so the report has no detail lines. checkItemTurnover still requires
    // a summary line with zero totals.
    s.FilterFrom = s.FilterTo = QDate(2020, 1, 1);
    checkItemTurnover(s, "no sales");
}

// The printed lines of a report, one text each: kind, caption and cells.
QStringList flatten(const ReportResult& r)
{
    QStringList out;
    for (const ReportLine& l : r.lines)
        out << QString::number(int(l.kind)) + u'|' + l.caption + u'|' + l.texts.join(u'|');
    return out;
}

QString amount(double v)
{
    return formatNumber(QStringLiteral("###,###,##0.00"), v);
}

// A detail line of the turnover reports, from the summed figures.
QString turnoverLine(const QString& desc, const Expected& e)
{
    // The quantity is printed with up to 15 significant digits, so 2 shows as "2". The percentage
    // is 0 when turnover is 0, as for the free Coffee line, which the by-invoice list keeps.
    return QString::number(int(BandKind::Detail)) + QStringLiteral("||") +
           QStringList{desc,
                       QString::number(e.qty, 'g', 15),
                       amount(e.turnover),
                       amount(e.cost),
                       amount(e.qty == 0 ? 0 : e.turnover / e.qty),
                       amount(e.turnover - e.cost),
                       amount(e.turnover == 0 ? 0 : e.cost / e.turnover * 100)}
               .join(u'|');
}

// A footer or summary line showing the totals of the columns in `shown`.
QString totalsLine(BandKind kind, const QString& caption, const Expected& e, std::initializer_list<int> shown)
{
    // Seven cells, left empty unless listed in shown. A listed column other than 1, 2, 3 and 5
    // gets the food cost percentage; the callers list 6 for it.
    QStringList cells(7);
    for (int c : shown)
        cells[c] = c == 1   ? formatNumber(QStringLiteral("###,###,##0"), e.qty)
                   : c == 2 ? amount(e.turnover)
                   : c == 3 ? amount(e.cost)
                   : c == 5 ? amount(e.turnover - e.cost)
                            : amount(e.turnover == 0 ? 0 : e.cost / e.turnover * 100);
    return QString::number(int(kind)) + u'|' + caption + u'|' + cells.join(u'|');
}

void add(Expected& sum, double qty, double turnover, double cost)
{
    sum.qty += qty;
    sum.turnover += turnover;
    sum.cost += cost;
}

TEST_P(SalesReportsTest, TurnoverByInvoiceListsEveryLineOfAKnownItem)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        std::vector<const Line*> lines; // zero and negative totals included; no Stock row left out
        for (const auto& l : kLines)
            if (item(QLatin1String(l.plu)) && p.inside(invoice(l.invNo).date))
                lines.push_back(&l);
        // Sorted by invoice, then by description. The sort is stable, so equal pairs keep the
        // fixture's order: invoice 2's Cake lines stay 30.00 then -30.00.
        std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) {
            return std::pair(a->invNo, QLatin1String(a->desc)) < std::pair(b->invNo, QLatin1String(b->desc));
        });
        QStringList want;
        Expected all, sub;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = *lines[i];
            // Each new invoice opens a group header, and the subtotal starts again from zero.
            if (i == 0 || lines[i - 1]->invNo != l.invNo) {
                want << QString::number(int(BandKind::GroupHeader)) + QStringLiteral("|Invoice: ") +
                            QString::number(l.invNo) + u'|';
                sub = {};
            }
            want << turnoverLine(QLatin1String(l.desc), {l.qty, l.total, l.cost * l.qty});
            add(sub, l.qty, l.total, l.cost * l.qty);
            add(all, l.qty, l.total, l.cost * l.qty);
            // A group's footer follows its last line, when the next line belongs to another
            // invoice or there is none. The subtotal shows quantity, turnover and profit only.
            if (i + 1 == lines.size() || lines[i + 1]->invNo != l.invNo)
                want << totalsLine(BandKind::GroupFooter, QStringLiteral("SUB-TOTAL"), sub, {1, 2, 5});
        }
        // The period total shows the same three columns as the subtotals.
        want << totalsLine(BandKind::Summary, QStringLiteral("TOTAL FOR PERIOD"), all, {1, 2, 5});
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::itemTurnoverByInvoice(p.request()), db()));
        EXPECT_EQ(flatten(r), want);
    }
}

TEST_P(SalesReportsTest, TurnoverByDepartmentSumsThePositiveLinesOfEachItem)
{
    for (const PeriodCase& p : kPeriods) {
        SCOPED_TRACE(p.what);
        // Keyed by department, then by (PLU, description); both are maps, so the expected order is
        // department text, then PLU. Unlike the by-invoice list, only positive totals count here.
        std::map<QString, std::map<std::pair<QString, QString>, Expected>> byDept;
        for (const auto& l : kLines) {
            const Item* it = item(QLatin1String(l.plu));
            if (it && p.inside(invoice(l.invNo).date) && l.total > 0)
                add(byDept[QString::fromUtf8(it->dept)][{QLatin1String(l.plu), QLatin1String(l.desc)}], l.qty,
                    l.total, l.cost * l.qty);
        }
        QStringList want;
        Expected all;
        for (const auto& [dept, items] : byDept) {
            want << QString::number(int(BandKind::GroupHeader)) + QStringLiteral("|Department: ") + dept +
                        u'|';
            Expected sub;
            for (const auto& [key, e] : items) {
                want << turnoverLine(key.second, e);
                add(sub, e.qty, e.turnover, e.cost);
                add(all, e.qty, e.turnover, e.cost);
            }
            // Subtotals show quantity, turnover, cost and profit, and the period total adds the
            // food cost percentage as well.
            want << totalsLine(BandKind::GroupFooter, QStringLiteral("SUB-TOTAL"), sub, {1, 2, 3, 5});
        }
        want << totalsLine(BandKind::Summary, QStringLiteral("TOTAL FOR PERIOD"), all, {1, 2, 3, 5, 6});
        ReportResult r;
        VERIFY_SQL(r = ReportData::fetch(SalesReports::itemTurnoverByDepartment(p.request()), db()));
        EXPECT_EQ(flatten(r), want);
    }
}

TEST_P(SalesReportsTest, CommandLinePrintsTheTurnoverGroupedReports)
{
    // The by-invoice line is invoice 2's Coffee alone: 2, 25.00, cost 16.00, average 12.50, profit
    // 9.00, 64%. The by-department line sums the positive Coffee lines of invoices 1, 2 and 4: qty
    // 1 + 2 + 5 = 8, turnover 100.00, and cost 4 + 16 + 100 = 120.00, so profit is -20.00 and food
    // cost 120%.
    const std::pair<const char*, const char*> cases[] = {
        {"item-turnover-by-invoice", "Coffee,2,25.00,16.00,12.50,9.00,64.00\r\n"},
        {"item-turnover-by-department", "Coffee,8,100.00,120.00,12.50,-20.00,120.00\r\n"}};
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        const QString text = reportCsv(testDb->url().toString(), name, error, {QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString printed = pdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("SUB-TOTAL"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("TOTAL FOR PERIOD"))) << printed.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(line))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("SUB-TOTAL,")));
        EXPECT_TRUE(text.contains(QStringLiteral("TOTAL FOR PERIOD,")));
    }
}

TEST_P(SalesReportsTest, WaiterSummaryTotalsEachWaitersDays)
{
    for (const PeriodCase& p : kPeriods)
        for (const char* waiter : {"All", "Ben"}) {
            SCOPED_TRACE(std::string(p.what) + ", " + waiter);
            ReportSelection s;
            s.FilterFrom = p.from;
            s.FilterTo = p.to;
            s.FilterWaiter = QLatin1String(waiter);
            // By waiter and day: items and turnover of every invoice, its item on file or not.
            std::map<QString, std::map<QDate, std::pair<double, double>>> sold;
            for (const auto& i : kInvoices)
                if (p.inside(i.date) &&
                    (s.FilterWaiter == u"All" || s.FilterWaiter == QLatin1String(i.cashier))) {
                    auto& [items, total] = sold[QLatin1String(i.cashier)][i.date];
                    // Two items per invoice, the InvNumItems that insertFixture stores. The
                    // turnover is the stored InvTotal, refunds and the unknown item included.
                    items += 2;
                    total += invoiceTotal(i.no);
                }
            const auto line = [](BandKind kind, const QString& caption, const QStringList& cells) {
                return QString::number(int(kind)) + u'|' + caption + u'|' + cells.join(u'|');
            };
            const QString count = QStringLiteral("###,###,##0");
            QStringList want;
            double allItems = 0, allTotal = 0;
            for (const auto& [cashier, days] : sold) {
                want << line(BandKind::GroupHeader, cashier, {});
                double items = 0, total = 0;
                for (const auto& [day, v] : days) {
                    // A detail line shows the date, the item count without grouping and the
                    // turnover; the waiter's name appears only on the group header.
                    want << line(BandKind::Detail, {},
                                 {day.toString(QStringLiteral("dd/MM/yyyy")), QString::number(v.first),
                                  amount(v.second)});
                    items += v.first;
                    total += v.second;
                }
                // The footer's first cell is left empty, under the date column.
                want << line(BandKind::GroupFooter, QStringLiteral("Waiter Total"),
                             {QString(), formatNumber(count, items), amount(total)});
                allItems += items;
                allTotal += total;
            }
            want << line(BandKind::Summary, QStringLiteral("TOTAL"),
                         {QString(), formatNumber(count, allItems), amount(allTotal)});
            ReportResult r;
            VERIFY_SQL(r = ReportData::fetch(SalesReports::waiterSummary({s, QStringLiteral("Cafe")}), db()));
            EXPECT_EQ(flatten(r), want);
        }
    // --waiter narrows the command line's CSV to Anna's invoices, so Ben's name must not appear in
    // it.
    QString error;
    const QString csv =
        reportCsv(testDb->url().toString(), "waiter-summary", error, {QStringLiteral("--waiter"), "Anna"});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral("Ben"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Waiter Total,")));
}

TEST_P(SalesReportsTest, ItemTurnoverWindowEdgesAndZeroQuantity)
{
    ReportResult r;
    VERIFY_SQL(
        r = ReportData::fetch(SalesReports::itemTurnoverList({period(), QStringLiteral("Cafe")}), db()));
    // Coffee: 00:01 (2 × 12.50) and 23:00 count; 00:00, 23:30 and the free line do not.
    ASSERT_EQ(r.lines.at(0).values.at(0).toString(), QStringLiteral("Coffee"));
    // Indexes 0 and 3 are Coffee and Swap, the first and fourth PLUs, so this report opens
    // straight with its detail lines.
    EXPECT_EQ(r.lines.at(0).texts.at(1), QStringLiteral("2"));
    EXPECT_EQ(r.lines.at(0).texts.at(2), QStringLiteral("25.00"));
    // Swap sold 2 and took 2 back, both with a positive total: the average is 0, not an error.
    ASSERT_EQ(r.lines.at(3).values.at(0).toString(), QStringLiteral("Swap"));
    EXPECT_EQ(r.lines.at(3).texts.at(1), QStringLiteral("0"));
    EXPECT_EQ(r.lines.at(3).texts.at(4), QStringLiteral("0.00"));
}

TEST_P(SalesReportsTest, ItemTurnoverHeaderShowsTheSelection)
{
    ReportSelection s = period();
    s.FilterDepartment = QStringLiteral("DRINKS");
    // Only the start time changes; the end keeps its 23:00 default, as the header labels show.
    s.FilterTimeFrom = QTime(9, 5);
    const ReportDef def = SalesReports::itemTurnoverList({s, QStringLiteral("Cafe")});
    EXPECT_EQ(def.titleLine, QStringLiteral("Item Turnover List from 01/03/2019 to 03/03/2019"));
    EXPECT_EQ(def.headerLabels,
              QStringList({"Dept: DRINKS", "Till: All", "Time from: 09:05", "Time to: 23:00"}));
    // The department must reach the query as a bound value.
    EXPECT_FALSE(def.sql.contains(QStringLiteral("DRINKS")))
        << "values are bound, never written into the SQL";
    EXPECT_EQ(def.zebra, QColor(0xEE, 0xEE, 0xEE));
}

TEST_P(SalesReportsTest, InvoiceSummaryListsEveryInvoiceOfThePeriod)
{
    ReportSelection s = period();
    ReportResult r;
    VERIFY_SQL(r = ReportData::fetch(SalesReports::invoiceSummary({s, QStringLiteral("Cafe")}), db()));
    double vat = 0, total = 0;
    QStringList numbers;
    // Every invoice dated in RangeFrom to RangeTo counts, whatever its time or lines, so invoices
    // 1 to 5 here. That gives VAT 1.30 + 2.60 + 3.90 + 0.65 + 5.20 = 13.65 and a total of 12.50 +
    // 34.00 + 98.00 + 62.50 + 86.00 = 293.00.
    for (const auto& i : kInvoices)
        if (i.date >= s.RangeFrom && i.date <= s.RangeTo) {
            vat += i.vat;
            total += invoiceTotal(i.no);
            numbers << QString::number(i.no);
        }
    QStringList seen;
    for (const ReportLine& l : r.lines)
        if (l.kind == BandKind::Detail)
            seen << l.texts.at(0);
    EXPECT_EQ(seen, numbers) << "every invoice, the unknown item's and those outside the time window too";
    const ReportLine& first = r.lines.at(0);
    // Invoice 1 in print order: number, date, time, cashier, till, the stored item count 2.00,
    // VAT% 15.00, VAT amount 1.30 and total 12.50.
    EXPECT_EQ(first.texts,
              QStringList({"1", "01/03/2019", "00:00", "Anna", "TILL1", "2.00", "15.00", "1.30", "12.50"}));
    const ReportLine* sum = r.summary();
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->caption, QStringLiteral("Totals"));
    EXPECT_EQ(sum->texts.at(7), formatNumber(QStringLiteral("###,###,##0.00"), vat));
    EXPECT_EQ(sum->texts.at(8), formatNumber(QStringLiteral("###,###,##0.00"), total));
    // Column 5, the item count, has no total.
    EXPECT_TRUE(sum->texts.at(5).isEmpty());

    // The totals are the same however often the report is laid out.
    ReportDef def = SalesReports::invoiceSummary({s, QStringLiteral("Cafe")});
    ReportState state;
    ReportEngine engine(def, state);
    // A second prepare on the same engine and state must leave the last page unchanged, so no
    // total gets added in twice.
    engine.prepare(r);
    const QString once = engine.render(r).pages.last().text();
    engine.prepare(r);
    EXPECT_EQ(engine.render(r).pages.last().text(), once);
}

TEST_P(SalesReportsTest, CommandLinePrintsTheReport)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("t.csv")), pdf = dir.filePath(QStringLiteral("t.pdf"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // --xlsx is given a name without an extension, and the tool writes t.XLSX beside it, as
    // checked below.
    const int rc = runCli({"--db", testDb->url().toString(), "report", "item-turnover", "--from",
                           "2019-03-01", "--to", "2019-03-03", "--till", "TILL1", "--csv", csv, "--pdf", pdf,
                           "--xlsx", dir.filePath(QStringLiteral("t"))},
                          out, err);
    ASSERT_EQ(rc, 0) << errText.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Item,Qty Sold,Turnover,Cost,Avg Each,Profit,Food Cost%\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Coffee,2,25.00,16.00,12.50,9.00,64.00\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL FOR PERIOD,")));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("t.XLSX"))));

    // out still writes into outText, so clearing the string leaves only the next command's output
    // to check.
    outText.clear();
    // --list runs without a database.
    EXPECT_EQ(runCli({"report", "--list"}, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("item-turnover")));
    EXPECT_TRUE(outText.contains(QStringLiteral("invoice-summary")));
    // A --from value that is not a date and an unknown report name both exit 2.
    EXPECT_EQ(runCli({"--db", testDb->url().toString(), "report", "item-turnover", "--from", "yesterday"},
                     out, err),
              2);
    EXPECT_EQ(runCli({"--db", testDb->url().toString(), "report", "no-such-report"}, out, err), 2);
}

TEST_P(SalesReportsTest, SubDetailLinesFollowTheirMasterRow)
{
    ReportDef def;
    def.sql = QStringLiteral("select InvNo, InvTill from InvHead where InvNo in (2, 5) order by InvNo");
    def.columns = {ReportColumn::text(QStringLiteral("InvNo"), QStringLiteral("Invoice"), 1),
                   ReportColumn::text(QStringLiteral("InvTill"), QStringLiteral("Till"), 1)};
    // The parameter function passes each master row's InvNo, so every invoice's lines follow that
    // invoice. They come in InvDetID order, which the expectation below matches to the fixture's
    // line order.
    def.subDetail = ReportSubDetail{
        QStringLiteral(
            "select InvDetDesc, InvDetTotal from InvDetails where InvDetInvNo = :n order by InvDetID"),
        [](const ReportRow& r) {
            return Params{{QStringLiteral("n"), r.value(QStringLiteral("InvNo"))}};
        },
        {ReportColumn::text(QStringLiteral("InvDetDesc"), QStringLiteral("Item"), 2),
         ReportColumn::number(QStringLiteral("InvDetTotal"), QStringLiteral("Total"), 1,
                              QStringLiteral("##0.00"))}};
    // No summary line, so only master (D) and sub-detail (S) lines appear.
    def.summary = false;
    ReportResult r;
    VERIFY_SQL(r = ReportData::fetch(def, db()));
    QStringList seen;
    for (const ReportLine& l : r.lines)
        seen << (l.kind == BandKind::Detail ? QStringLiteral("D") : QStringLiteral("S")) + l.texts.join(u'/');
    // Invoice 2 keeps its refund and its unknown-item line, because the sub-detail query applies
    // no filter of its own.
    EXPECT_EQ(seen, QStringList({"D2/TILL1", "SCoffee/25.00", "SCake/30.00", "SCake/-30.00", "SUnknown/9.00",
                                 "D5/TILL1", "SSwap/4.00", "SCake/60.00", "SPie/22.00"}));
    // detailCount counts the master rows only; sub-detail lines are not counted as details.
    EXPECT_EQ(r.detailCount(), 2);
}

// The tool itself, as a separate process (it must lay out and write PDFs without a window).
TEST_P(SalesReportsTest, CommandLineToolWritesThePdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inv.pdf"));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With QT_QPA_PLATFORM removed, the tool cannot lean on a platform the test environment chose,
    // and it still has to lay out and write the PDF itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(BRINVOLT_CLI_BINARY),
               {"--db", testDb->url().toString(), "report", "invoice-summary", "--from", "2019-03-01", "--to",
                "2019-03-03", "--pdf", pdf});
    // The tool gets at most a minute, so a hung run fails the test instead of stalling it.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    QProcess text;
    // pdftotext writes the PDF's text to standard output when "-" is given as the output file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Invoice Summary from 01/03/2019 to 03/03/2019")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Totals")));
}

BRINVOLT_ENGINES(SalesReportsTest);
} // namespace
