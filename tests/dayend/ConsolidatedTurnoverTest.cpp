// The consolidated turnover: the days of a period with sales, each with its GRVs, built in memory.
#include "dayend/ConsolidatedTurnover.h"
#include "CashFixture.h"
#include "data/Values.h"
#include "reports/CashReports.h"
#include "reports/ReportCatalog.h"

#include <map>

namespace {
QDate june(int day)
{
    return QDate(2024, 6, day);
}

class ConsolidatedTurnoverTest : public CashFixture {
protected:
    struct Doc {
        QDateTime date;
        double total;
    };

    void SetUp() override
    {
        CashFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One counter numbers both kinds in turn, so the ten invoices get 1 to 10 and the GRVs are
        // named GRV11 to GRV16.
        int no = 0;
        for (const Doc& s : sales)
            invoice(++no, s.date, s.total);
        for (const Doc& g : grvs)
            grv(QStringLiteral("GRV%1").arg(++no), g.date, g.total);
    }

    // What a period should print, worked out from the documents written.
    struct Expected {
        double sales = 0;
        int invoices = 0;
        double purchases = 0;
        int grvs = 0;
    };
    // Works the expected report out independently: sales are bucketed by calendar day within
    // [from, to] and counted per invoice. GRVs are added only to days that already have sales, so
    // a day holding only GRVs, such as 3 June, gets no line.
    std::map<QDate, Expected> expected(const QDate& from, const QDate& to) const
    {
        std::map<QDate, Expected> days;
        for (const Doc& s : sales)
            if (s.date.date() >= from && s.date.date() <= to) {
                days[s.date.date()].sales += s.total;
                ++days[s.date.date()].invoices;
            }
        for (const Doc& g : grvs)
            if (auto it = days.find(g.date.date()); it != days.end()) {
                it->second.purchases += g.total;
                ++it->second.grvs;
            }
        return days;
    }

    std::optional<ReportDef> run(Database& on, const QDate& from, const QDate& to)
    {
        std::optional<ReportDef> def;
        // The immediately invoked lambda lets the SQL check sit in a void body, while run still
        // returns the definition, which is empty when the report has nothing to print.
        [&] { VERIFY_SQL(def = consolidatedTurnover(on, notifier, from, to, QStringLiteral("Cafe"))); }();
        return def;
    }

    ReportResult result(const ReportDef& def)
    {
        ReportResult r;
        // Fetches the report's rows from the fixture's own connection, whichever connection built
        // the definition.
        [&] { VERIFY_SQL(r = ReportData::fetch(def, db())); }();
        return r;
    }

    // Days with sales and GRVs, sales alone, GRVs alone, refunds, times of day, and days outside.
    const std::vector<Doc> sales = {
        {at(june(1)), 10.10},
        {at(june(1), 9, 15), 20.20},
        {at(june(1)), 30.30},
        {at(june(2), 13, 30), 15},
        {at(june(2)), 5},
        {at(june(5)), 1000},
        {at(june(5)), -12.50},
        {at(june(7), 23, 59), 4},
        {at(QDate(2024, 5, 31)), 99},
        {at(june(8)), 88},
    };
    // GRVs per day: 1 June 100 + 50.05 = 150.05; 3 June 75, with no sales; 5 June 1234.56; 7 June
    // 7; 8 June 66, outside the period.
    const std::vector<Doc> grvs = {
        {at(june(1)), 100}, {at(june(1), 16, 0), 50.05}, {at(june(3)), 75}, {at(june(5)), 1234.56},
        {at(june(7)), 7},   {at(june(8)), 66},
    };
};

TEST_P(ConsolidatedTurnoverTest, EachDayWithSalesHasItsSalesAndGrvsSummedAsWritten)
{
    const auto def = run(db(), june(1), june(7));
    ASSERT_TRUE(def);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(def->name, "TfrmConsTurnList");
    EXPECT_EQ(def->title, "Consolidated Turnover");
    EXPECT_EQ(def->titleLine, "Consolidated Turnover for period 01/06/2024 to 07/06/2024");
    EXPECT_EQ(def->headerLabels, QStringList({"", "TURNOVER", "PURCHASES"}));
    const ReportResult r = result(*def);
    QStringList headings;
    for (const ReportColumn& c : r.columns)
        headings << c.heading;
    EXPECT_EQ(headings, QStringList({"Date", "Total", "No of Invoices", "Purchases", "No of GRV's"}));

    const auto days = expected(june(1), june(7));
    // The map is ordered by date, so its entries follow the report lines in order.
    ASSERT_EQ(days.size(), 4u) << "1, 2, 5 and 7 June have sales; 3 June only GRVs";
    ASSERT_EQ(r.detailCount(), int(days.size()));
    Expected total;
    int line = 0;
    for (const auto& [date, e] : days) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const ReportLine& l = r.lines[line++];
        EXPECT_EQ(Values::toDate(l.values[0]), date);
        EXPECT_NEAR(l.values[1].toDouble(), e.sales, 0.001);
        EXPECT_EQ(l.values[2].toInt(), e.invoices);
        EXPECT_NEAR(l.values[3].toDouble(), e.purchases, 0.001);
        // A day without GRVs holds a null count, compared here as 0.
        EXPECT_EQ(l.values[4].isNull() ? 0 : l.values[4].toInt(), e.grvs);
        total.sales += e.sales;
        total.invoices += e.invoices;
        total.purchases += e.purchases;
        total.grvs += e.grvs;
    }
    // Worked totals: sales 60.60 + 20 + 987.50 + 4 = 1072.10, 8 invoices, purchases 150.05 +
    // 1234.56 + 7 = 1391.61, and 4 GRVs.
    const ReportLine* summary = r.summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->caption, "TOTAL FOR PERIOD");
    EXPECT_NEAR(summary->values[1].toDouble(), total.sales, 0.001);
    EXPECT_EQ(summary->values[2].toInt(), total.invoices);
    EXPECT_NEAR(summary->values[3].toDouble(), total.purchases, 0.001);
    EXPECT_EQ(summary->values[4].toInt(), total.grvs);
    // Texts are formatted as dd/MM/yyyy dates and two-decimal amounts.
    EXPECT_EQ(r.lines[0].texts, QStringList({"01/06/2024", "60.60", "3", "150.05", "2"}));
}

TEST_P(ConsolidatedTurnoverTest, ADayWithSalesButNoGrvsHasNoPurchasesAndNoGrvCount)
{
    const auto def = run(db(), june(2), june(2));
    ASSERT_TRUE(def);
    const ReportResult r = result(*def);
    ASSERT_EQ(r.detailCount(), 1);
    const ReportLine& l = r.lines[0];
    // The 15 at 13:30 and the 5 at midnight both fall on 2 June.
    EXPECT_NEAR(l.values[1].toDouble(), 20.0, 0.001) << "a date with a time of day counts for its day";
    EXPECT_EQ(l.values[2].toInt(), 2);
    // Purchases show 0.00, while the GRV count stays null instead of 0.
    EXPECT_EQ(l.texts[3], "0.00");
    EXPECT_TRUE(l.values[4].isNull());
    // As printed: the GRV count left empty, the other columns as they are.
    BandPrint band{BandKind::Detail, 0};
    band.texts = l.texts;
    // beforeBand rewrites the detail band's texts just before it prints, which blanks the null GRV
    // count.
    def->beforeBand(band);
    EXPECT_EQ(band.texts, QStringList({"02/06/2024", "20.00", "2", "0.00", ""}));
}

TEST_P(ConsolidatedTurnoverTest, APeriodWithoutSalesHasNothingToPrint)
{
    struct Case {
        const char* what;
        QDate from, to;
    };
    // A day with GRVs only, an empty day, and a whole year with no documents all lead to the same
    // single error.
    const Case cases[] = {
        {"GRVs without sales", june(3), june(3)},
        {"nothing at all", june(4), june(4)},
        {"a period long after", QDate(2025, 1, 1), QDate(2025, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared on each pass so the size check sees only this case's message.
        notifier.messages.clear();
        EXPECT_FALSE(run(db(), c.from, c.to));
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.messages[0].text, "No information found for the chosen period");
        EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Error);
        EXPECT_FALSE(notifier.messages[0].stay);
    }
}

// Two workstations at once: each prints its own period, and the shared
// scratch table the tills' database still has is neither read nor emptied.
TEST_P(ConsolidatedTurnoverTest, TwoRunsAtOnceKeepTheirOwnDays)
{
    // A row dated 30 June sits outside both periods: it must not show up in either report and must
    // still be there afterwards.
    VERIFY_SQL(db().exec(QStringLiteral("insert into Consoldated (ConsDate, ConsSales, ConsCount, ConsPurch) "
                                        "values (:d, 1, 1, 0)"),
                         {{"d", june(30)}}));
    // A second connection to the same database stands in for the other workstation.
    Database second(testDb->url());
    VERIFY_SQL(second.open());
    const auto first = run(db(), june(1), june(2));
    const auto other = run(second, june(5), june(7));
    ASSERT_TRUE(first && other);
    QList<QDate> firstDays, otherDays;
    for (const ReportLine& l : result(*first).lines)
        if (l.kind == BandKind::Detail)
            firstDays << Values::toDate(l.values[0]);
    for (const ReportLine& l : result(*other).lines)
        if (l.kind == BandKind::Detail)
            otherDays << Values::toDate(l.values[0]);
    // 6 June has no sales, so the second run lists only 5 and 7 June.
    EXPECT_EQ(firstDays, QList<QDate>({june(1), june(2)}));
    EXPECT_EQ(otherDays, QList<QDate>({june(5), june(7)}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Consoldated")).toInt(), 1);
}

BRINVOLT_ENGINES(ConsolidatedTurnoverTest);
} // namespace
