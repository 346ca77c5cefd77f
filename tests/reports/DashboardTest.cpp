// The home page's figures: on a demo shop trading on its current date,
// checked against sums worked out here from the raw rows, and on small
// fixtures for the edges (a day without sales, ties, re-order level 0).
#include "reports/Dashboard.h"
#include "data/TradeDate.h"
#include "data/Values.h"
#include "support/DemoShopTest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace F = DashboardFigures;

namespace {

// Rounds to the nearest cent, with halves away from zero, so 10.1 gives 1010. Every figure below
// is compared in these whole cents, so floating-point sums compare exactly.
qint64 cents(double v)
{
    return std::llround(v * 100.0);
}

// One InvHead row as read back raw; paidNull keeps whether InvPaid was null in the row.
struct Sale {
    QDate date;
    QString time, debtor;
    double total = 0, paid = 0;
    bool paidNull = false;
};

// One InvDetails line, carrying its invoice's date from the join.
struct Line {
    QDate date;
    QString plu;
    double qty = 0, price = 0;
};

// Two weeks of trading up to 14:30 on the trading date, so that today and
// the same weekday last week both have sales.
class DashboardDemoTest : public DemoShopTest {
protected:
    // A fixed seed keeps the generated shop identical on every run, so the exact figures the tests
    // expect do not drift.
    static DemoOptions shopOptions()
    {
        DemoOptions o;
        o.seed = 11;
        o.days = 15;
        o.invoicesPerDay = 30;
        o.items = 80;
        o.now = QDateTime(QDate(2024, 5, 15), QTime(14, 30));
        return o;
    }
    SchemaTemplate* startingTemplate() const override
    {
        // A function-local static: the template is built once and reused by every test of this
        // fixture.
        static SchemaTemplate shop = demoTemplate(QStringLiteral("dashboard shop"), shopOptions());
        return &shop;
    }

    void SetUp() override
    {
        DemoShopTest::SetUp();
        // After a skip or a fatal failure in the base SetUp, reading rows would only add failures,
        // so the vectors stay empty.
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(readRows());
        // Guards the sum and ranking checks against a demo that generated too few sales to mean
        // anything.
        ASSERT_GT(m_sales.size(), 300u);
    }

    void readRows()
    {
        // Column indices follow the select, not the struct: value(3) is InvDebtor and value(2)
        // InvTotal, placed to match Sale's field order.
        Database::Rows h =
            db().select(QStringLiteral("select InvDate, InvTime, InvTotal, InvDebtor, InvPaid from InvHead"));
        while (h.next())
            m_sales.push_back({Values::toDate(h.value(0)), Values::toString(h.value(1)),
                               Values::toString(h.value(3)), Values::toDouble(h.value(2)),
                               Values::toDouble(h.value(4)), h.value(4).isNull()});
        Database::Rows d =
            db().select(QStringLiteral("select H.InvDate, D.InvDetPLU, D.InvDetQty, D.InvDetPrice "
                                       "from InvDetails D join InvHead H on H.InvNo = D.InvDetInvNo"));
        while (d.next())
            m_lines.push_back({Values::toDate(d.value(0)), Values::toString(d.value(1)),
                               Values::toDouble(d.value(2)), Values::toDouble(d.value(3))});
        // Only accounts listed in Debtors count as owed by debtors below.
        Database::Rows a = db().select(QStringLiteral("select DbtAcc from Debtors"));
        while (a.next())
            m_accounts.insert(Values::toString(a.value(0)));
    }

    qint64 takenOn(const QDate& day) const
    {
        qint64 sum = 0;
        // Each invoice is rounded to cents before it is added.
        for (const Sale& s : m_sales)
            if (s.date == day)
                sum += cents(s.total);
        return sum;
    }
    int invoicesOn(const QDate& day) const
    {
        return int(
            std::count_if(m_sales.begin(), m_sales.end(), [&](const Sale& s) { return s.date == day; }));
    }

    // The ranking worked out line by line: turnover to the cent, ties by item code.
    std::vector<std::pair<qint64, QString>> ranking(const QDate& last, int days) const
    {
        // Turnover is price times quantity per line, summed per code in a std::map, which also
        // keeps the codes ordered.
        std::map<QString, double> turnover;
        static const std::set<QString> reserved = {"9999999999", "9999999998", "9999999997"};
        // The window is the days days ending at last, excluding last.addDays(-days): with days 7
        // it covers last and the six days before it. The three reserved codes and blank or
        // all-space codes never rank.
        for (const Line& l : m_lines)
            if (l.date > last.addDays(-days) && l.date <= last && !reserved.count(l.plu) &&
                !l.plu.trimmed().isEmpty())
                turnover[l.plu] += l.price * l.qty;
        std::vector<std::pair<qint64, QString>> ranked;
        for (const auto& [plu, sum] : turnover)
            ranked.push_back({-cents(sum), plu});
        std::sort(ranked.begin(), ranked.end());
        return ranked;
    }

    // Matches the date of shopOptions' now.
    const QDate kTrading{2024, 5, 15};
    std::vector<Sale> m_sales;
    std::vector<Line> m_lines;
    std::set<QString> m_accounts;
};

TEST_P(DashboardDemoTest, TakingsOfTheTradingDateAndTheSameWeekdayLastWeek)
{
    ASSERT_EQ(storedTradeDate(db()), kTrading);
    // The trading date so far, a closed day, and a day after the last sale (nothing on either side).
    for (const QDate& day : {kTrading, kTrading.addDays(-3), kTrading.addDays(1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        F::Takings t;
        VERIFY_SQL(t = F::takings(db(), day));
        EXPECT_EQ(t.today.date, day);
        EXPECT_EQ(t.today.cents, takenOn(day));
        EXPECT_EQ(t.today.invoices, invoicesOn(day));
        EXPECT_EQ(t.lastWeek.date, day.addDays(-7));
        EXPECT_EQ(t.lastWeek.cents, takenOn(day.addDays(-7)));
        EXPECT_EQ(t.lastWeek.invoices, invoicesOn(day.addDays(-7)));
    }
    const F::Takings today = F::takings(db(), kTrading);
    EXPECT_GT(today.today.cents, 0);
    EXPECT_GT(today.lastWeek.cents, today.today.cents) << "last week's whole day against today until 14:30";
    EXPECT_EQ(F::takings(db(), kTrading.addDays(1)).today.invoices, 0);
}

TEST_P(DashboardDemoTest, SalesByHourAndByDayAddUpToTheInvoices)
{
    // The hour is the first two characters of InvTime; for example, "09:15" goes to index 9.
    std::array<qint64, 24> hours{};
    for (const Sale& s : m_sales)
        if (s.date == kTrading)
            hours[std::size_t(s.time.left(2).toInt())] += cents(s.total);
    std::array<qint64, 24> byHour{};
    VERIFY_SQL(byHour = F::salesByHour(db(), kTrading));
    EXPECT_EQ(byHour, hours);
    EXPECT_EQ(std::accumulate(byHour.begin(), byHour.end(), qint64(0)), takenOn(kTrading));
    // Indices 15 to 23 are the hours from 15:00 on, after the 14:30 clock.
    EXPECT_EQ(std::accumulate(byHour.begin() + 15, byHour.end(), qint64(0)), 0) << "no sale after 14:30";

    QList<F::DaySales> days;
    VERIFY_SQL(days = F::salesByDay(db(), kTrading));
    ASSERT_EQ(days.size(), F::kDays);
    // The series ends on the given date and starts kDays - 1 days earlier.
    EXPECT_EQ(days.first().date, kTrading.addDays(1 - F::kDays));
    EXPECT_EQ(days.last().date, kTrading);
    int withSales = 0;
    for (const F::DaySales& d : days) {
        EXPECT_EQ(d.cents, takenOn(d.date)) << d.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.invoices, invoicesOn(d.date));
        withSales += d.invoices > 0;
    }
    // Only the fifteen trading days hold invoices; any earlier day of the series must still
    // appear, at zero.
    EXPECT_EQ(withSales, 15) << "the days before the shop opened are there, with nothing sold";
}

TEST_P(DashboardDemoTest, TopItemsOfTheLastSevenDaysByTurnover)
{
    const auto expected = ranking(kTrading, F::kTopDays);
    ASSERT_GE(expected.size(), 10u);
    QList<F::TopItem> top;
    VERIFY_SQL(top = F::topItems(db(), kTrading));
    ASSERT_EQ(top.size(), F::kTopItems);
    for (int i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].plu, expected[std::size_t(i)].second) << i;
        // The expected cents were stored negated for sorting.
        EXPECT_EQ(top[i].cents, -expected[std::size_t(i)].first) << i;
        EXPECT_FALSE(top[i].description.isEmpty());
    }
    // A week without sales ranks nothing.
    EXPECT_TRUE(F::topItems(db(), kTrading.addDays(30)).isEmpty());
}

TEST_P(DashboardDemoTest, WhatIsOwedAndWhatIsShort)
{
    qint64 debtors = 0;
    // Only invoices whose debtor is an account in Debtors count, each as its rounded total less
    // its rounded payment.
    for (const Sale& s : m_sales)
        if (m_accounts.count(s.debtor))
            debtors += cents(s.total) - cents(s.paid);
    EXPECT_GT(debtors, 0) << "the demo leaves account sales unpaid";
    EXPECT_EQ(F::owedByDebtors(db()), debtors);

    qint64 suppliers = 0;
    // The amount owed to suppliers is each purchase's total less what was paid and less credits,
    // each rounded first.
    Database::Rows p = db().select(QStringLiteral("select PurTotal, PurPaid, PurCredits from PurHead"));
    while (p.next())
        suppliers += cents(Values::toDouble(p.value(0))) - cents(Values::toDouble(p.value(1))) -
                     cents(Values::toDouble(p.value(2)));
    EXPECT_EQ(F::owedToSuppliers(db()), suppliers);

    int short_ = 0;
    Database::Rows s = db().select(QStringLiteral("select StkLevel, StkLowLevel from Stock"));
    while (s.next()) {
        const double level = Values::toDouble(s.value(0)), low = Values::toDouble(s.value(1));
        // A zero StkLowLevel means no re-order level, so the item is never short whatever its
        // stock.
        short_ += low != 0 && level < low;
    }
    EXPECT_EQ(F::itemsBelowReorder(db()), short_);

    // read gathers the single figures into one Figures, which must agree with them.
    const F::Figures all = F::read(db());
    EXPECT_EQ(all.tradingDate, kTrading);
    EXPECT_EQ(all.takings.today.cents, takenOn(kTrading));
    EXPECT_EQ(all.byDay.size(), F::kDays);
    EXPECT_EQ(all.topItems.size(), F::kTopItems);
    EXPECT_EQ(all.owedByDebtors, debtors);
}

BRINVOLT_ENGINES(DashboardDemoTest);

// Small fixtures written row by row for the edges the demo shop does not show.
class DashboardEdgesTest : public EngineTest {
protected:
    // Inserts an InvHead row with the text date, time and total as given; debtor and paid default
    // to null variants.
    void sale(int no, const QString& date, const QString& time, const QString& total,
              const QVariant& debtor = {}, const QVariant& paid = {})
    {
        db().exec(
            QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill, "
                           "InvDebtor, InvPaid) values (:no, :date, :time, :total, 0, 'T1', :debtor, "
                           ":paid)"),
            {{"no", no},
             {"date", date},
             {"time", time},
             {"total", total},
             {"debtor", debtor},
             {"paid", paid}});
    }
    // InvDetTotal is written as 0, so any turnover above zero in the ranking must come from
    // quantity and price.
    void line(int inv, const QString& plu, const QString& qty, const QString& price)
    {
        db().exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                                 "InvDetPrice, InvDetTotal) values (:inv, :plu, :desc, :qty, :price, 0)"),
                  {{"inv", inv}, {"plu", plu}, {"desc", "ITEM " + plu}, {"qty", qty}, {"price", price}});
    }
    // The code doubles as the description, bound twice under two parameter names.
    void item(const QString& code, const QString& level, const QString& low)
    {
        db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkLevel, StkLowLevel) "
                                 "values (:code, :code2, :level, :low)"),
                  {{"code", code}, {"code2", code}, {"level", level}, {"low", low}});
    }
};

TEST_P(DashboardEdgesTest, AnEmptyShopShowsZeroEverywhere)
{
    // Clearing TradeDate leaves read no stored date to use.
    db().exec(QStringLiteral("update System set TradeDate = null"));
    F::Figures f;
    VERIFY_SQL(f = F::read(db()));
    EXPECT_EQ(f.tradingDate, QDate::currentDate()) << "no trading date set: today";
    EXPECT_EQ(f.takings.today.cents, 0);
    EXPECT_EQ(f.takings.lastWeek.invoices, 0);
    EXPECT_EQ(std::accumulate(f.byHour.begin(), f.byHour.end(), qint64(0)), 0);
    ASSERT_EQ(f.byDay.size(), F::kDays);
    EXPECT_EQ(f.byDay.last().cents, 0);
    EXPECT_TRUE(f.topItems.isEmpty());
    EXPECT_EQ(f.belowReorder, 0);
    EXPECT_EQ(f.owedToSuppliers, 0);
    EXPECT_EQ(f.owedByDebtors, 0);
}

// Worked: the day's four invoices sum 10.10 + 0.20 + 5.00 + 1.00 = 16.30, so 1630 cents. Invoice 4
// falls on the next day, and invoice 6 is the same weekday a week earlier, at 9999 cents.
TEST_P(DashboardEdgesTest, ADayIsItsWholeDateAndItsHourTheInvoiceTime)
{
    VERIFY_SQL({
        sale(1, "2024-03-10 00:00:00", "09:15", "10.10");
        sale(2, "2024-03-10 00:00:00", "09:59", "0.20");
        sale(3, "2024-03-10 23:59:00", "23:59", "5.00"); // a date written with its time: still that day
        sale(4, "2024-03-11 00:00:00", "00:01", "7.00"); // the next day
        sale(5, "2024-03-10 00:00:00", "", "1.00");      // no time: in the day, in no hour
        sale(6, "2024-03-03 00:00:00", "12:00", "99.99");
    });
    const F::Takings t = F::takings(db(), QDate(2024, 3, 10));
    EXPECT_EQ(t.today.cents, 1630);
    EXPECT_EQ(t.today.invoices, 4);
    EXPECT_EQ(t.lastWeek.cents, 9999);
    EXPECT_EQ(t.lastWeek.invoices, 1);

    // By hour, index 9 gets 1010 + 20 = 1030 and index 23 gets 500. The blank-time invoice adds to
    // the day but to no hour, so the hours sum to 1530, not 1630.
    const auto hours = F::salesByHour(db(), QDate(2024, 3, 10));
    std::array<qint64, 24> expected{};
    expected[9] = 1030;
    expected[23] = 500;
    EXPECT_EQ(hours, expected);

    // Nine days ending on the day after: index 0 is eight days earlier, the week-old sale's day;
    // index 7 is the busy day; index 8 holds invoice 4's 700 cents.
    const auto days = F::salesByDay(db(), QDate(2024, 3, 11), 9);
    ASSERT_EQ(days.size(), 9);
    EXPECT_EQ(days[0].date, QDate(2024, 3, 3));
    EXPECT_EQ(days[0].cents, 9999);
    EXPECT_EQ(days[1].cents, 0) << "a day without sales";
    EXPECT_EQ(days[7].cents, 1630);
    EXPECT_EQ(days[7].invoices, 4);
    EXPECT_EQ(days[8].cents, 700);
}

// Each of the twelve codes sums 3 × 0.10 + 0.70 = 1.00 a line at a time, tying at 100 cents once
// rounded. The reserved codes and the all-space code carry 10000.00 each, yet must never rank.
TEST_P(DashboardEdgesTest, TiesRankByItemCodeAndReservedCodesNeverRank)
{
    VERIFY_SQL({
        sale(1, "2024-03-10 00:00:00", "10:00", "0");
        sale(2, "2024-03-03 00:00:00", "10:00", "0"); // eight days before: outside the week
        // Twelve items of equal turnover, written in descending code order,
        // each summed from lines whose floating-point sums differ in the last bits.
        for (int i = 12; i >= 1; --i) {
            // Zero-padding to two digits makes text order agree with number order, so P02 comes
            // before P10.
            const QString plu = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
            for (int k = 0; k < 3; ++k)
                line(1, plu, "1", "0.10");
            line(1, plu, "1", "0.70");
        }
        line(1, "BIG", "2", "0.25");
        line(1, "9999999999", "100", "100");
        line(1, "9999999998", "100", "100");
        line(1, "9999999997", "100", "100");
        line(1, "   ", "100", "100");
        line(2, "OLD", "100", "100");
    });
    const QList<F::TopItem> top = F::topItems(db(), QDate(2024, 3, 10));
    QStringList codes;
    for (const F::TopItem& t : top)
        codes << t.plu;
    EXPECT_EQ(codes, QStringList({"P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09", "P10"}));
    EXPECT_EQ(top.first().cents, 100);
    // Quantity is summed over P01's four lines of one each.
    EXPECT_DOUBLE_EQ(top.first().quantity, 4);
    EXPECT_EQ(top.first().description, "ITEM P01");
    // BIG's 0.50 is below the tied 1.00 and OLD falls outside the week.
    const QList<F::TopItem> week = F::topItems(db(), QDate(2024, 3, 10), 7, 20);
    ASSERT_EQ(week.size(), 13);
    EXPECT_EQ(week.last().plu, "BIG");
    EXPECT_EQ(week.last().cents, 50);
}

TEST_P(DashboardEdgesTest, ShortItemsAndBalances)
{
    VERIFY_SQL({
        item("A", "2", "5");   // short
        item("B", "-3", "0");  // no re-order level: never short
        item("C", "5", "5");   // at its level: not short
        item("D", "0", "1");   // short
        item("E", "10", "-1"); // a negative level is still a level; 10 is above it
        db().exec(QStringLiteral("insert into Debtors (DbtAcc, DbtCompany) values ('ACC1', 'One')"));
        sale(1, "2024-03-10 00:00:00", "10:00", "100.00", "ACC1", "40.00");
        sale(2, "2024-03-10 00:00:00", "10:00", "20.00", "ACC1", QVariant()); // nothing paid yet
        sale(3, "2024-03-10 00:00:00", "10:00", "55.00", "CASH", "55.00");
        sale(4, "2024-03-10 00:00:00", "10:00", "30.00", "GONE", "0.00"); // not a debtor's account
        db().exec(
            QStringLiteral("insert into PurHead (PurNo, PurTotal, PurVAT, PurPaid, PurTend, PurCredits) "
                           "values ('G1', 500.00, 0, 200.00, 0, 50.00), ('G2', 80.00, 0, 0, 0, 0), "
                           "('G3', 10.00, 0, 10.00, 0, 0)"));
    });
    EXPECT_EQ(F::itemsBelowReorder(db()), 2);
    EXPECT_EQ(F::owedByDebtors(db()), 8000);
    EXPECT_EQ(F::owedToSuppliers(db()), 33000);
}

BRINVOLT_ENGINES(DashboardEdgesTest);

} // namespace
