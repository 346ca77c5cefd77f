// The Z report: every line and number pattern of the day-end text, checked
// against a day worked out by hand, its edge cases, and the day ends a demo
// shop's tills stored from the figures they kept themselves.
#include "DayEndFixture.h"

#include "data/Values.h"
#include "dayend/ZReport.h"
#include "support/DemoShopTest.h"

#include <QLocale>

namespace {

class ZReportTest : public DayEndFixture {
protected:
    QStringList zReport(const QDate& day = kDay)
    {
        QStringList text;
        ZReport(db(), day).appendTo(text);
        return text;
    }
    // The report's lines from the first that starts with `heading`, `count` of them.
    QStringList section(const QString& heading, int count, const QDate& day = kDay)
    {
        const QStringList text = zReport(day);
        const qsizetype at = text.indexOf(heading);
        return at < 0 ? QStringList{"(no " + heading + ")"} : text.mid(at, count);
    }
};

// A small trading day, every figure worked out by hand:
//   invoice 501 (ANN, 161.00): 2 x 1001 BEVERAGES 30.00; 1 x 2001 FOOD at 80.00 instead of 95.00
//     (a price override of 15.00); a modifier line, 2 at 2.50 = 5.00; an instruction line at 0;
//     3 x 3001 DESSERTS & PASTRIES (a name of 19 characters) 60.00; 1 x 1002 BEVERAGES 12.00 and
//     its void -12.00; a discount of -14.00 on no item.
//   invoice 502 (BOB, 83.70): 1 x 2001 95.00 and its return -95.00; 4 x 1001 60.00; an open item
//     4444 that is not on file, 7.50; an instruction line, 1 at 1.20; 1.5 kg of 2001 at 10.00 = 15.00.
//   invoice 400 of the day before, its tender and a cash removal of that day: not in the report.
// Departments (quantities summed as absolute values, by name):
//   BEVERAGES 2 + 1 + 1 + 4 = 8, 30 + 12 - 12 + 60 = 90.00
//   DESSERTS & PASTRIES 3, 60.00
//   FOOD 1 + 1 + 1 + 1.5 = 4.5, taken to the even neighbour 4; 80 + 95 - 95 + 15 = 95.00
//   MODIFIERS 2, 5.00; INSTRUCTIONS 1 + 1 = 2, 0 + 1.20 = 1.20
//   TOTAL 8 + 3 + 4 + 2 + 2 = 19, 90 + 60 + 95 + 5 + 1.20 = 251.20
// Credits: overrides 1, 95 - 80 = 15.00; discounts 1, 14.00; voids 1, 12.00.
// Petty cash: 50.00 + 123.45 = 173.45.
// Tenders: 501 CASH 200.00; 502 CARD 50.00 and CASH 40.00: CARD 50.00, CASH 240.00, 290.00.
// Less = |290.00 - 251.20| + 173.45 = 38.80 + 173.45 = 212.25; TOTAL 290.00 - 212.25 = 77.75;
// float 1 500.00; TOTAL CASH 1 500.00 + 77.75 = 1 577.75.
TEST_P(ZReportTest, AHandWorkedDayGivesTheWholeDayEndTextLineByLine)
{
    setFloat(1500);
    addUser("ANN", 2);
    addUser("BOB", 2);
    addItem("1001", "BEVERAGES");
    addItem("1002", "BEVERAGES");
    addItem("2001", "FOOD");
    addItem("3001", "DESSERTS & PASTRIES");
    addSale(501, "ANN", 161.00);
    addLine(501, "1001", 2, 15, 30);
    addLine(501, "2001", 1, 80, 80, {}, 95);
    addLine(501, "9999999999", 2, 2.5, 5);
    addLine(501, "9999999998", 1, 0, 0);
    addLine(501, "3001", 3, 20, 60);
    addLine(501, "1002", 1, 12, 12);
    addLine(501, "1002", -1, 12, -12, "V");
    addLine(501, "", 1, -14, -14, "D");
    addTender(501, "CASH", 200);
    addSale(502, "BOB", 83.70);
    addLine(502, "2001", 1, 95, 95);
    addLine(502, "2001", -1, 95, -95);
    addLine(502, "1001", 4, 15, 60);
    addLine(502, "4444", 1, 7.5, 7.5);
    addLine(502, "9999999998", 1, 1.2, 1.2);
    addLine(502, "2001", 1.5, 10, 15);
    addTender(502, "CARD", 50);
    addTender(502, "CASH", 40);
    addPetty("PC0001", "10:15", 50);
    addPetty("PC0002", "16:40", 123.45);
    const QDate before = kDay.addDays(-1);
    addSale(400, "ANN", 150, before);
    addLine(400, "1001", 10, 15, 150);
    addTender(400, "CASH", 150, before);
    addPetty("PC0000", "09:00", 20, before);

    const QStringList expected{
        "DAY END",
        "-------",
        " ",
        "Trading Date: 05/06/2024",
        " ",
        "Audit/Integrity Check",
        "---------------------",
        "All stations are logged out",
        "There are no open tables",
        "All waiters have been cashed up",
        " ",
        " ",
        "TURNOVER BY DEPARTMENT (excl Discounts)",
        "Department        \t   Qty\t      Amount",
        "------------------\t------\t------------",
        "BEVERAGES         \t     8\t       90.00",
        "DESSERTS & PASTRIES\t     3\t       60.00",
        "FOOD              \t     4\t       95.00",
        "MODIFIERS         \t     2\t        5.00",
        "INSTRUCTIONS      \t     2\t        1.20",
        "                   -------  ------------",
        "            TOTAL       19        251.20",
        "                   =======  ============",
        " ",
        "----------------------------------------",
        " ",
        "INVOICE CREDITS",
        "Description               Amount  Number",
        "----------------  --------------  ------",
        "Price Overrides            15.00       1",
        "Discounts                  14.00       1",
        "Voids                      12.00       1",
        " ",
        "----------------------------------------",
        " ",
        "PETTY CASH/CASH REMOVED",
        "Tracking#                Time     Amount",
        "------------------------ ----- ---------",
        "PC0001                   10:15     50.00",
        "PC0002                   16:40    123.45",
        "                               ---------",
        "                    Sub-Total     173.45",
        " ",
        "----------------------------------------",
        " ",
        "PAYMENT MODE TOTALS",
        "Mode                              Amount",
        "--------------------------  ------------",
        "   CARD                            50.00",
        "   CASH                           240.00",
        "                            ------------",
        "                 Sub-Total        290.00",
        " LESS: Change/Refnd/Payout        212.25",
        "                            ------------",
        "                     TOTAL         77.75",
        "                ADD: Float      1 500.00",
        "                            ============",
        "                TOTAL CASH      1 577.75",
        "----------------------------------------",
        " ",
        " ",
    };
    DayEnd d = dayEnd();
    notifier.answers = {true, true};
    ASSERT_EQ(d.run(kDay), DayEnd::Outcome::Completed) << notifier.texts().join('\n').toStdString();
    const QStringList stored = Values::toString(db().scalar("select PrMemo from DOPrint")).split("\r\n");
    for (const QStringList* text : {&d.text(), &stored}) {
        for (int i = 0; i < std::max(expected.size(), text->size()); ++i)
            EXPECT_EQ(text->value(i, "(missing)"), expected.value(i, "(none)")) << "line " << i + 1;
    }
}

// The edge cases of the text, each on a day of its own.
struct EdgeCase {
    const char* name;
    std::function<void(ZReportTest&)> arrange;
    QString heading; // where the lines checked start
    QStringList lines;
};

TEST_P(ZReportTest, EdgeCasesOfTheText)
{
    const EdgeCase cases[] = {
        {"a department name over 18 characters is not cut: the columns after it shift",
         [](ZReportTest& t) {
             t.addItem("1", "DESSERTS & PASTRIES");
             t.addSale(1, "ANN", 8);
             t.addLine(1, "1", 1, 8, 8);
         },
         "------------------\t------\t------------",
         {"------------------\t------\t------------", "DESSERTS & PASTRIES\t     1\t        8.00",
          "                   -------  ------------"}},
        {"modifier lines whose quantities total nothing show no line, whatever their amount",
         [](ZReportTest& t) {
             t.addItem("1", "FOOD");
             t.addSale(1, "ANN", 13);
             t.addLine(1, "1", 1, 10, 10);
             t.addLine(1, "9999999999", 0, 3, 3);
             t.addLine(1, "9999999999", 0.4, 0, 0);
         },
         "------------------\t------\t------------",
         {"------------------\t------\t------------", "FOOD              \t     1\t       10.00",
          "                   -------  ------------", "            TOTAL        1         10.00"}},
        {"half a unit goes to the even neighbour: 2.5 to 2, 3.5 to 4",
         [](ZReportTest& t) {
             t.addItem("1", "A");
             t.addItem("2", "B");
             t.addSale(1, "ANN", 0);
             t.addLine(1, "1", 2.5, 1, 2.5);
             t.addLine(1, "2", -3.5, 1, -3.5);
         },
         "------------------\t------\t------------",
         {"------------------\t------\t------------", "A                 \t     2\t        2.50",
          "B                 \t     4\t       -3.50", "                   -------  ------------",
          "            TOTAL        6         -1.00"}},
        {"petty cash of one million is not cut: its lines run past 40 characters",
         [](ZReportTest& t) { t.addPetty("SAFE DEPOSIT", "17:30", 1000000); },
         "------------------------ ----- ---------",
         {"------------------------ ----- ---------", "SAFE DEPOSIT             17:30 1 000 000.00",
          "                               ---------", "                    Sub-Total  1 000 000.00"}},
        {"a day without sales: empty sections and zeros",
         [](ZReportTest&) {},
         "------------------\t------\t------------",
         {"------------------\t------\t------------", "                   -------  ------------",
          "            TOTAL        0          0.00"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(section(c.heading, int(c.lines.size())), c.lines);
    }
}

// Less is the difference between tenders and turnover either way, plus the petty cash.
TEST_P(ZReportTest, TendersAboveAndBelowTheTurnoverGiveTheSameLess)
{
    const QString rule = "                            ------------";
    const QString less = " LESS: Change/Refnd/Payout         35.00";
    struct Case {
        double tendered;
        const char* subTotal;
        const char* total;
        const char* cash;
    } cases[] = {
        {130, "                 Sub-Total        130.00", "                     TOTAL         95.00",
         "                TOTAL CASH        295.00"},
        {70, "                 Sub-Total         70.00", "                     TOTAL         35.00",
         "                TOTAL CASH        235.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tendered);
        TearDown();
        SetUp();
        setFloat(200);
        addItem("1", "FOOD");
        addSale(1, "ANN", 100);
        addLine(1, "1", 1, 100, 100);
        addTender(1, "CASH", c.tendered);
        addPetty("P1", "10:00", 5);
        // |130 - 100| + 5 = 35 and |70 - 100| + 5 = 35.
        EXPECT_EQ(
            section("                            ------------", 8),
            QStringList({rule, c.subTotal, less, rule, c.total, "                ADD: Float        200.00",
                         "                            ============", c.cash}));
    }
}

BRINVOLT_ENGINES(ZReportTest);

// The tills of the demo shop stored a day-end report for every day they
// closed, from the figures they kept while selling; the report made from the
// sales tables says the same, line by line.
class ZReportDemoTest : public DemoShopTest {};

TEST_P(ZReportDemoTest, ReportsOfTheClosedDaysMatchWhatTheTillsKept)
{
    QLocale::setDefault(QLocale::c());
    std::vector<std::pair<QDate, QStringList>> stored;
    auto rows = db().select("select PrDate, PrMemo from DOPrint where PrType = 'D' order by PrDate");
    while (rows.next())
        stored.emplace_back(Values::toDate(rows.value(0)), Values::toString(rows.value(1)).split("\r\n"));
    ASSERT_EQ(stored.size(), std::size_t(demoOptions().days));
    for (const auto& [day, memo] : stored) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        QStringList text = memo.mid(0, 10); // the day end's header and audit lines
        ZReport(db(), day).appendTo(text);
        for (int i = 0; i < std::max(memo.size(), text.size()); ++i)
            EXPECT_EQ(text.value(i, "(missing)"), memo.value(i, "(none)")) << "line " << i + 1;
    }
}

BRINVOLT_ENGINES(ZReportDemoTest);
} // namespace
