/*
 * Checks the backup reminder dialog by answering it from a zero-delay timer. The timer fires
 * inside the dialog's modal loop, reads its label texts and clicks the button with the given
 * caption. "Yes" must make ask return true and "No" false. The labels must read the heading and
 * the two sentences given.
 */
#include "tillsetup/TfrmEndBackup.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the reminder with the button of that caption once it is shown, and
// keeps the texts it showed.
QStringList answerWith(const QString& caption, bool* answer)
{
    QStringList texts;
    // The timer's callback can only run once ask's modal loop processes events, and by then the
    // reminder is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmEndBackup*>(QApplication::activeModalWidget());
        // A failed ASSERT returns only from the callback. The dialog then stays open.
        ASSERT_NE(dialog, nullptr);
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == caption)
                b->click();
    });
    *answer = TfrmEndBackup::ask(nullptr);
    return texts;
}

TEST(EndBackupTest, YesAsksForTheBackupAndNoEndsWithout)
{
    bool answer = false;
    const QStringList texts = answerWith("Yes", &answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(texts,
              QStringList({"Database Backup Reminder",
                           "A database backup is recommended to secure your data and recent updates.",
                           "Click \"Yes\" if you would like to do a backup or \"No\" to exit without a "
                           "backup."}));
    answerWith("No", &answer);
    EXPECT_FALSE(answer);
}

} // namespace
