/*
 * Tests three pieces of the application shell. The first is the guard that turns an escaping
 * exception into a shown message and lets the program go on. The second is the quit confirmation,
 * which rolls back an open transaction and may offer a backup. The third is the about box, which
 * reads installer details from the System row. The closing and about-box suites run once per
 * engine through BRINVOLT_ENGINES, each using the fixture's database, notifier and data manager.
 */
#include "app/AboutBox.h"
#include "app/BrinvoltApplication.h"
#include "app/Closing.h"
#include "data/TextUtil.h"
#include "support/TestDb.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

TEST(GeneralErrorDisplay, ShowsTheTextOfAnEscapingErrorAndGoesOn)
{
    QStringList shown;
    auto display = [&](const QString& t) { shown << t; };
    // A callable that returns normally gives true and shows nothing. One that throws gives false
    // and hands its exception text to the display, so the list ends up with only the two error
    // texts, in order.
    EXPECT_TRUE(BrinvoltApplication::deliverGuarded([] { return true; }, display));
    EXPECT_FALSE(BrinvoltApplication::deliverGuarded(
        []() -> bool { throw DbError("duplicate key 'x'", "insert"); }, display));
    EXPECT_FALSE(BrinvoltApplication::deliverGuarded(
        []() -> bool { throw std::runtime_error("out of paper"); }, display));
    EXPECT_EQ(shown, QStringList({"duplicate key 'x'", "out of paper"}));
}

class ClosingTest : public EngineTest {};

TEST_P(ClosingTest, NoKeepsTheProgramYesRollsBackAndOffersTheBackupWhenAsked)
{
    int reminders = 0, backups = 0;
    ClosingHooks hooks;
    // The reminder answers yes only on its first call, so the backup counter shows whether the
    // backup hook ran after that yes.
    hooks.backupReminder = [&] { return ++reminders == 1; };
    hooks.backup = [&] { ++backups; };

    // Answering no returns false and leaves the data manager connected.
    notifier.answers = {false};
    EXPECT_FALSE(Closing::confirmAndClose(*dm, notifier, hooks));
    EXPECT_EQ(notifier.last(), "Are you sure you want to quit?");
    EXPECT_TRUE(dm->isConnected());

    // With ConfDBback at 1, closing asks the reminder. The uncommitted insert inside the begun
    // transaction is how the test shows a rollback: after reconnecting, Dept has no rows.
    VERIFY_SQL(db().exec("update System set ConfDBback = 1"));
    db().begin();
    VERIFY_SQL(db().exec("insert into Dept (DeptName) values ('PENDING')"));
    notifier.answers = {true};
    EXPECT_TRUE(Closing::confirmAndClose(*dm, notifier, hooks));
    EXPECT_FALSE(dm->isConnected());
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(backups, 1);
    dm->connectTo(testDb->url());
    EXPECT_EQ(db().scalar("select count(*) from Dept").toInt(), 0);

    // Without the System flag the reminder is not shown.
    VERIFY_SQL(db().exec("update System set ConfDBback = 0"));
    // With the flag at 0, a confirmed close leaves the reminder counter at one.
    notifier.answers = {true};
    EXPECT_TRUE(Closing::confirmAndClose(*dm, notifier, hooks));
    EXPECT_EQ(reminders, 1);
}

TEST_P(ClosingTest, AServerThatIsGoneDoesNotKeepTheProgramFromEnding)
{
    if (engine() != Engine::Postgres)
        GTEST_SKIP() << "a lost connection is a server's";
    db().begin();
    VERIFY_SQL(db().exec("insert into Dept (DeptName) values ('PENDING')"));
    {
        // A second connection ends every other backend on the test database, the data manager's
        // included, while its transaction is still open. Closing must still return true and
        // disconnect.
        Database other(testDb->url());
        other.open();
        other.exec("select pg_terminate_backend(pid) from pg_stat_activity where datname = :d and pid <> "
                   "pg_backend_pid()",
                   {{"d", testDb->url().database}});
    }
    notifier.answers = {true};
    ClosingHooks hooks;
    hooks.backupReminder = [] { return false; };
    EXPECT_TRUE(Closing::confirmAndClose(*dm, notifier, hooks));
    EXPECT_FALSE(dm->isConnected());
}

BRINVOLT_ENGINES(ClosingTest);

class AboutBoxTest : public EngineTest {};

TEST_P(AboutBoxTest, ShowsTheInstallerOnlyWhenStoredAndClosesOnAClick)
{
    AboutBox box;
    // The box's texts before any load are kept, so the test can show that an empty installer in
    // the System row leaves them in place.
    const QString placeholderName = box.installerName(), placeholderContact = box.installerContact();
    box.load(*dm);
    EXPECT_EQ(box.installerName(), placeholderName);
    EXPECT_EQ(box.installerContact(), placeholderContact);
    // The installer fields are stored through ComplementText, and the box is expected to show them
    // as plain text again.
    VERIFY_SQL(db().exec("update System set VARName = :n, VARContact = :c",
                         {{"n", ComplementText("Till Masters")}, {"c", ComplementText("021 555 0100")}}));
    box.load(*dm);
    EXPECT_EQ(box.windowTitle(), "About Brinvolt");
    EXPECT_EQ(box.installerName(), "Till Masters");
    EXPECT_EQ(box.installerContact(), "021 555 0100");
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A left click on the contact label is expected to close the box.
    QTest::mouseClick(box.findChild<QLabel*>("VARContact"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

BRINVOLT_ENGINES(AboutBoxTest);

} // namespace
