// Petty cash: the list of a period and a reason, the date sequence, the voucher and the summary.
#include "dayend/PettyCash.h"
#include "CashFixture.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"

namespace {
// The day listed, and the days on either side of it.
const QDate kDay(2024, 6, 5), kBefore(2024, 6, 4), kAfter(2024, 6, 6);

class PettyCashTest : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Not in alphabetical order: the dialog offers them in the table's order.
        for (const char* r : {"Wages", "Cleaning", "Staff's meals", "Stationery"})
            reason(QString::fromUtf8(r));
        for (const Removal& r : removals)
            removal(r);
    }

    // The tracking numbers listed, in the list's order.
    static QStringList tracks(PettyCash& p)
    {
        QStringList out;
        Dataset& ds = p.list();
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.valueAt(i, ds.fieldIndex(QStringLiteral("CpTrackNo"))).toString().trimmed();
        return out;
    }

    PreparedReport prepared(const ReportDef& def)
    {
        // A fresh ReportState for each report prepared.
        ReportState state;
        PreparedReport p;
        [&] { VERIFY_SQL(p = prepareReport(def, state, db())); }();
        return p;
    }

    // Written out of order; one trading date carries a time of day.
    const std::vector<Removal> removals = {
        {at(kDay), "10:15", "Wages", 100.00, "T-002", "TILL1", "ANN", "MGR", "Casual staff"},
        {at(kDay), "16:40", "Cleaning", 25.50, "T-003", "TILL2", "BEN", "SUE", "Soap"},
        {at(kDay), "09:05", "Staff's meals", 1000.00, "T-001", "TILL1", "ANN", "MGR", "Lunch"},
        {at(kDay, 18, 30), "18:30", "Wages", 7.25, "T-004", "TILL2", "BEN", "MGR", "Extra hour"},
        {at(kBefore), "20:00", "Wages", 3.00, "T-000", "TILL1", "ANN", "MGR", "Tip"},
        {at(kAfter), "08:00", "Cleaning", 4.00, "T-005", "TILL1", "ANN", "MGR", "Mop"},
    };
};

TEST_P(PettyCashTest, OpensOnTodayWithAllReasonsAndListsThatDayNewestFirst)
{
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    EXPECT_EQ(p.reasons(), QStringList({"All", "Wages", "Cleaning", "Staff's meals", "Stationery"}));
    EXPECT_EQ(p.from(), kDay);
    EXPECT_EQ(p.to(), kDay);
    EXPECT_EQ(p.reason(), "All");
    // The day before and the day after are not listed; a date with a time of day still is.
    EXPECT_EQ(tracks(p), QStringList({"T-004", "T-003", "T-002", "T-001"}));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(PettyCashTest, ListsThePeriodAndReasonChosen)
{
    struct Case {
        QDate from, to;
        const char* reason;
        QStringList tracks;
    };
    // Each choice replaces the one before, on the same PettyCash; the Cleaning case reaches T-005
    // on the day after.
    const Case cases[] = {
        {kBefore, kDay, "All", {"T-004", "T-003", "T-002", "T-001", "T-000"}},
        {kDay, kDay, "Wages", {"T-004", "T-002"}},
        {kDay, kAfter, "Cleaning", {"T-005", "T-003"}},
        {kDay, kDay, "Staff's meals", {"T-001"}}, // a quote in the reason is a value like any other
        {kDay, kDay, "Stationery", {}},           // a reason with no removals
        {kAfter.addDays(1), kAfter.addDays(30), "All", {}},
    };
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Starts false, so a choice that failed inside VERIFY_SQL still fails the check below.
        bool chosen = false;
        VERIFY_SQL(chosen = p.choose(c.from, c.to, QString::fromUtf8(c.reason)));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(tracks(p), c.tracks);
    }
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(PettyCashTest, AToDateBeforeTheFromDateIsRefusedAndTheListStays)
{
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    VERIFY_SQL(p.choose(kBefore, kDay, QStringLiteral("Wages")));
    EXPECT_FALSE(p.choose(kDay, kBefore, QStringLiteral("All")));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0].text, "Incorrect Date Sequence");
    EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages[0].stay) << "closes by itself";
    // Still the Wages removals from kBefore to kDay chosen before the refusal.
    EXPECT_EQ(tracks(p), QStringList({"T-004", "T-002", "T-000"}));
    // The summary prints what is listed, not the refused choice.
    const auto def = p.printSummary(QStringLiteral("Cafe"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->titleLine, "Cash Removed/Cash Payout from 04/06/2024 to 05/06/2024");
    EXPECT_EQ(def->headerLabels, QStringList({"Reason: Wages"}));
    // The three Wages removals still listed.
    EXPECT_EQ(prepared(*def).result.detailCount(), 3);
}

TEST_P(PettyCashTest, WithNothingListedThereIsNothingToPrint)
{
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    VERIFY_SQL(p.choose(kDay, kDay, QStringLiteral("Stationery")));
    // An empty list: printSelected asks for a voucher, printSummary says there is nothing to
    // print.
    EXPECT_FALSE(p.printSelected(QStringLiteral("Cafe")));
    EXPECT_FALSE(p.printSummary(QStringLiteral("Cafe")));
    EXPECT_EQ(notifier.texts(), QStringList({"Please select a voucher to print", "No information to print"}));
    for (const auto& m : notifier.messages) {
        EXPECT_EQ(m.kind, NotifyKind::Error);
        EXPECT_FALSE(m.stay);
    }
}

TEST_P(PettyCashTest, TheVoucherReprintsTheChosenRemoval)
{
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    // Moves the current record to T-003, the one printSelected reprints.
    ASSERT_TRUE(p.list().locate(QStringLiteral("CpTrackNo"), QStringLiteral("T-003")));
    const auto def = p.printSelected(QStringLiteral("Cafe"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->orientation, QPageLayout::Portrait);
    const PreparedReport r = prepared(*def);
    ASSERT_EQ(r.rendered.pageCount(), 1);
    EXPECT_EQ(r.result.detailCount(), 1);
    const QString page = r.rendered.pages[0].text();
    for (const char* expected : {"Cafe", "Petty Cash/Cash Removed Voucher RePrint", "Document Details",
                                 "Date: 05/06/2024", "Time: 16:40", "Station: TILL2", "User: BEN",
                                 "Authorised by: SUE", "Tracking Number: T-003", "Reason/Details", "Reason",
                                 "Details", "Amount", "Cleaning", "Soap", "25.50", "Powered by Brinvolt"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // The other removals' tracking number, details and amount must not leak onto the voucher.
    for (const char* other : {"T-002", "Casual staff", "100.00"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(other))) << other;
}

TEST_P(PettyCashTest, TheSummaryListsEveryRowLandscapeWithThePeriodsTotal)
{
    PettyCash p(*dm, notifier);
    VERIFY_SQL(p.open(kDay));
    VERIFY_SQL(p.choose(kBefore, kDay, QStringLiteral("All")));
    const auto def = p.printSummary(QStringLiteral("Cafe"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->orientation, QPageLayout::Landscape);
    EXPECT_EQ(def->titleLine, "Cash Removed/Cash Payout from 04/06/2024 to 05/06/2024");
    EXPECT_EQ(def->headerLabels, QStringList({"Reason: All"}));
    const PreparedReport r = prepared(*def);
    QStringList headings;
    for (const ReportColumn& c : r.result.columns)
        headings << c.heading;
    EXPECT_EQ(headings, QStringList({"Date", "Time", "Reason", "User", "Authorised by", "Tracking Number",
                                     "Amount", "Details/Comments", "Station"}));
    ASSERT_EQ(r.result.detailCount(), 5);
    // The newest removal leads, as in the list.
    EXPECT_EQ(r.result.lines[0].texts, QStringList({"05/06/2024", "18:30", "Wages", "BEN", "MGR", "T-004",
                                                    "7.25", "Extra hour", "TILL2"}));
    EXPECT_EQ(r.result.lines[2].texts[6], "100.00");
    // The total worked out from the rows written, not from the report's own sums.
    double total = 0;
    for (const Removal& w : removals)
        if (w.date.date() >= kBefore && w.date.date() <= kDay)
            total += w.amount;
    const ReportLine* summary = r.result.summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->caption, "Total for Period: ");
    // The same grouped money pattern the summary prints with.
    EXPECT_EQ(summary->texts[6], formatNumber(QStringLiteral("###,###,##0.00"), total));
    EXPECT_NEAR(summary->values[6].toDouble(), total, 0.001);
    // Crossing a thousand checks the grouping separator in the printed total.
    EXPECT_NEAR(total, 1135.75, 0.001) << "a total over a thousand";
    const QString page = r.rendered.pages[0].text();
    EXPECT_TRUE(page.contains("Cash Removed/Cash Payout from 04/06/2024 to 05/06/2024"));
    EXPECT_TRUE(page.contains("Reason: All"));
}

BRINVOLT_ENGINES(PettyCashTest);
} // namespace
