/*
 * Tests the folder chooser used for picking the backup folder. createFolder is checked directly
 * for its refusals and its success. The whole dialog is driven through a timer that clicks its
 * buttons once it is showing. Both report through a ScriptedNotifier, so messages can be checked
 * without a user.
 */
#include "tillsetup/SelectFolder.h"
#include "support/ScriptedNotifier.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SelectFolderTest, CreateFolderNeedsANewName)
{
    QTemporaryDir top;
    ASSERT_TRUE(QDir(top.path()).mkdir("Backups"));
    ScriptedNotifier notifier;
    const struct {
        QString name;
        QString message;
    } refused[] = {
        {"", "Please enter a folder name"},
        {"  ", "Please enter a folder name"},
        {"Backups", "This folder already exists"},
        {"missing/inner", "Error creating this folder"},
    };
    // Each refused name returns an empty path and shows exactly one message, marked to stay. An
    // inner folder under a missing parent fails to be created.
    for (const auto& c : refused) {
        notifier.clear();
        EXPECT_TRUE(TfrmDirectory::createFolder(notifier, top.path(), c.name).isEmpty());
        EXPECT_EQ(notifier.texts(), QStringList({c.message})) << c.name.toStdString();
        EXPECT_TRUE(notifier.messages.first().stay); // the dialog stays open with the error
    }
    notifier.clear();
    // On success the full path of the new folder comes back and nothing is shown.
    EXPECT_EQ(TfrmDirectory::createFolder(notifier, top.path(), "Nightly"),
              QDir(top.path()).filePath("Nightly"));
    EXPECT_TRUE(QDir(top.filePath("Nightly")).exists());
    EXPECT_TRUE(notifier.texts().isEmpty());
}

// Runs the dialog at `folder`, creating `create` in it first when given, and
// ends it with the button of that caption.
bool runDialog(ScriptedNotifier& notifier, QString& folder, const QString& create, const QString& button)
{
    // SelectFolder blocks in the dialog's own event loop. A zero-delay timer runs this lambda once
    // that loop is running and the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmDirectory*>(QApplication::activeModalWidget());
        // A failed ASSERT here only leaves the lambda, not the test. Without a dialog no button is
        // clicked.
        ASSERT_NE(dialog, nullptr);
        auto click = [dialog](const QString& caption) {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == caption)
                    b->click();
        };
        if (!create.isEmpty()) {
            dialog->findChild<QLineEdit*>("FolderName")->setText(create);
            click("Create folder");
        }
        click(button);
    });
    return SelectFolder(notifier, "Select the DB Backup directory", folder, false);
}

TEST(SelectFolderTest, OkGivesTheFolderCreatedAndCancelSaysNo)
{
    QTemporaryDir top;
    ScriptedNotifier notifier;
    QString folder = top.path();
    EXPECT_TRUE(runDialog(notifier, folder, "Nightly", "OK"));
    // After creating Nightly the dialog moves to it, so OK hands back the new folder in `folder`.
    EXPECT_EQ(folder, QDir(top.path()).filePath("Nightly")); // the tree moved to the new folder
    folder = top.path();
    EXPECT_FALSE(runDialog(notifier, folder, {}, "Cancel"));
    EXPECT_TRUE(notifier.texts().isEmpty());
}

} // namespace
