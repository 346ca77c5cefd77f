/*
 * Drives Program from its start with an empty settings file in a temporary folder. The server
 * dialog is scripted by polling for it, and the login step is replaced by a callback that only
 * records its calls. Each test arms the poll before start(), waits for the ended signal, then
 * checks the notifier's messages, the login count, the stored connection and the main window.
 */
#include "app/Program.h"
#include "app/TfrmMain.h"
#include "app/TOpenSQLServerForm.h"
#include "data/ConnectionStore.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The program from its entry on a computer that has never stored a
// connection: the server dialog comes first.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The login callback stands in for the login window: it counts its calls and keeps the
        // parent it was given, so a test can check that the main window was that parent. It
        // returns false, and the second test expects the program to end with code 0 after it.
        program = std::make_unique<Program>(
            notifier,
            [this](TDM&, Notifier&, RunValues&, QWidget* parent) {
                loginParent = parent;
                ++logins;
                return false;
            },
            std::make_unique<ConnectionStore>(
                std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat)));
    }
    // Acts on the server dialog as soon as the start-up shows it.
    void whenServerDialogShows(std::function<void(TOpenSQLServerForm*)> act)
    {
        // start() shows the dialog itself and gives the test no hook to it, so a timer checks
        // every 20 ms. It is parented to the program and is destroyed with it. Stopping before act
        // makes act run at most once.
        auto* poll = new QTimer(program.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, program.get(), [this, poll, act] {
            TOpenSQLServerForm* form = program->serverForm();
            if (form && form->isVisible()) {
                poll->stop();
                act(form);
            }
        });
        poll->start();
    }
    QString stored()
    {
        // Reads the value straight from the ini file through a fresh QSettings, so the check
        // covers what reached the file and not only what ConnectionStore holds in memory.
        QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
        return s.value("Software/Dravik/Connection").toString();
    }

    QTemporaryDir dir;
    ScriptedNotifier notifier;
    std::unique_ptr<Program> program;
    QWidget* loginParent = nullptr;
    int logins = 0;
};

TEST_F(ProgramTest, CancellingTheServerChoiceEndsTheProgramQuietly)
{
    QSignalSpy ended(program.get(), &Program::ended);
    whenServerDialogShows([](TOpenSQLServerForm* form) {
        QTest::mouseClick(form->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    });
    // The poll must already be armed here, since start() is what shows the dialog.
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(program->mainWindow()->isVisible());
}

TEST_F(ProgramTest, ChoosingTheEmbeddedFileCreatesItThenConnectsUpgradesAndAsksForTheLogin)
{
    // The shop folder does not exist yet, so this also covers making the file's last folder.
    const QString file = dir.filePath("shop/Dravik.sqlite");
    QSignalSpy ended(program.get(), &Program::ended);
    whenServerDialogShows([file](TOpenSQLServerForm* form) {
        form->findChild<QLineEdit*>("file")->setText(file);
        QTest::mouseClick(form->findChild<QPushButton*>("Ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(program->start());
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(notifier.texts(), QStringList{"Connection successful"});
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(loginParent, program->mainWindow());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(stored().isEmpty());
    // The login ran on an up-to-date database; leaving it ended the program.
    EXPECT_EQ(ended.at(0).at(0).toInt(), 0);
}

} // namespace
