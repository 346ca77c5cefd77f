/*
 * Checks the demo shop's stored reports against the raw rows of their day. The newest day-end's
 * department turnover total and payment sub-total must equal sums queried directly from the
 * invoice and tender tables, formatted the way the report formats money. Each cash-up of that day
 * must print as many detail lines as CUReport holds for its serial.
 */
#include "dayend/DayReprint.h"
#include "reports/Format.h"
#include "reports/ReportCatalog.h"
#include "support/DemoShopTest.h"

namespace {
// The reprints of the demo shop's stored reports agree with the raw rows of
// their day on both engines.
class DemoReprintTest : public DemoShopTest {
protected:
    QString money(const QString& sql, const QDate& day)
    {
        // Formats the query's single value with the report's money pattern, so the strings compare
        // directly.
        return formatNumber(QStringLiteral("#,###,##0.00"), db().scalar(sql, {{"d", day}}).toDouble());
    }
};

TEST_P(DemoReprintTest, EachStoredReportReprintsTheFiguresOfItsDay)
{
    const QList<StoredDayReport> dayEnds = StoredDayReports::list(db(), {StoredDayReports::kDayEnd, {}, {}});
    ASSERT_EQ(dayEnds.size(), 7);
    // The first listed day-end is taken as the last day; the date check below pins which one it
    // is.
    const StoredDayReport& last = dayEnds.first();
    const QDate day = last.date.date();
    EXPECT_EQ(day, QDate(2024, 5, 12));
    QList<DayReports::Line> lines;
    VERIFY_SQL(lines = DayReprint::lines(db(), last));
    QStringList totals, subTotals;
    for (const auto& l : lines) {
        // Only the department total has a third text, its cost; the other sections' TOTAL lines
        // leave it empty.
        if (l.desc == u"TOTAL" && !l.fld3.isEmpty())
            totals << l.fld2; // the departments' turnover
        if (l.desc == u"            Sub-Total")
            subTotals << l.fld1;
    }
    // The join on Stock counts only details whose PLU has a stock record.
    EXPECT_EQ(totals, QStringList{money("select sum(D.InvDetTotal) from InvDetails D join InvHead H on "
                                        "D.InvDetInvNo = H.InvNo join Stock S on S.StkCode = D.InvDetPLU "
                                        "where H.InvDate = :d",
                                        day)});
    EXPECT_EQ(subTotals, QStringList{money("select sum(PayAmount) from InvTender where PayDate = :d", day)});

    // Each cash-up of the day prints the lines its till stored.
    const QList<StoredDayReport> cashups =
        StoredDayReports::list(db(), {StoredDayReports::kCashup, day, day});
    ASSERT_FALSE(cashups.isEmpty());
    for (const StoredDayReport& c : cashups) {
        SCOPED_TRACE(c.serial);
        ReportState state;
        // Starts at -1, so a failed prepare cannot match a cash-up with no lines.
        int printed = -1;
        VERIFY_SQL(printed =
                       prepareReport(DayReprint::report(db(), c, {}), state, db()).result.detailCount());
        EXPECT_EQ(printed, count("select count(*) from CUReport where CUSerial = :s", {{"s", c.serial}}));
    }
}

BRINVOLT_ENGINES(DemoReprintTest);
} // namespace
