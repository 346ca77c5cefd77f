// The day end: its questions, the audit in its order with its texts and log
// entries, the reset and roll-over in one transaction, and the report after it.
#include "DayEndFixture.h"

#include "data/Values.h"

namespace {

using Outcome = DayEnd::Outcome;

const QStringList kAuditPassed{"Day End Started",
                               "Day End Audit Started",
                               "   All stations are logged out",
                               "   There are no open tables",
                               "   All waiters have been cashed up",
                               "Day End Audit End"};

class DayEndTest : public DayEndFixture {
protected:
    // A day that passes the audit: two waiters cashed up, a station logged out.
    void cleanDay()
    {
        addUser("ANN", 2);
        addUser("BOB", 2);
        addStation("TILL1", false);
        addSale(1, "ANN", 25.50);
        addSale(2, "BOB", 10.00);
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

TEST_P(DayEndTest, CleanRunResetsRollsOverOnceAndStoresOneDayEndReport)
{
    cleanDay();
    dm->setTradingDate(kDay.addDays(-9)); // what the program held: the day end reads System again
    QDate held;
    DayEnd d = dayEnd();
    d.tradingDateSet = [&held](const QDate& date) { held = date; };
    notifier.answers = {true, true};

    ASSERT_EQ(d.run(kDay), Outcome::Completed);

    EXPECT_EQ(notifier.texts(),
              QStringList({DayEnd::kConfirm, DayEnd::kPreAuditConfirm, DayEnd::kCompleted}));
    EXPECT_EQ(notifier.messages.last().kind, NotifyKind::Information);
    EXPECT_TRUE(notifier.messages.last().stay);
    EXPECT_EQ(logMessages(),
              kAuditPassed + QStringList({"Day-End Reset", "   Waiter login/Cashup status reset",
                                          "   POS Station connection status reset",
                                          "   Trading date rolled over to 06/06/2024", "Day End completed"}));
    // Every entry carries the closed day, the user as both user and authoriser, and the function.
    EXPECT_EQ(rows("select distinct LogType, LogTerm, LogUser, LogAuth, LogFunc from SysLog"),
              QStringList{"1|TILL01|MANAGER|MANAGER|Day-End"});
    EXPECT_EQ(count("select count(distinct LogDate) from SysLog"), 1);
    EXPECT_EQ(Values::toDate(db().scalar("select min(LogDate) from SysLog")), kDay);
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1));
    EXPECT_EQ(dm->tradingDate(), kDay) << "the run keeps the closed day";
    EXPECT_EQ(held, kDay);
    EXPECT_EQ(count("select count(*) from Users where Cashup <> 0"), 0);
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn <> 0"), 0);
    EXPECT_EQ(closed, 0) << "a completed day end ends the program instead";

    ASSERT_EQ(rows("select PrType, PrTill, PrSerial from DOPrint"), QStringList{"D|All|0"});
    ASSERT_NE(d.storedReport(), 0);
    EXPECT_EQ(Values::toDate(db().scalar("select PrDate from DOPrint")), kDay);
    const QString memo = Values::toString(db().scalar("select PrMemo from DOPrint"));
    EXPECT_TRUE(
        memo.startsWith("DAY END\r\n-------\r\n \r\nTrading Date: 05/06/2024\r\n \r\nAudit/Integrity Check"));
    EXPECT_EQ(memo, d.text().join("\r\n"));
}

// The three checks in their order: the first that fails ends the audit,
// names what blocks the day end and changes nothing.
struct Refusal {
    const char* name;
    std::function<void(DayEndTest&)> arrange;
    QString error;
    QString failureLog;
    int checksPassed;
};

TEST_P(DayEndTest, TheAuditStopsAtTheFirstCheckThatFailsAndChangesNothing)
{
    const QString cannot = "\r\rDay end cannot continue";
    const Refusal cases[] = {
        {"stations BAR and TILL1 logged in; tables and waiters not examined",
         [](DayEndTest& t) {
             t.addStation("BAR", true);
             t.addStation("KITCHEN", false);
             t.addStation("TILL1", true);
             t.addOpenTable("12", "ANN");
             t.addUser("CAROL", QVariant());
             t.addSale(9, "CAROL", 40);
         },
         "Day End Error\r\rPOS stations still logged in:\rBAR, TILL1",
         "Day End Error: POS Stations still logged in", 0},
        {"open table 12 held by ANN",
         [](DayEndTest& t) {
             t.addStation("TILL1", false);
             t.addOpenTable("12", "ANN");
         },
         "Day End Error\r\rThere are open tables\r12(ANN)", "Day End Error: There are open tables", 1},
        {"two open tables",
         [](DayEndTest& t) {
             t.addOpenTable("12", "ANN");
             t.addOpenTable("7", "BOB");
         },
         "Day End Error\r\rThere are open tables\r12(ANN), 7(BOB)", "Day End Error: There are open tables",
         1},
        {"a waiter with sales whose Cashup is null",
         [](DayEndTest& t) {
             t.addSale(9, "CAROL", 40);
             t.addUser("CAROL", QVariant());
         },
         "Day End Error\r\rWaiters not cashed up:\rCAROL", "Day End Error: Waiters not cashed up", 2},
        {"a waiter with sales whose Cashup is 1",
         [](DayEndTest& t) {
             t.addSale(9, "DAVE", 12.5);
             t.addUser("DAVE", 1);
         },
         "Day End Error\r\rWaiters not cashed up:\rDAVE", "Day End Error: Waiters not cashed up", 2},
        // A refund that cancels the sale: the waiter still has to cash up but is not named.
        {"a waiter whose invoices total nothing",
         [](DayEndTest& t) {
             t.addUser("ERIC", 0);
             t.addSale(9, "ERIC", 30);
             t.addSale(10, "ERIC", -30);
         },
         "Day End Error\r\rWaiters not cashed up", "Day End Error: Waiters not cashed up", 2},
        {"one waiter named, one with nothing to declare",
         [](DayEndTest& t) {
             t.addUser("ERIC", 0);
             t.addSale(9, "ERIC", 0);
             t.addUser("ZOE", QVariant());
             t.addSale(10, "ZOE", 7);
         },
         "Day End Error\r\rWaiters not cashed up:\rZOE", "Day End Error: Waiters not cashed up", 2},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        addUser("ANN", 2);
        addSale(1, "ANN", 25.5);
        const QStringList before = books();
        DayEnd d = dayEnd();
        notifier.answers = {true, true};

        EXPECT_EQ(d.run(kDay), Outcome::Refused);

        ASSERT_EQ(notifier.messages.size(), 2);
        EXPECT_EQ(notifier.messages[1].text, c.error + cannot);
        EXPECT_EQ(notifier.messages[1].kind, NotifyKind::Error);
        EXPECT_TRUE(notifier.messages[1].stay);
        QStringList logs = kAuditPassed.mid(0, 2 + c.checksPassed);
        logs << c.failureLog << "Day End Audit End"
             << "Day End aborted";
        EXPECT_EQ(logMessages(), logs);
        EXPECT_EQ(d.text().mid(7), kAuditPassed.mid(2, c.checksPassed).replaceInStrings("   ", ""))
            << "the lines of the checks passed, and no more";
        EXPECT_EQ(books(), before);
        EXPECT_EQ(closed, 1);
    }
}

// Sales by a name without a Users row, and sales of another day, block nothing.
TEST_P(DayEndTest, OnlyWaitersWithSalesOnTheTradingDateAndAUsersRowAreAudited)
{
    addUser("ANN", 2);
    addSale(1, "ANN", 20);
    addSale(2, "GHOST", 99); // a cashier the back office does not know
    addUser("BOB", 0);
    addSale(3, "BOB", 15, kDay.addDays(-1)); // yesterday, cashed up then and reset by that day end
    notifier.answers = {true, true};
    EXPECT_EQ(dayEnd().run(kDay), Outcome::Completed) << notifier.texts().join("\n").toStdString();
}

TEST_P(DayEndTest, NoToTheFirstQuestionLogsAndChangesNothing)
{
    cleanDay();
    const QStringList before = books();
    DayEnd d = dayEnd();
    notifier.answers = {false};
    EXPECT_EQ(d.run(kDay), Outcome::NotConfirmed);
    EXPECT_EQ(notifier.texts(), QStringList{DayEnd::kConfirm});
    EXPECT_TRUE(logMessages().isEmpty());
    EXPECT_EQ(books(), before);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(d.text(), QStringList({"DAY END", "-------", " ", "Trading Date: 05/06/2024", " "}));
}

// "No" after a successful audit keeps the page with the audit lines; nothing more is logged.
TEST_P(DayEndTest, NoAfterTheAuditKeepsThePageAndChangesNothing)
{
    cleanDay();
    const QStringList before = books();
    DayEnd d = dayEnd();
    notifier.answers = {true, false};
    EXPECT_EQ(d.run(kDay), Outcome::Held);
    EXPECT_EQ(logMessages(), kAuditPassed);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(d.text().mid(5),
              QStringList({"Audit/Integrity Check", "---------------------", "All stations are logged out",
                           "There are no open tables", "All waiters have been cashed up"}));
    EXPECT_EQ(d.storedReport(), 0);
}

// A trading date ahead of the clock is warned about (closing by itself) and
// the day end still runs, moving the date one more day ahead.
TEST_P(DayEndTest, SequenceWarningTwoDaysAheadDoesNotStopTheDayEnd)
{
    cleanDay();
    const QDate today = kDay.addDays(-2);
    notifier.answers = {true, true};
    ASSERT_EQ(dayEnd().run(today), Outcome::Completed);
    ASSERT_EQ(notifier.messages.size(), 4);
    EXPECT_EQ(notifier.messages[0].text,
              "Trading Date sequence error\r\rSystem Date: 03/06/2024\rCurrent Trading "
              "Date: 05/06/2024\r\rYou are setting the Trading Date to a date greater "
              "than the next day");
    EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Error);
    EXPECT_FALSE(notifier.messages[0].stay);
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1));

    // The trading date on or before the clock's date: no warning.
    for (int behind : {0, 1, 30}) {
        TearDown();
        SetUp();
        cleanDay();
        notifier.answers = {false};
        dayEnd().run(kDay.addDays(behind));
        EXPECT_EQ(notifier.texts(), QStringList{DayEnd::kConfirm}) << behind;
    }
}

TEST_P(DayEndTest, ADatabaseWithoutTradingDateIsRefusedBeforeAnyQuestion)
{
    cleanDay();
    setTradingDate(QVariant());
    const QStringList before = books();
    DayEnd d = dayEnd();
    notifier.defaultAnswer = true;
    EXPECT_EQ(d.run(kDay), Outcome::Refused);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.last().endsWith("\r\rDay end cannot continue"));
    EXPECT_TRUE(notifier.last().contains("Update Trading Date"));
    EXPECT_TRUE(logMessages().isEmpty());
    EXPECT_EQ(books(), before);
    EXPECT_EQ(closed, 1);
}

// A failure between the reset statements (the connection lost, the server
// refusing) leaves the books exactly as before the day end: the reset,
// the roll-over and their log entries happen together or not at all.
TEST_P(DayEndTest, AFailureBetweenTheResetStatementsLeavesTheBooksAsBefore)
{
    for (const QString table : {"PosCfg", "System"}) {
        SCOPED_TRACE(table.toStdString());
        TearDown();
        SetUp();
        cleanDay();
        addStation("BAR", false);
        const QString trigger = "dayend_fails_" + table.toLower();
        if (engine() == Engine::Sqlite) {
            VERIFY_SQL(db().execDirect(QString("create trigger %1 before update on %2 begin select "
                                               "raise(abort, 'injected failure'); end")
                                           .arg(trigger, table)));
        } else {
            VERIFY_SQL(db().execDirect(QString("create function %1() returns trigger language plpgsql as $$ "
                                               "begin raise exception 'injected failure'; end $$")
                                           .arg(trigger)));
            VERIFY_SQL(db().execDirect(
                QString("create trigger %1 before update on %2 for each row execute function %1()")
                    .arg(trigger, table)));
        }
        const QStringList before = books();
        DayEnd d = dayEnd();
        notifier.answers = {true, true};
        try {
            d.run(kDay);
            ADD_FAILURE() << "the injected failure did not reach the caller";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("injected failure")) << e.message().toStdString();
        }
        EXPECT_EQ(books(), before);
        EXPECT_EQ(logMessages(), kAuditPassed) << "the reset's log entries went with it";
        EXPECT_FALSE(db().inTransaction());

        // Once the cause is gone the day end runs.
        VERIFY_SQL(db().execDirect(engine() == Engine::Sqlite
                                       ? "drop trigger " + trigger
                                       : QString("drop trigger %1 on %2").arg(trigger, table)));
        notifier.answers = {true, true};
        EXPECT_EQ(dayEnd().run(kDay), Outcome::Completed);
        EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1));
    }
}

// Answers the second question only after another back office has closed the same day.
class SecondBackOffice : public ScriptedNotifier {
public:
    std::function<void()> beforePreAuditAnswer;
    bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) override
    {
        if (message == DayEnd::kPreAuditConfirm && beforePreAuditAnswer)
            beforePreAuditAnswer();
        return ScriptedNotifier::ShowNotify(message, kind, buttons, stay);
    }
};

// Two back offices pressing Day End together: both audit the same day, the
// first to say Yes closes it, the second is told and changes nothing.
TEST_P(DayEndTest, ASecondDayEndOfTheSameDayIsRefusedAndChangesNothing)
{
    cleanDay();
    SecondBackOffice here;
    here.answers = {true, true};
    here.beforePreAuditAnswer = [this] {
        ScriptedNotifier thereNotifier;
        thereNotifier.answers = {true, true};
        TDM there(thereNotifier);
        there.connectTo(testDb->url());
        DayEnd other(there, thereNotifier, "OTHER");
        EXPECT_EQ(other.run(kDay), Outcome::Completed);
        // A till logs a waiter in for the new day meanwhile.
        there.DBConnect().exec("update Users set Cashup = 1 where Name = 'ANN'");
    };
    DayEnd d(*dm, here, "MANAGER");
    d.closePage = [this] { ++closed; };

    EXPECT_EQ(d.run(kDay), Outcome::Refused);

    EXPECT_EQ(here.last(),
              "Day End Error\r\rThe trading date was rolled over by another workstation; it is now "
              "06/06/2024\r\rDay end cannot continue");
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1)) << "rolled once";
    EXPECT_EQ(count("select count(*) from DOPrint where PrType = 'D'"), 1);
    EXPECT_EQ(count("select Cashup from Users where Name = 'ANN'"), 1) << "the second reset was undone";
    EXPECT_EQ(rows("select LogMsg from SysLog where LogUser = 'MANAGER' order by LogID"),
              kAuditPassed + QStringList{"Day End aborted"});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(d.storedReport(), 0);
}

// The report follows the commit: when it fails the day end is still done.
TEST_P(DayEndTest, AFailingReportIsToldAndDoesNotUndoTheDayEnd)
{
    cleanDay();
    VERIFY_SQL(db().execDirect("drop table CashRemove"));
    DayEnd d = dayEnd();
    notifier.answers = {true, true};
    ASSERT_EQ(d.run(kDay), Outcome::Completed);
    ASSERT_EQ(notifier.messages.size(), 4);
    EXPECT_TRUE(notifier.messages[2].text.startsWith("Z-Report Error: "))
        << notifier.messages[2].text.toStdString();
    EXPECT_GT(notifier.messages[2].text.size(), QString("Z-Report Error: ").size()) << "the server's message";
    EXPECT_EQ(notifier.messages[2].kind, NotifyKind::Error);
    EXPECT_EQ(notifier.last(), DayEnd::kCompleted);
    EXPECT_EQ(logMessages().last(), "Day End completed");
    EXPECT_EQ(Values::toDate(db().scalar("select TradeDate from System")), kDay.addDays(1));
    EXPECT_EQ(count("select count(*) from DOPrint"), 0);
    EXPECT_EQ(d.storedReport(), 0);
    // The lines made before the failure stay in the text.
    EXPECT_TRUE(d.text().contains("INVOICE CREDITS"));
    EXPECT_TRUE(d.text().contains("PETTY CASH/CASH REMOVED"));
    EXPECT_FALSE(d.text().contains("PAYMENT MODE TOTALS"));
}

BRINVOLT_ENGINES(DayEndTest);
} // namespace
