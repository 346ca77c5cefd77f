/*
 * Tests the system parameters page on each engine. SetUp sets up the System row and one mail
 * recipient, builds a PageContext over the data module, the scripted notifier and the run values,
 * and enters the page. Tests find widgets by object name, button caption or group title. They then
 * check the stored System row, the run values, the notifier's last message and the count of
 * exitRequested signals.
 */
#include "tillsetup/ParametersPage.h"
#include "data/MailPassword.h"
#include "support/EnvGuard.h"
#include "support/TestDb.h"
#include "ui/kit/DataGrid.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ParametersPageTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clocking starts off so that its group is disabled. The mail user is empty so that typed
        // text makes the whole name. The first test checks the footer.
        db().exec("update System set ClockSys = 0, MailUser = null, DocFooter = 'Thanks'");
        // The Recipients grid then has one row, and a good save turns it into one "NAME <address>"
        // entry in the report mail list.
        db().exec("insert into mailaddy (MailName, MailAddy) values ('BOSS', 'boss@shop.example')");
        run.businessName = "THE SHOP";
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        page = std::make_unique<ParametersPage>(*ctx);
        page->enter();
    }
    // This gives null when no child has that object name, and the tests use the result without
    // checking.
    template <class T> T* child(const char* name) { return page->findChild<T*>(QString::fromLatin1(name)); }
    // This finds the first button with exactly that caption, or null.
    QPushButton* button(const char* caption)
    {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }
    // This finds the first group box with exactly that title, or null.
    QGroupBox* box(const char* caption)
    {
        for (QGroupBox* g : page->findChildren<QGroupBox*>())
            if (g->title() == QLatin1String(caption))
                return g;
        return nullptr;
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<ParametersPage> page;
};

TEST_P(ParametersPageTest, OpensOnTheFirstOfFiveTabsWithTheStoredValues)
{
    ASSERT_EQ(page->tabs()->count(), 5);
    EXPECT_EQ(page->tabs()->currentIndex(), 0);
    EXPECT_EQ(child<QPlainTextEdit>("DocFooter")->toPlainText(), "Thanks");
    EXPECT_EQ(child<QLabel>("Company")->text(), "THE SHOP");
    EXPECT_EQ(child<QLabel>("Logo")->text(), "No Image");
    EXPECT_FALSE(box("Auto Code generation")->isEnabled());
    EXPECT_FALSE(box("Day End Report Options")->isEnabled());
    // Each tester is a temporary. It checks its grid's model when it is made, and problems come
    // out as warnings rather than failing the test.
    for (const char* grid : {"Recipients", "PDesc", "ODesc"})
        QAbstractItemModelTester(child<kit::DataGrid>(grid)->model(),
                                 QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(child<kit::DataGrid>("Recipients")->model()->rowCount(), 1);
    page->leave();
}

TEST_P(ParametersPageTest, ClockingSwitchesItsGroupAndASixthFooterLineIsDropped)
{
    QGroupBox* clocking = box("Clocking Options");
    EXPECT_FALSE(clocking->isEnabled());
    child<QCheckBox>("ClockSys")->click();
    EXPECT_TRUE(clocking->isEnabled());
    QPlainTextEdit* footer = child<QPlainTextEdit>("DocFooter");
    // The text already has five lines, so a Return at the end would start a sixth. The page drops
    // it and leaves the text unchanged.
    footer->setPlainText("1\n2\n3\n4\n5");
    footer->moveCursor(QTextCursor::End);
    QTest::keyClick(footer, Qt::Key_Return);
    EXPECT_EQ(footer->toPlainText(), "1\n2\n3\n4\n5");
    // Save writes both the footer and the clocking switch clicked above.
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(db().scalar("select DocFooter from System").toString(), "1\n2\n3\n4\n5");
    EXPECT_EQ(db().scalar("select ClockSys from System").toInt(), 1);
}

TEST_P(ParametersPageTest, ABadUserNameStaysOnTheMailTabAndAGoodOneLeaves)
{
    QSignalSpy exits(page.get(), &Page::exitRequested);
    QLineEdit* user = child<QLineEdit>("MailUser");
    // A name with no domain is refused. The page reports it, shows the mail tab and does not ask
    // to exit.
    QTest::keyClicks(user, "owner");
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(notifier.last(), "Invalid authentication e-mail address");
    EXPECT_EQ(page->tabs()->currentIndex(), SystemParameters::kMailTab);
    EXPECT_EQ(exits.count(), 0);
    // The text adds to the same field, which completes the name, and the second save passes and
    // asks once to exit.
    QTest::keyClicks(user, "@shop.example");
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    // A good save also copies the mail user and the recipient list into the run values.
    EXPECT_EQ(run.mailUser, "owner@shop.example");
    EXPECT_EQ(run.reportMailList, QStringList({"BOSS <boss@shop.example>"}));
}

TEST_P(ParametersPageTest, TheMailPasswordFieldShowsAndSavesThisWorkstationsPassword)
{
    QTemporaryDir config;
    // XDG_CONFIG_HOME points at an empty temporary folder while the test runs.
    const EnvGuard home("XDG_CONFIG_HOME", config.path().toUtf8());
    db().exec("update System set MailPW = 'old-secret'");
    // Leaving and entering again reads the System row anew, so the password just written to it
    // shows.
    page->leave();
    page->enter();
    QLineEdit* password = child<QLineEdit>("MailPW");
    EXPECT_EQ(password->text(), "old-secret");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->selectAll();
    QTest::keyClicks(password, "typed");
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(run.mailPassword, "typed");
    // The typed password is read back from the workstation's store, and the row's MailPW is left
    // empty.
    EXPECT_EQ(MailPassword::read("from-the-row"), "typed");
    EXPECT_EQ(db().scalar("select coalesce(MailPW, '') from System").toString(), "");
    // Entering again shows the password from the workstation's store, not from the row.
    page->enter();
    EXPECT_EQ(password->text(), "typed");
}

TEST_P(ParametersPageTest, ExitDiscardsTheSystemRow)
{
    QSignalSpy exits(page.get(), &Page::exitRequested);
    QTest::keyClicks(child<QLineEdit>("Printer1"), "GRILL");
    // Exit asks to leave at once without saving, so after leave the printer name typed into the
    // field is not in the row.
    QTest::mouseClick(button("Exit"), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    page->leave();
    EXPECT_TRUE(db().scalar("select Printer1 from System").isNull());
}

TEST_P(ParametersPageTest, CancellingTheFolderDialogKeepsTheBackupPath)
{
    // The backup folder is set to an existing folder so the dialog opens there, and the path can
    // be checked afterwards.
    db().exec("update System set BackupFolder = :f", {{"f", QDir::tempPath()}});
    page->leave();
    page->enter();
    // The callback runs inside the folder dialog's modal loop and cancels it.
    QTimer::singleShot(0, [] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select the DB Backup directory");
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Cancel")
                b->click();
    });
    QPushButton* choose = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == "..." && !choose)
            choose = b; // the first folder button is the backup path's
    ASSERT_NE(choose, nullptr);
    choose->click();
    // Neither the field nor the page's System record takes a new path.
    EXPECT_EQ(child<QLineEdit>("BackupFolder")->text(), QDir::tempPath());
    EXPECT_EQ(page->logic().system().field("BackupFolder").asString(), QDir::tempPath());
    page->leave();
}

BRINVOLT_ENGINES(ParametersPageTest);

} // namespace
