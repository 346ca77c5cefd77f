// "Update Trading Date": the warning for a date other than today, the row,
// the log entry and the date held for the run; its dialog offscreen.
#include "DayEndFixture.h"

#include "data/Values.h"
#include "dayend/TfrmTradDate.h"
#include "dayend/TradingDate.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class TradingDateTest : public DayEndFixture {
protected:
    QDate storedDate() { return Values::toDate(db().scalar("select TradeDate from System")); }
    // Three days after kDay, which the log text shows as 08/06/2024.
    const QDate today = kDay.addDays(3);
};

TEST_P(TradingDateTest, TodayIsSavedWithoutAQuestionAndLogged)
{
    TradingDate logic(*dm, notifier, "MANAGER");
    QDate told;
    logic.tradingDateSet = [&told](const QDate& d) { told = d; };
    // Before the save, stored() gives the date already in the database and ignores the date passed
    // in, which is used only when none is stored.
    EXPECT_EQ(logic.stored(today), kDay);
    // The date saved equals today, so no confirmation is asked and the notifier must stay empty.
    ASSERT_TRUE(logic.save(today, today));
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(storedDate(), today);
    EXPECT_EQ(Values::toDateTime(db().scalar("select TradeDate from System")).time(), QTime(0, 0));
    EXPECT_EQ(dm->tradingDate(), today);
    EXPECT_EQ(told, today);
    EXPECT_EQ(rows("select LogType, LogMsg, LogTerm, LogUser, LogAuth, LogFunc from SysLog"),
              QStringList{"1|Trading Date changed to 08/06/2024|TILL01|MANAGER|MANAGER|Trading Date"});
    EXPECT_EQ(Values::toDate(db().scalar("select LogDate from SysLog")), today) << "the new trading date";
}

// Yesterday (any other day) asks first; "No" changes nothing and the dialog stays.
TEST_P(TradingDateTest, AnotherDayAsksAndNoChangesNothing)
{
    TradingDate logic(*dm, notifier, "MANAGER");
    dm->setTradingDate(kDay);
    const QDate yesterday = today.addDays(-1);
    // The single answer is taken by the confirmation, and "No" leaves the row, the date held by dm
    // and the log untouched.
    notifier.answers = {false};
    EXPECT_FALSE(logic.save(yesterday, today));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.last(), "** WARNING **\rInvalid or incorrect Trading Date may cause unpredictable "
                               "statistics\r\rAre you sure you want to continue?");
    EXPECT_EQ(notifier.messages[0].kind, NotifyKind::Confirmation);
    EXPECT_EQ(storedDate(), kDay);
    EXPECT_EQ(dm->tradingDate(), kDay);
    EXPECT_TRUE(logMessages().isEmpty());

    notifier.answers = {true};
    EXPECT_TRUE(logic.save(yesterday, today));
    EXPECT_EQ(storedDate(), yesterday);
    EXPECT_EQ(logMessages(), QStringList{"Trading Date changed to 07/06/2024"});
    // Entries written afterwards carry the new date too.
    dm->AddLogEntry(1, "later", "MANAGER", "MANAGER", "Test");
    EXPECT_EQ(Values::toDate(db().scalar("select LogDate from SysLog where LogMsg = 'later'")), yesterday);
}

TEST_P(TradingDateTest, ADatabaseWithoutATradingDateOpensOnToday)
{
    // A null TradeDate makes stored() fall back to the today passed in.
    setTradingDate(QVariant());
    EXPECT_EQ(TradingDate(*dm, notifier, "MANAGER").stored(today), today);
}

// The dialog: opens on the stored date; "Save" of another day with "No"
// keeps it open, with "Yes" closes it and the program holds the new date.
TEST_P(TradingDateTest, DialogKeepsItsDateUntilTheWarningIsAnswered)
{
    RunValues run;
    run.userName = "MANAGER";
    run.tradingDate = kDay;
    PageContext ctx(*dm, notifier, run);
    TfrmTradDate dialog(ctx);
    EXPECT_EQ(dialog.windowTitle(), "Update Trading Date");
    // The dialog compares with the machine's real date, not kDay, so a different day must come
    // from QDate::currentDate().
    const QDate other = QDate::currentDate().addDays(-1);
    bool stayedOpen = false;
    // A zero-delay timer fires only after dialog.run() has entered its event loop, so the clicks
    // happen while the dialog is shown.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.edtTradeDate()->date(), kDay);
        EXPECT_EQ(dialog.edtTradeDate()->displayFormat(), "dd/MM/yyyy");
        auto* save = dialog.findChild<QPushButton*>("Save");
        dialog.edtTradeDate()->setDate(other);
        notifier.answers = {false};
        QTest::mouseClick(save, Qt::LeftButton);
        // Read between the two clicks: after "No" the dialog must still be visible.
        stayedOpen = dialog.isVisible();
        notifier.answers = {true};
        QTest::mouseClick(save, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.run(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    // One warning for each of the two clicks on "Save".
    EXPECT_EQ(notifier.texts(), QStringList(2, TradingDate::kWarning));
    EXPECT_EQ(run.tradingDate, other);
    EXPECT_EQ(storedDate(), other);

    // Today: saved at once. "Exit" changes nothing.
    notifier.clear();
    QTimer::singleShot(0, [&] {
        dialog.edtTradeDate()->setDate(QDate::currentDate());
        QTest::mouseClick(dialog.findChild<QPushButton*>("Save"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.run(), QDialog::Accepted);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(run.tradingDate, QDate::currentDate());
    // "Exit" must leave the date saved by the previous run, even though the edit shows another
    // day.
    QTimer::singleShot(0, [&] {
        dialog.edtTradeDate()->setDate(other);
        QTest::mouseClick(dialog.findChild<QPushButton*>("Exit"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.run(), QDialog::Rejected);
    EXPECT_EQ(storedDate(), QDate::currentDate());
}

BRINVOLT_ENGINES(TradingDateTest);
} // namespace
