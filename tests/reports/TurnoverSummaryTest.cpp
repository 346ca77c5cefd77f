// The item turnover list over summed months: the same lines and totals as the
// statement over the sales lines, whatever the period, time window and
// filters, and whatever is written to a summed month afterwards.
#include "data/TurnoverSummary.h"
#include "data/Values.h"
#include "reports/SalesReports.h"
#include "reports/TurnoverPlan.h"
#include "support/DemoShopTest.h"

#include <algorithm>
#include <atomic>
#include <QThread>
#include <thread>

namespace {

// Setting a filter back to kAll undoes it, so each filtered case in
// SummedMonthsPrintWhatTheLinesPrint applies one filter at a time.
const QString kAll = QStringLiteral("All");

// Everything the report prints, line by line.
std::vector<std::string> printed(const ReportResult& r)
{
    // Each line becomes kind|caption|texts, so band kinds, captions and every printed cell are
    // compared, and std::string lets gtest show the differing lines.
    std::vector<std::string> out;
    for (const ReportLine& l : r.lines)
        out.push_back(
            (QString::number(int(l.kind)) + u'|' + l.caption + u'|' + l.texts.join(u'|')).toStdString());
    return out;
}

// A summarised month as TurnoverPlan::make reads it. Empty first or last strings give invalid
// QDateTimes, as the month with no invoices uses. The times default to a day inside the 00:01 to
// 23:00 window used in SpansAroundTheSummedMonths.
SummarisedMonth month(const char* start, int invoices, const char* first, const char* last,
                      const char* firstTime = "08:00", const char* lastTime = "22:00")
{
    SummarisedMonth m;
    m.start = QDate::fromString(QString::fromLatin1(start), Qt::ISODate);
    m.invoices = invoices;
    m.firstDate = QDateTime::fromString(QString::fromLatin1(first), Qt::ISODate);
    m.lastDate = QDateTime::fromString(QString::fromLatin1(last), Qt::ISODate);
    m.firstTime = QString::fromLatin1(firstTime);
    m.lastTime = QString::fromLatin1(lastTime);
    return m;
}

// ISO "yyyy-MM-dd" to QDate; a malformed string would give an invalid date.
QDate day(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class TurnoverSummaryTest : public DemoShopTest {
protected:
    // Eleven weeks up to 12 May 2024: February's end, March and April are
    // closed months; May is still traded.
    static DemoOptions options()
    {
        // The fixed seed makes the demo data the same on every run: 75 days of 12 invoices over 60
        // items.
        DemoOptions o = demoOptions();
        o.seed = 11;
        o.days = 75;
        o.invoicesPerDay = 12;
        o.items = 60;
        return o;
    }

    SchemaTemplate* startingTemplate() const override
    {
        // The function-local static is built on first call and returned each time after, so every
        // test of this fixture starts from the same template.
        static SchemaTemplate shop = demoTemplate(QStringLiteral("summed months shop"), options());
        return &shop;
    }

    ReportSelection selection(const QDate& from, const QDate& to) const
    {
        // Both the filter and the range dates are set to the same period, since the report is
        // expected to honour either pair.
        ReportSelection s;
        s.FilterFrom = s.RangeFrom = from;
        s.FilterTo = s.RangeTo = to;
        return s;
    }

    // The report through the sums (the request names the database) against
    // the statement over the lines (it does not). Returns the statement used.
    QString expectSameAsLines(const ReportSelection& s, const QString& what, bool printsSales = true)
    {
        SCOPED_TRACE(what.toStdString());
        ReportRequest withDb{s, QStringLiteral("Demo")};
        withDb.db = &db();
        const ReportDef summed = SalesReports::itemTurnoverList(withDb);
        const ReportDef lines = SalesReports::itemTurnoverList({s, QStringLiteral("Demo")});
        // A DbError becomes a test failure instead of leaving the test, so the statement is still
        // returned and callers can check which source it read.
        try {
            const std::vector<std::string> expected = printed(ReportData::fetch(lines, db()));
            EXPECT_EQ(printed(ReportData::fetch(summed, db())), expected);
            // Filtered cases may legitimately print no sales, so only callers that expect some
            // demand more than one line.
            if (printsSales)
                EXPECT_GT(expected.size(), 1) << "the case prints no sales";
        } catch (const DbError& e) {
            ADD_FAILURE() << "SQL failed: " << e.message().toStdString();
        }
        return summed.sql;
    }

    QStringList summedMonths()
    {
        QStringList out;
        // The keys come out as "yyyy-MM", the form the tests compare against, for example
        // "2024-03".
        for (const SummarisedMonth& m : TurnoverSummary(db()).months())
            out << TurnoverSummary::monthKey(m.start);
        return out;
    }

    // An invoice of one stocked item as a till writes it, on `date` at `time`.
    void writeInvoice(int no, const QDate& date, const QVariant& time, double total)
    {
        // The head is written before its line. The single line sells 3 of the lowest stock code
        // that has a description, with the description cut to 20 characters and a cost of 1.25.
        db().exec(
            QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, InvVATAmt) "
                           "values (:no, :date, :time, 'TILL 9', :total, 0)"),
            {{"no", no}, {"date", date}, {"time", time}, {"total", total}});
        db().exec(
            QStringLiteral(
                "insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                "InvDetTotal, InvDetCost) select :no, StkCode, substr(StkDesc, 1, 20), 3, :total, 1.25 from "
                "Stock where StkCode = (select min(StkCode) from Stock where StkDesc is not null)"),
            {{"no", no}, {"total", total}});
    }
};

TEST_P(TurnoverSummaryTest, TheUpgradeMakesTheSummaryAndSumsTheClosedMonths)
{
    TurnoverSummary summary(db());
    ASSERT_TRUE(summary.present());
    VERIFY_SQL(summary.refresh());
    // The shop trades up to 12 May, so February, March and April are closed and summed; May is
    // not.
    EXPECT_EQ(summedMonths(), (QStringList{"2024-02", "2024-03", "2024-04"})) << "May is still traded";
    // refresh returns the number of months it summed: 0 on a second run, and 2 once a July trading
    // date also closes May and June.
    EXPECT_EQ(summary.refresh(), 0) << "nothing left to sum";
    EXPECT_EQ(summary.refresh(day("2024-07-01")), 2) << "May and June once the trading date is in July";

    // A definition missing, or as an older version made it, is made again.
    struct Case {
        const char* what;
        QStringList sqlite, postgres;
    };
    // Each case damages the definition in its engine's own SQL: one drops a trigger, the other
    // puts a different body in place of the real one.
    const Case cases[] = {
        {"a trigger dropped",
         {"drop trigger turnovermonth_line_ai"},
         {"drop trigger turnovermonth_line_ai on InvDetails"}},
        {"an older definition",
         {"drop trigger turnovermonth_head_ai", "create trigger turnovermonth_head_ai after insert on "
                                                "InvHead begin delete from TurnoverMonthDone; end"},
         {"create or replace function turnovermonth_heads() returns trigger language plpgsql as $$ begin "
          "return "
          "null; end $$"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : engine() == Engine::Sqlite ? c.sqlite : c.postgres)
            VERIFY_SQL(db().execDirect(sql));
        // After the damage present() must notice it; create() is expected to return an empty
        // string and restore it.
        EXPECT_FALSE(summary.present());
        EXPECT_EQ(summary.create(), QString());
        EXPECT_TRUE(summary.present());
    }
}

// Periods that start and end inside months, inside one month, across the
// traded month; time windows that hold all or part of the sales; filters.
TEST_P(TurnoverSummaryTest, SummedMonthsPrintWhatTheLinesPrint)
{
    // Summing first lets the cases that cover whole closed months read from TurnoverMonth.
    VERIFY_SQL(TurnoverSummary(db()).refresh());
    QString till, dept, item;
    // Till, department and item are taken from the data with min and max, so each filter matches
    // existing sales.
    VERIFY_SQL(till = Values::toString(db().scalar(QStringLiteral("select min(InvTill) from InvHead"))));
    VERIFY_SQL(dept = Values::toString(db().scalar(QStringLiteral(
                   "select min(S.StkDept) from Stock S join InvDetails D on D.InvDetPLU = S.StkCode"))));
    VERIFY_SQL(item =
                   Values::toString(db().scalar(QStringLiteral("select max(InvDetDesc) from InvDetails"))));
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        QTime timeFrom, timeTo;
        bool usesSums;
    };
    const QTime dayFrom(0, 1), dayTo(23, 0);
    // Only mid-March to mid-April holds no whole summed month, so its statement must not name
    // TurnoverMonth. Narrow time windows still read the sums.
    const Case cases[] = {
        {"every day of the shop", "2024-01-01", "2024-05-31", dayFrom, dayTo, true},
        {"from inside February to inside May", "2024-02-29", "2024-05-03", dayFrom, dayTo, true},
        {"March alone, to its last day", "2024-03-01", "2024-03-31", dayFrom, dayTo, true},
        {"mid-March to mid-April", "2024-03-10", "2024-04-20", dayFrom, dayTo, false},
        {"lunch hours only", "2024-01-01", "2024-05-31", QTime(12, 0), QTime(14, 0), true},
        {"from noon", "2024-03-01", "2024-04-30", QTime(12, 0), QTime(23, 59), true},
    };
    // Each period is checked unfiltered, then with one till, one department and one item, each
    // filter reset before the next. Filtered cases need not print sales.
    for (const Case& c : cases) {
        ReportSelection s = selection(day(c.from), day(c.to));
        s.FilterTimeFrom = c.timeFrom;
        s.FilterTimeTo = c.timeTo;
        const QString sql = expectSameAsLines(s, QString::fromLatin1(c.what));
        EXPECT_EQ(sql.contains(QStringLiteral("TurnoverMonth")), c.usesSums) << c.what;
        s.FilterTill = till;
        expectSameAsLines(s, QString::fromLatin1(c.what) + QStringLiteral(", one till"), false);
        s.FilterTill = kAll;
        s.FilterDepartment = dept;
        expectSameAsLines(s, QString::fromLatin1(c.what) + QStringLiteral(", one department"), false);
        s.FilterDepartment = kAll;
        s.FilterItem = item;
        expectSameAsLines(s, QString::fromLatin1(c.what) + QStringLiteral(", one item"), false);
    }
}

// Sales without a time and after the window's end in a summed month: the
// default window leaves them out, so they are taken off the month's sums.
TEST_P(TurnoverSummaryTest, SalesOutsideTheWindowComeOffTheSums)
{
    // The first invoice of March's first week loses its time, and the last invoice of April's
    // first week is moved to 23:30, after the window used for the check.
    VERIFY_SQL(
        db().exec(QStringLiteral("update InvHead set InvTime = null where InvNo in (select min(InvNo) from "
                                 "InvHead where InvDate >= :a and InvDate < :b)"),
                  {{"a", day("2024-03-01")}, {"b", day("2024-03-08")}}));
    VERIFY_SQL(
        db().exec(QStringLiteral("update InvHead set InvTime = '23:30' where InvNo in (select max(InvNo) "
                                 "from InvHead where InvDate >= :a and InvDate < :b)"),
                  {{"a", day("2024-04-01")}, {"b", day("2024-04-08")}}));
    VERIFY_SQL(TurnoverSummary(db()).refresh());
    std::vector<SummarisedMonth> months;
    VERIFY_SQL(months = TurnoverSummary(db()).months());
    ASSERT_EQ(months.size(), 3u);
    // months[1] is March; its first time is empty because one invoice there has no time.
    EXPECT_EQ(months[1].firstTime, QString()) << "an invoice without a time";
    EXPECT_EQ(months[2].lastTime, QStringLiteral("23:30"));
    const QString sql = expectSameAsLines(selection(day("2024-02-01"), day("2024-04-30")), "default window");
    // The statement must carry the expression that takes the out-of-window sales off the summed
    // months.
    EXPECT_TRUE(sql.contains(QStringLiteral("then 0 else 1")));
}

// Whatever writes a sale of a summed month (a late till, an edit, a
// removal) strikes the month off until it is summed again; other columns do not.
TEST_P(TurnoverSummaryTest, WritingASummedMonthStrikesItOff)
{
    struct Case {
        const char* what;
        const char* sql;
        bool strikes;
    };
    // :a and :b bound March, and :moved is a day in May. The first four cases change what the sums
    // hold; InvPaid does not enter them, so paying an invoice leaves March summed.
    const Case cases[] = {
        {"a line's total",
         "update InvDetails set InvDetTotal = InvDetTotal + 5 where InvDetID = (select min(D.InvDetID) "
         "from InvDetails D join InvHead H on H.InvNo = D.InvDetInvNo where H.InvDate >= :a and "
         "H.InvDate < :b)",
         true},
        {"a line removed",
         "delete from InvDetails where InvDetID = (select max(D.InvDetID) from InvDetails D join "
         "InvHead H on H.InvNo = D.InvDetInvNo where H.InvDate >= :a and H.InvDate < :b)",
         true},
        {"an invoice's till",
         "update InvHead set InvTill = 'TILL 8' where InvNo = (select min(InvNo) from InvHead "
         "where InvDate >= :a and InvDate < :b)",
         true},
        {"an invoice moved out",
         "update InvHead set InvDate = :moved where InvNo = (select max(InvNo) from InvHead "
         "where InvDate >= :a and InvDate < :b)",
         true},
        {"an invoice paid",
         "update InvHead set InvPaid = 1 where InvNo = (select min(InvNo) from InvHead where "
         "InvDate >= :a and InvDate < :b)",
         false},
    };
    const ReportSelection all = selection(day("2024-01-01"), day("2024-05-31"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first re-sums March, which the previous case may have struck off, so every
        // case starts from a summed March.
        VERIFY_SQL(TurnoverSummary(db()).refresh());
        ASSERT_TRUE(summedMonths().contains(QStringLiteral("2024-03")));
        VERIFY_SQL(
            db().exec(QString::fromLatin1(c.sql),
                      {{"a", day("2024-03-01")}, {"b", day("2024-04-01")}, {"moved", day("2024-05-02")}}));
        // March is struck off exactly when the case is one that strikes, and April keeps its sums
        // either way.
        EXPECT_EQ(!summedMonths().contains(QStringLiteral("2024-03")), c.strikes);
        EXPECT_TRUE(summedMonths().contains(QStringLiteral("2024-04"))) << "other months keep their sums";
        // Struck off: read line by line; summed again: the new sums.
        expectSameAsLines(all, QStringLiteral("before summing again"));
        VERIFY_SQL(TurnoverSummary(db()).refresh());
        expectSameAsLines(all, QStringLiteral("summed again"));
    }
    // A late till's invoice, head first or lines first.
    VERIFY_SQL(writeInvoice(900001, day("2024-03-15"), QStringLiteral("12:00"), 40));
    EXPECT_FALSE(summedMonths().contains(QStringLiteral("2024-03")));
    expectSameAsLines(all, QStringLiteral("late invoice"));
    VERIFY_SQL(TurnoverSummary(db()).refresh());
    // The lines of invoice 900002 go in before its head exists. Without a head there is no date to
    // place them in a month, so March stays summed until the head arrives on 16 March.
    VERIFY_SQL(
        db().exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                                 "InvDetTotal, InvDetCost) select 900002, InvDetPLU, InvDetDesc, 1, 9, 2 "
                                 "from InvDetails where InvDetInvNo = 900001")));
    EXPECT_TRUE(summedMonths().contains(QStringLiteral("2024-03")))
        << "a line without its invoice counts nowhere yet";
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, InvVATAmt) "
                       "values (900002, :d, '13:00', 'TILL 9', 9, 0)"),
        {{"d", day("2024-03-16")}}));
    EXPECT_FALSE(summedMonths().contains(QStringLiteral("2024-03"))) << "its invoice came after it";
    expectSameAsLines(all, QStringLiteral("lines before their invoice"));
}

// A till writing a sale of a month while the back office sums that month:
// the sums wait for the till's transaction and hold its sale, or the month is
// struck off. They never leave it out while listing the month as summed.
TEST_P(TurnoverSummaryTest, SummingAMonthWaitsForATillWritingIt)
{
    VERIFY_SQL(TurnoverSummary(db()).refresh());
    // Deleting March's done row leaves March to be summed again by the next refresh.
    VERIFY_SQL(db().exec(QStringLiteral("delete from TurnoverMonthDone where DoneMonth = '2024-03'")));
    // A second connection acts as the till. Its open transaction holds the uncommitted head and
    // line of a 15 March sale.
    Database till(testDb->url());
    VERIFY_SQL(till.open());
    Transaction sale(till);
    VERIFY_SQL(till.exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, "
                                        "InvVATAmt) values (900020, :d, '12:00', 'TILL 9', 70, 0)"),
                         {{"d", day("2024-03-15")}}));
    VERIFY_SQL(
        till.exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, "
                                 "InvDetTotal, InvDetCost) select 900020, StkCode, 'LATE SALE', 7, 70, 3 "
                                 "from Stock where StkCode = (select min(StkCode) from Stock)")));
    // -1 means the back office refresh has not returned; a caught DbError sets 0 so the test can
    // still join the thread.
    std::atomic<int> summed{-1};
    std::thread backOffice([&] {
        try {
            Database office(testDb->url());
            office.open();
            summed = TurnoverSummary(office).refresh();
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            summed = 0;
        }
    });
    // If refresh had returned within 300 ms it would not have waited for the till's transaction.
    QThread::msleep(300);
    EXPECT_EQ(summed.load(), -1) << "summing March did not wait for the till";
    VERIFY_SQL(sale.commit());
    backOffice.join();
    // After the commit, refresh sums exactly March, and the late sale must show through
    // TurnoverMonth.
    EXPECT_EQ(summed.load(), 1);
    ReportSelection s = selection(day("2024-03-01"), day("2024-03-31"));
    s.FilterItem = QStringLiteral("LATE SALE");
    EXPECT_TRUE(expectSameAsLines(s, QStringLiteral("the late sale"), true)
                    .contains(QStringLiteral("TurnoverMonth")));
}

// Floating point adds a hundred sales of 0.1 kg to 9.99999999999998; the list
// prints the quantity sold as the server's exact sum, 10, from the lines of a
// traded month and from a summed month alike.
TEST_P(TurnoverSummaryTest, QuantitiesSoldByWeightAddUpToTheirDecimals)
{
    // 10 May lies in the traded month and 20 March in a summed one, so both paths of the list are
    // checked.
    for (const auto& [no, date] :
         {std::pair{900010, day("2024-05-10")}, std::pair{900011, day("2024-03-20")}}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        VERIFY_SQL(
            db().exec(QStringLiteral("insert into InvHead (InvNo, InvDate, InvTime, InvTill, InvTotal, "
                                     "InvVATAmt) values (:no, :d, '12:00', 'TILL 9', 5, 0)"),
                      {{"no", no}, {"d", date}}));
        // A hundred lines of 0.1 each; added as doubles they come to a hair under 10.
        for (int i = 0; i < 100; ++i)
            VERIFY_SQL(db().exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, "
                                                "InvDetQty, InvDetTotal, InvDetCost) values (:no, (select "
                                                "min(StkCode) from Stock), 'LOOSE NUTS', :qty, 1.25, 0.5)"),
                                 {{"no", no}, {"qty", 0.1}}));
        VERIFY_SQL(TurnoverSummary(db()).refresh());
        ReportSelection s = selection(date, date);
        s.FilterItem = QStringLiteral("LOOSE NUTS");
        ReportRequest r{s, QStringLiteral("Demo")};
        r.db = &db();
        ReportResult result;
        VERIFY_SQL(result = ReportData::fetch(SalesReports::itemTurnoverList(r), db()));
        ASSERT_EQ(result.detailCount(), 1);
        const auto line = std::find_if(result.lines.cbegin(), result.lines.cend(),
                                       [](const ReportLine& l) { return l.kind == BandKind::Detail; });
        // Column 1 is the quantity sold: it must print "10" and hold exactly 10.0.
        EXPECT_EQ(line->texts.at(1), QStringLiteral("10"));
        EXPECT_EQ(line->values.at(1).toDouble(), 10.0);
    }
}

BRINVOLT_ENGINES(TurnoverSummaryTest);

// Where each part of a period is read from.
TEST(TurnoverPlanTest, SpansAroundTheSummedMonths)
{
    // February's first sale is 20 February. March has no invoices and invalid dates. April has an
    // empty first time, meaning a sale without a time. May is missing, and June's last time of
    // 23:40 is after the 23:00 window end.
    const std::vector<SummarisedMonth> months = {
        month("2024-02-01", 40, "2024-02-20T00:00:00", "2024-02-29T00:00:00"),
        month("2024-03-01", 0, "", ""),
        month("2024-04-01", 90, "2024-04-01T00:00:00", "2024-04-30T00:00:00", "", "22:00"),
        month("2024-06-01", 90, "2024-06-01T00:00:00", "2024-06-30T00:00:00", "07:00", "23:40"),
    };
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        // summed holds runs of consecutive summed months by key, live the spans read from the
        // lines, and corrected the summed months whose sums need the time window applied.
        std::vector<MonthRun> summed;
        // In every case the flag is true exactly where the span ends on the period's last day, and
        // false where it ends at the first of a month.
        std::vector<DateSpan> live;
        std::vector<DateSpan> corrected;
    };
    // Worked through "every month": February counts whole from its first sale on the 20th, and
    // empty March joins it to April. May and July to the 10th are live. April (a sale without a
    // time) and June (23:40) are corrected.
    const Case cases[] = {
        {"every month",
         "2024-02-20",
         "2024-07-10",
         {{"2024-02", "2024-04"}, {"2024-06", "2024-06"}},
         {{day("2024-05-01"), day("2024-06-01"), false}, {day("2024-07-01"), day("2024-07-10"), true}},
         {{day("2024-04-01"), day("2024-05-01"), false}, {day("2024-06-01"), day("2024-07-01"), false}}},
        {"February's first sale left out",
         "2024-02-21",
         "2024-04-30",
         {{"2024-03", "2024-04"}},
         {{day("2024-02-21"), day("2024-03-01"), false}},
         {{day("2024-04-01"), day("2024-05-01"), false}}},
        {"April's last day included, June not",
         "2024-03-15",
         "2024-06-29",
         {{"2024-04", "2024-04"}},
         {{day("2024-03-15"), day("2024-04-01"), false}, {day("2024-05-01"), day("2024-06-29"), true}},
         {{day("2024-04-01"), day("2024-05-01"), false}}},
        {"inside one month",
         "2024-04-02",
         "2024-04-29",
         {},
         {{day("2024-04-02"), day("2024-04-29"), true}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is 00:01 to 23:00, so June's 23:40 falls outside it and April's sale without
        // a time is outside it too.
        const TurnoverPlan plan = TurnoverPlan::make(day(c.from), day(c.to), QStringLiteral("00:01"),
                                                     QStringLiteral("23:00"), months);
        EXPECT_EQ(plan.summed, c.summed);
        EXPECT_EQ(plan.live, c.live);
        EXPECT_EQ(plan.corrected, c.corrected);
    }
}

} // namespace
