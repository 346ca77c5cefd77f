/*
 * Tests the system parameters page. It covers its defaults on opening, module-dependent option
 * groups, the ten-recipient mail list, line limits, and what save writes and refreshes. Each test
 * edits the System row and mailaddy through the page's datasets. It then checks the database, the
 * RunValues the program reads, and the workstation's mail password file. Nothing is written before
 * save, and close discards unsaved edits.
 */
#include "tillsetup/SystemParameters.h"
#include "data/MailPassword.h"
#include "support/EnvGuard.h"
#include "support/TestDb.h"
#include "ui/RunValues.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SystemParametersTest : public EngineTest {
protected:
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Inserts recipients R0, R1, … with matching addresses straight into mailaddy, bypassing the
    // page.
    void addRecipients(int n)
    {
        for (int i = 0; i < n; ++i)
            db().exec(
                QStringLiteral("insert into mailaddy (MailName, MailAddy) values (:n, :a)"),
                {{"n", QStringLiteral("R%1").arg(i)}, {"a", QStringLiteral("r%1@shop.example").arg(i)}});
    }
    RunValues run;
};

TEST_P(SystemParametersTest, OpeningSetsAMissingPriceWarnModeAndTheGroupsFollowTheirModules)
{
    db().exec("update System set PriceWarnMode = null, ClockSys = 0, UseOrders = 1, PrintOrdLbls = 0");
    SystemParameters p(*dm, notifier, run);
    p.open();
    EXPECT_EQ(p.system().field("PriceWarnMode").asInt(), 0);
    EXPECT_FALSE(p.clockingOptionsEnabled());
    EXPECT_TRUE(p.orderSystemEnabled());
    EXPECT_FALSE(p.labelDestinationEnabled());
    p.system().setValue("PrintOrdLbls", 1);
    EXPECT_TRUE(p.labelDestinationEnabled());
    p.system().setValue("UseOrders", 0);
    // The label option needs both UseOrders and PrintOrdLbls. Turning orders off disables it even
    // with PrintOrdLbls still 1.
    EXPECT_FALSE(p.labelDestinationEnabled()); // the whole order group is off
    p.system().setValue("ClockSys", 1);
    EXPECT_TRUE(p.clockingOptionsEnabled());
    // Nothing reaches the database before Save, and Exit drops it.
    EXPECT_EQ(count("select count(*) from System where ClockSys = 1"), 0);
    p.close();
    // Closing without save leaves PriceWarnMode null in the database, although opening had set it
    // to 0 on the page.
    EXPECT_EQ(count("select count(*) from System where PriceWarnMode is null"), 1);
}

TEST(SystemParametersLines, ALineBeyondTheLimitIsDeleted)
{
    const struct {
        QString text;
        int max;
        QString kept;
    } cases[] = {
        {"1\n2\n3\n4\n5", 5, "1\n2\n3\n4\n5"},
        {"1\n2\n3\n4\n5\n", 5, "1\n2\n3\n4\n5"}, // Enter after the fifth line starts a sixth
        {"1\n2\n3\n4\n5\n6", 5, "1\n2\n3\n4\n5"},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", 10, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj"},
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemParameters::limitLines(c.text, c.max), c.kept) << c.text.toStdString();
}

TEST_P(SystemParametersTest, TheEleventhRecipientIsRefusedUntilOneIsDeleted)
{
    addRecipients(10);
    SystemParameters p(*dm, notifier, run);
    p.open();
    // With ten recipients already stored, adding is refused and nothing is shown.
    EXPECT_FALSE(p.addRecipient());
    EXPECT_TRUE(notifier.texts().isEmpty()); // refused without a message
    p.recipients().last();
    notifier.answers = {true};
    // Deleting asks first, and the answer Yes removes the stored row at once.
    ASSERT_TRUE(p.deleteRecipient());
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_EQ(count("select count(*) from mailaddy"), 9);
    ASSERT_TRUE(p.addRecipient());
    p.recipients().setValue("MailName", "NEW");
    p.recipients().setValue("MailAddy", "new@shop.example");
    EXPECT_TRUE(p.recipients().post());
    // Posting writes the row straight away, without a page save, and the list is back at ten.
    EXPECT_EQ(count("select count(*) from mailaddy"), 10); // posted at once
    EXPECT_FALSE(p.addRecipient());
    p.close();
}

TEST_P(SystemParametersTest, ARecipientWithABadAddressStaysUnposted)
{
    SystemParameters p(*dm, notifier, run);
    p.open();
    ASSERT_TRUE(p.addRecipient());
    p.recipients().setValue("MailAddy", "nobody.example");
    // An address without "@" is refused on post. The row stays in edit mode, and nothing reaches
    // mailaddy.
    EXPECT_FALSE(p.recipients().post());
    EXPECT_EQ(notifier.last(), "Invalid recipient e-mail address");
    EXPECT_TRUE(p.recipients().isEditing());
    EXPECT_EQ(count("select count(*) from mailaddy"), 0);
    notifier.answers = {false};
    EXPECT_FALSE(p.deleteRecipient()); // No keeps the row
    notifier.answers = {true};
    // Deleting a row that was never posted still asks, then just drops it from the list.
    EXPECT_TRUE(p.deleteRecipient()); // an unposted row is only dropped
    EXPECT_TRUE(p.recipients().isEmpty());
    p.close();
}

TEST_P(SystemParametersTest, SaveWritesTheRowAndRefreshesWhatTheProgramHolds)
{
    addRecipients(2);
    SystemParameters p(*dm, notifier, run);
    p.open();
    p.system().setValue("SMTP", "smtp.shop.example");
    p.system().setValue("MailUser", "owner@shop.example");
    p.system().setValue("MailPW", "secret");
    p.system().setValue("DocFooter", "Thank you");
    p.system().setValue("UseDebtors", 1);
    p.system().setValue("RetailPriceMode", 1);
    p.setLogo(QByteArray("BM-logo-bytes"));
    // save returns an empty check on success. A refusal comes back as a value with message, field
    // and tab.
    EXPECT_FALSE(p.save().has_value());
    EXPECT_EQ(db().scalar("select DocFooter from System").toString(), "Thank you");
    EXPECT_EQ(db().scalar("select CompLogo from System").toByteArray(), QByteArray("BM-logo-bytes"));
    EXPECT_EQ(run.smtpHost, "smtp.shop.example");
    EXPECT_EQ(run.mailUser, "owner@shop.example");
    EXPECT_EQ(run.mailPassword, "secret");
    EXPECT_EQ(run.docFooter, "Thank you");
    EXPECT_EQ(run.retailPriceMode, 1);
    EXPECT_TRUE(run.useDebtors);
    // The report mail list is rebuilt from mailaddy as "name <address>", in the order the rows
    // were added.
    EXPECT_EQ(run.reportMailList, QStringList({"R0 <r0@shop.example>", "R1 <r1@shop.example>"}));
    p.close();
}

// The password leaves the shared row for this workstation once it is typed
// and saved; until then the old value in MailPW keeps the mail going.
TEST_P(SystemParametersTest, ATypedMailPasswordIsKeptOnThisWorkstationAndLeavesTheSharedRow)
{
    QTemporaryDir config;
    // The config home points at a temporary folder, so the workstation's password file is written
    // there.
    const EnvGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    db().exec("update System set MailPW = 'old-secret', MailUser = 'owner@shop.example'");
    SystemParameters p(*dm, notifier, run);
    p.open();
    EXPECT_EQ(p.mailPassword(), "old-secret");
    p.system().setValue("DocFooter", "Thank you");
    EXPECT_FALSE(p.save().has_value());
    // Saving without typing a password leaves MailPW in the shared row and writes no file.
    EXPECT_EQ(db().scalar("select MailPW from System").toString(), "old-secret");
    EXPECT_EQ(run.mailPassword, "old-secret");
    EXPECT_FALSE(QFile::exists(MailPassword::filePath()));

    p.open();
    p.setMailPassword("n3w secret");
    EXPECT_FALSE(p.save().has_value());
    // Once a password is typed and saved, MailPW is emptied and the password goes to the
    // workstation file.
    EXPECT_EQ(db().scalar("select coalesce(MailPW, '') from System").toString(), "");
    EXPECT_EQ(run.mailPassword, "n3w secret");
    QFile file(MailPassword::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("n3w secret"));
    // The file must not be readable by the group or other users.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    p.close();

    // Opened again (or another run): the workstation's password, not the row's.
    SystemParameters again(*dm, notifier, run);
    again.open();
    // A new page reads the password from the workstation file, since MailPW is now empty.
    EXPECT_EQ(again.mailPassword(), "n3w secret");
    again.close();
}

TEST_P(SystemParametersTest, ABadUserNameKeepsTheRowSavedButNotTheRestOfTheRefresh)
{
    run.mailUser = "old@shop.example";
    run.docFooter = "old footer";
    SystemParameters p(*dm, notifier, run);
    p.open();
    p.system().setValue("SMTP", "smtp.new.example");
    p.system().setValue("MailUser", "no-at-sign");
    p.system().setValue("DocFooter", "new footer");
    // The user name is checked after the row is written and the SMTP host is refreshed. A bad name
    // stops the refresh of the remaining run values.
    const kit::Check refusal = p.save();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, "Invalid authentication e-mail address");
    EXPECT_EQ(refusal->field, "MailUser");
    // The refusal names the field and the tab, so the page can show the error where the value is
    // entered.
    EXPECT_EQ(refusal->tab, SystemParameters::kMailTab);
    EXPECT_EQ(db().scalar("select DocFooter from System").toString(), "new footer"); // saved
    EXPECT_EQ(run.smtpHost, "smtp.new.example"); // refreshed before the check
    EXPECT_EQ(run.mailUser, "old@shop.example");
    EXPECT_EQ(run.docFooter, "old footer");
    // The page stays open: a corrected user name saves and refreshes.
    p.system().setValue("MailUser", "owner@new.example");
    // The page is still open, so a corrected name saves again and completes the refresh.
    EXPECT_FALSE(p.save().has_value());
    EXPECT_EQ(run.mailUser, "owner@new.example");
    EXPECT_EQ(run.docFooter, "new footer");
    p.close();
}

BRINVOLT_ENGINES(SystemParametersTest);

} // namespace
