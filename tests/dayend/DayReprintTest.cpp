/*
 * Tests that DayReprint rebuilds a stored X-report, day-end or cash-up from the fixture's trading
 * day rather than from saved lines. expectLines turns each Expect into a Line and prints both
 * lists with the same describe(), so the texts and all five flags are compared in one diff.
 * dayFigures gives the sections both the X-report and the day-end end with; each test puts its own
 * header lines in front of them. The later tests check the cash arithmetic over several days, that
 * the scratch table FFReport is neither read nor written, that two reports prepared in reverse
 * order keep their own figures, and that a cash-up prints only the CUReport lines of its serial.
 */
#include "dayend/DayReprint.h"
#include "reports/ReportCatalog.h"
#include "ReprintFixture.h"

namespace {
using Line = DayReports::Line;

// A line as the tests write it: the texts, then the flags that are on.
struct Expect {
    // The three texts default to empty and the flags to none, so a plain row can give only the
    // texts it has.
    const char* desc;
    const char* f1 = "";
    const char* f2 = "";
    const char* f3 = "";
    // Letters may come in any order, and letters outside these five are ignored, because
    // expectLines tests each letter with contains().
    const char* flags = ""; // H header, B bold, L lines, R rule-off, T total
};

// Always emits the letters in the order H, B, L, R, T, so an expectation written "BH" and a line
// with header and bold both become "HB".
QString flagsOf(const Line& l)
{
    QString f;
    for (const auto& [on, c] :
         {std::pair{l.header, 'H'}, {l.bold, 'B'}, {l.lines, 'L'}, {l.ruleOff, 'R'}, {l.total, 'T'}})
        if (on)
            f += QLatin1Char(c);
    return f;
}

// One line as comparable text: the four texts quoted, then its flags, which keeps a difference in
// padding spaces visible.
QString describe(const Line& l)
{
    return QStringLiteral("(\"%1\", \"%2\", \"%3\", \"%4\", %5)")
        .arg(l.desc, l.fld1, l.fld2, l.fld3, flagsOf(l));
}

// Both lists go through describe() and are joined with newlines before a single EXPECT_EQ, so a
// failure shows every line of both, and a missing or extra line shows up as well as a wrong one.
void expectLines(const QList<Line>& actual, const std::vector<Expect>& expected)
{
    QStringList want, got;
    for (const Expect& e : expected) {
        Line l{QString::fromLatin1(e.desc), QString::fromLatin1(e.f1), QString::fromLatin1(e.f2),
               QString::fromLatin1(e.f3)};
        const QString f = QString::fromLatin1(e.flags);
        l.header = f.contains(u'H');
        l.bold = f.contains(u'B');
        l.lines = f.contains(u'L');
        l.ruleOff = f.contains(u'R');
        l.total = f.contains(u'T');
        want << describe(l);
    }
    for (const Line& l : actual)
        got << describe(l);
    EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString());
}

// The spacer line of three spaces with no flags that separates sections.
const Expect kBlank{"   "};

// Everything from the departments on, for the day of the fixture.
std::vector<Expect> dayFigures(const char* cashCaption)
{
    // The totals follow from the rows: turnover 48.00 + 31.25 - 30.00 = 49.25, cost 17.25 + 10.00
    // - 12.00 = 15.25, profit 49.25 - 15.25 = 34.00; credits 5.00 + 2.00 + 12.50 = 19.50 over 3;
    // petty cash 100.00 + 25.50 = 125.50; tenders 24.25 + 30.00 = 54.25; less 125.50 + 3.00 =
    // 128.50; left 54.25 - 128.50 = -74.25; cash 500.00 - 74.25 = 425.75. Only the caption of that
    // last line comes from the caller.
    return {{"TURNOVER BY DEPARTMENT (excl Discounts)", "", "", "", "HB"},
            {"Department", "Qty", "Turnover", "Cost", "L"},
            {"BAKERY", "3.000", "48.00", "17.25"},
            {"DRINKS", "2.500", "31.25", "10.00"},
            {"GIFTS", "-2.000", "-30.00", "-12.00"}, // returns only: signed quantity and turnover
            // 3 + 2 (2.5 to the even neighbour) - 2; not 3.5, nor 4 (a half up)
            {"TOTAL", "3.000", "49.25", "15.25", "T"},
            kBlank,
            {"GROSS PROFIT", "", "34.00", "", "BT"},
            kBlank,
            kBlank,
            {"INVOICE CREDITS", "", "", "", "HB"},
            {"Description                 ", "Amount", "Number", "", "L"},
            {"Price Overrides", "5.00", "1"},
            {"Discounts", "2.00", "1"},
            {"Voids", "12.50", "1"},
            {"TOTAL", "19.50", "3", "", "T"},
            kBlank,
            kBlank,
            {"PETTY CASH/CASH REMOVED", "", "", "", "HB"},
            {"Tracking#                   ", "Time", "Amount", "", "L"},
            {"T-001", "10:15", "100.00"},
            {"T-002", "16:40", "25.50"},
            {"TOTAL", "", "125.50", "", "T"},
            kBlank,
            kBlank,
            {"PAYMENT MODE TOTALS", "", "", "", "HB"},
            {"   Mode                          ", "Amount", "", "", "L"},
            {"   CARD", "24.25"},
            {"   CASH", "30.00", "", "", "R"},
            {"            Sub-Total", "54.25"},
            // the petty cash plus tenders (54.25) less invoice totals (51.25)
            {"  LESS: Change/Refund/Payout", "128.50", "", "", "R"},
            {"            TOTAL", "-74.25"},
            {"            ADD: Float", "500.00", "", "", "R"},
            {cashCaption, "425.75", "", "", "HBT"},
            kBlank,
            kBlank};
}

class DayReprintTest : public ReprintFixture {
protected:
    void SetUp() override
    {
        ReprintFixture::SetUp();
        // The day is written only when the base set-up neither skipped the test nor failed
        // fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        tradingDay();
    }

    // Finds the stored report written with serial 0; EXPECT rather than ASSERT, so a missing row
    // is reported and the test goes on with a default StoredDayReport.
    StoredDayReport storedReport(const char* type, const QDateTime& when, const char* till)
    {
        const auto r = StoredDayReports::find(db(), stored(type, when, till, 0));
        EXPECT_TRUE(r);
        return r.value_or(StoredDayReport{});
    }

    // Rows in the scratch table, used to show that building a reprint writes none.
    int ffReportRows() { return db().scalar(QStringLiteral("select count(*) from FFReport")).toInt(); }
};

TEST_P(DayReprintTest, AnXReportRecomputesTheWholeDayAndNamesItsStation)
{
    // The X-report's header adds a "POS Station:" line naming its till.
    const StoredDayReport x = storedReport("X", QDateTime(QDate(2024, 6, 5), QTime(22, 10, 30)), "TILL1");
    std::vector<Expect> expected{kBlank,
                                 {"Trading Date:", "05/06/2024"},
                                 {"Time Generated:", "22:10:30"},
                                 {"POS Station:", "TILL1"},
                                 kBlank};
    for (const Expect& e : dayFigures("       CASH IN TILL"))
        expected.push_back(e);
    VERIFY_SQL(expectLines(DayReprint::lines(db(), x), expected));
    EXPECT_EQ(DayReprint::title("X"), "X-Report for POS Station");
}

TEST_P(DayReprintTest, ADayEndWrittenAt2358ReprintsItsDateWithoutAStation)
{
    // Stored for the till "All", the day-end's header has no station line, and its time keeps
    // seconds as 23:58:00.
    const StoredDayReport d = storedReport("D", QDateTime(QDate(2024, 6, 5), QTime(23, 58)), "All");
    std::vector<Expect> expected{
        kBlank, {"Trading Date:", "05/06/2024"}, {"Time Generated:", "23:58:00"}, kBlank};
    for (const Expect& e : dayFigures("       CASH ON HAND"))
        expected.push_back(e);
    VERIFY_SQL(expectLines(DayReprint::lines(db(), d), expected));
    EXPECT_EQ(DayReprint::title("D"), "Day-End Processing Report");
}

// Less is the petty cash plus the signed difference of tenders and invoice
// totals; the cash is the float plus what is left of the tenders.
TEST_P(DayReprintTest, TheCashFiguresFollowTheSignedDifferenceOfTendersAndTotals)
{
    struct Case {
        const char* name;
        QDate date;
        double total, tendered, pettyCash;
        const char *pay, *less, *left, *cash;
    };
    // Less is petty cash plus tendered minus total, left is tendered minus less, cash is 500 plus
    // left: 100 + 0 = 100, 40 - 100 = -60, 440; 0 + 10 = 10, 50 - 10 = 40, 540; 0 - 10 = -10, 30 +
    // 10 = 40, 540; and all zero gives 500.
    const Case cases[] = {
        {"petty cash of 100, tenders equal to the totals", QDate(2024, 6, 6), 40, 40, 100, "40.00", "100.00",
         "-60.00", "440.00"},
        {"tenders above the totals (change)", QDate(2024, 6, 7), 40, 50, 0, "50.00", "10.00", "40.00",
         "540.00"},
        {"tenders below the totals", QDate(2024, 6, 8), 40, 30, 0, "30.00", "-10.00", "40.00", "540.00"},
        {"no sales at all", QDate(2024, 6, 9), 0, 0, 0, "0.00", "0.00", "0.00", "500.00"},
    };
    // Invoice numbers start at 101 and each case uses its own date, so no case adds to the figures
    // of another.
    int no = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "no sales" case writes no invoice or tender at all rather than zero amounts.
        if (c.total != 0) {
            invoice(++no, c.date, c.total);
            tender(no, c.date, "CASH", c.tendered);
        }
        if (c.pettyCash != 0)
            petty(c.date, "P-1", "12:00", c.pettyCash);
        const StoredDayReport d = storedReport("D", QDateTime(c.date, QTime(23, 0)), "All");
        QList<Line> lines;
        VERIFY_SQL(lines = DayReprint::lines(db(), d));
        // Matches the description exactly, padding included, so "            TOTAL" is not
        // confused with a section's "TOTAL"; an absent line yields "<missing>" and fails the
        // comparison instead of matching an empty expected value.
        auto find = [&](const QString& desc) {
            for (const Line& l : lines)
                if (l.desc == desc)
                    return l.fld1;
            return QStringLiteral("<missing>");
        };
        EXPECT_EQ(find(QStringLiteral("            Sub-Total")), c.pay);
        EXPECT_EQ(find(QStringLiteral("  LESS: Change/Refund/Payout")), c.less);
        EXPECT_EQ(find(QStringLiteral("            TOTAL")), c.left);
        EXPECT_EQ(find(QStringLiteral("       CASH ON HAND")), c.cash);
    }
}

// The rows are built in memory: the scratch table another back office may be
// using is neither emptied nor written.
TEST_P(DayReprintTest, AReprintLeavesTheScratchTableAlone)
{
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into FFReport (PrDesc, PrFld1, PrBold) values ('theirs', '1.00', 1)")));
    const StoredDayReport x = storedReport("X", QDateTime(QDate(2024, 6, 5), QTime(22, 0)), "TILL1");
    withDb([&] {
        ReportState state;
        const PreparedReport p =
            prepareReport(DayReprint::report(db(), x, QStringLiteral("Corner Cafe")), state, db());
        // 41 is the five header lines of an X-report plus the 36 lines of dayFigures.
        EXPECT_EQ(p.result.detailCount(), 41);
    });
    // The row written before the reprint is still the only one, unchanged.
    EXPECT_EQ(ffReportRows(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select PrDesc from FFReport")).toString(), "theirs");
}

// Two reprints made at the same time, each printed after both were made,
// print their own day.
TEST_P(DayReprintTest, TwoReprintsAtOnceKeepTheirOwnLines)
{
    // A 10.00 card sale on 4 June gives yesterday figures of its own.
    invoice(50, QDate(2024, 6, 4), 10.00);
    tender(50, QDate(2024, 6, 4), "CARD", 10.00);
    const StoredDayReport today = storedReport("D", QDateTime(QDate(2024, 6, 5), QTime(23, 0)), "All");
    const StoredDayReport yesterday = storedReport("X", QDateTime(QDate(2024, 6, 4), QTime(23, 0)), "TILL2");
    withDb([&] {
        ReportDef first = DayReprint::report(db(), today, QStringLiteral("Corner Cafe"));
        ReportDef second = DayReprint::report(db(), yesterday, QStringLiteral("Corner Cafe"));
        ReportState s1, s2;
        // Prepared in the reverse of the order they were built, so a report that picked up
        // whatever was built last would show the other day's lines.
        const PreparedReport p2 = prepareReport(std::move(second), s2, db());
        const PreparedReport p1 = prepareReport(std::move(first), s1, db());
        const QString page1 = p1.rendered.pages.value(0).text(), page2 = p2.rendered.pages.value(0).text();
        EXPECT_TRUE(page1.contains(QStringLiteral("05/06/2024")));
        EXPECT_TRUE(page1.contains(QStringLiteral("CASH ON HAND")));
        EXPECT_TRUE(page1.contains(QStringLiteral("425.75")));
        EXPECT_TRUE(page2.contains(QStringLiteral("04/06/2024")));
        EXPECT_TRUE(page2.contains(QStringLiteral("TILL2")));
        EXPECT_TRUE(page2.contains(QStringLiteral("CASH IN TILL")));
        // 425.75 is today's cash on hand, so it must not appear on yesterday's page.
        EXPECT_FALSE(page2.contains(QStringLiteral("425.75")));
        EXPECT_EQ(p1.def.title, "Day-End Processing Report");
        EXPECT_EQ(p2.def.title, "X-Report for POS Station");
    });
    EXPECT_EQ(ffReportRows(), 0);
}

TEST_P(DayReprintTest, ACashupPrintsTheTillsLinesOfItsSerial)
{
    // Serial 17 ties this cash-up to the lines written with 17 below.
    const int id =
        stored("C", QDateTime(QDate(2024, 6, 5), QTime(22, 40)), "TILL1", 17, QStringLiteral("ANN"));
    cashupLine(17, "CASHUP REPORT", "");
    // A line of another serial that must not be printed.
    cashupLine(18, "someone else's", "9.99");
    cashupLine(17, "Cash", "1,234.50", "3", "x");
    const auto c = StoredDayReports::find(db(), id);
    ASSERT_TRUE(c);
    withDb([&] {
        ReportState state;
        const PreparedReport p =
            prepareReport(DayReprint::report(db(), *c, QStringLiteral("Corner Cafe")), state, db());
        EXPECT_EQ(p.def.name, "TfrmDailyRepFF");
        EXPECT_EQ(p.def.title, "Cashup Reprint");
        ASSERT_EQ(p.result.detailCount(), 2);
        // Texts not given are printed as empty strings, padding each line to four.
        EXPECT_EQ(p.result.lines.at(0).texts, QStringList({"CASHUP REPORT", "", "", ""}));
        EXPECT_EQ(p.result.lines.at(1).texts, QStringList({"Cash", "1,234.50", "3", "x"}));
    });
}

TEST_P(DayReprintTest, ACashupWithoutLinesPrintsOnlyTheHeaderAndFooter)
{
    // Serial 99 has no lines; the only line written belongs to 98.
    const int id = stored("C", QDateTime(QDate(2024, 6, 5), QTime(22, 40)), "TILL1", 99);
    cashupLine(98, "another cash-up", "1.00");
    const auto c = StoredDayReports::find(db(), id);
    ASSERT_TRUE(c);
    withDb([&] {
        ReportState state;
        const PreparedReport p =
            prepareReport(DayReprint::report(db(), *c, QStringLiteral("Corner Cafe")), state, db());
        EXPECT_EQ(p.result.detailCount(), 0);
        ASSERT_EQ(p.rendered.pageCount(), 1);
        const QStringList texts = p.rendered.pages.first().text().split(u'\n');
        EXPECT_EQ(texts.mid(0, 2), QStringList({"Corner Cafe", "Cashup Reprint"}));
        // Two header lines and the footer's three, with no detail line between them.
        EXPECT_EQ(texts.size(), 5) << texts.join(u'|').toStdString(); // and the footer's three
        EXPECT_EQ(texts.last(), "Page 1 of 1");
    });
}

BRINVOLT_ENGINES(DayReprintTest);
} // namespace
