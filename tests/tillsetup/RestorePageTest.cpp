/*
 * Tests the restore page and its backup list model. It checks how byte sizes are shown, and how
 * backups in the configured folder are listed, sorted and restored. The fixture adds one FOOD
 * department, points System.BackupFolder at a temporary folder and builds the page on a
 * PageContext. It wraps the page's model in QAbstractItemModelTester. Backups are written with
 * DatabaseBackup on a fixed clock, so their file names are known.
 */
#include "tillsetup/RestorePage.h"
#include "data/Backup.h"
#include "support/TestDb.h"
#include "tillsetup/BackupListModel.h"
#include "ui/RunValues.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(BackupListModel, SizesReadAsPeopleSayThem)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0 bytes"},   {1023, "1023 bytes"},        {1024, "1.0 KB"},
                 {1536, "1.5 KB"}, {20 * 1024 * 1024, "20 MB"}, {qint64(3) << 30, "3.0 GB"}};
    // Below 1024 bytes the plain byte count is shown. At 1024 and above, the text switches to KB,
    // MB or GB as the cases show.
    for (const auto& c : cases)
        EXPECT_EQ(BackupListModel::sizeText(c.bytes), c.text) << c.bytes;
}

class RestorePageTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the engine is skipped or base setup failed, nothing is built. Each test then ends
        // on the skip or failure instead of touching a missing database.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into Dept (DeptName) values ('FOOD')");
        db().exec("update System set BackupFolder = :f", {{"f", folder.path()}});
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        page = std::make_unique<RestorePage>(*ctx);
        // The tester checks the model's rows and indexes as it changes. In Warning mode a broken
        // rule is logged rather than aborting the test.
        tester = std::make_unique<QAbstractItemModelTester>(
            page->backups(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    QString backupAt(const QDateTime& at)
    {
        DatabaseBackup b(db(), notifier);
        // A fixed clock makes the backup's file name, and so its listed date, come from `at`.
        b.clock = [at] { return at; };
        return b.write(folder.path());
    }
    QPushButton* button(const char* caption)
    {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }
    QString cell(int row, int column) const { return page->backups()->index(row, column).data().toString(); }

    QTemporaryDir folder;
    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<RestorePage> page;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_P(RestorePageTest, ListsTheBackupsOfTheBackupFolderNewestFirst)
{
    const QDateTime older(QDate(2026, 11, 30), QTime(22, 0, 5));
    const QDateTime newer(QDate(2026, 12, 1), QTime(8, 30, 0));
    backupAt(older);
    backupAt(newer);
    // A second backup in the same second does not overwrite the first. It is written as a separate
    // file with " (2)" added.
    backupAt(newer); // the second of that second: " (2)"
    QFile other(folder.filePath("copied by hand.bak"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    // notes.txt is not a .bak file and must not be listed, which leaves four rows from five files.
    QFile(folder.filePath("notes.txt")).open(QIODevice::WriteOnly);

    page->enter();
    EXPECT_EQ(page->findChild<QLineEdit*>("Folder")->text(), folder.path());
    ASSERT_EQ(page->backups()->rowCount(), 4);
    const QStringList files = {cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0)};
    // Newest first. The hand-copied file was written last, and the " (2)" backup sorts before the
    // plain one of the same second.
    EXPECT_EQ(files, QStringList({"copied by hand.bak", "Brinvolt DbBakup 01-12-2026 08-30-00 (2).bak",
                                  "Brinvolt DbBakup 01-12-2026 08-30-00.bak",
                                  "Brinvolt DbBakup 30-11-2026 22-00-05.bak"}));
    // A file named otherwise counts from when it was written (here: now, the newest).
    EXPECT_EQ(cell(0, BackupListModel::kDate),
              QFileInfo(other).lastModified().toString("dd/MM/yyyy HH:mm:ss"));
    // A backup named by the program is dated from its name, not from when the file was written.
    EXPECT_EQ(cell(3, BackupListModel::kDate), "30/11/2026 22:00:05");
    EXPECT_EQ(cell(0, BackupListModel::kSize), "1 bytes");
    EXPECT_EQ(cell(3, BackupListModel::kSize),
              BackupListModel::sizeText(QFileInfo(folder.filePath(files[3])).size()));
    EXPECT_EQ(page->backups()->headerData(0, Qt::Horizontal).toString(), "Backup file");
}

TEST_P(RestorePageTest, RestoreWithoutAChoiceSaysSoAndTheChosenOneRestartsOnTheRestoredData)
{
    backupAt(QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0)));
    // FOOD is deleted after the backup, so finding it again below proves the data came back from
    // the file.
    db().exec("delete from Dept");
    page->enter();
    QSignalSpy restart(page.get(), &RestorePage::restartRequested);
    QTest::mouseClick(button("Restore"), Qt::LeftButton);
    EXPECT_EQ(notifier.texts(), QStringList({"The backup file has not been selected"}));
    EXPECT_EQ(restart.count(), 0);

    notifier.clear();
    // Every confirmation the restore asks is answered Yes.
    notifier.defaultAnswer = true;
    page->list()->selectRow(0);
    QTest::mouseClick(button("Restore"), Qt::LeftButton);
    ASSERT_EQ(restart.count(), 1) << notifier.last().toStdString();
    // The wait notice is shown while the restore runs and closed afterwards.
    EXPECT_EQ(notifier.waitNotices, QStringList({"Database restore in progress", "<closed>"}));
    EXPECT_TRUE(notifier.last().startsWith("The database has been restored."));
    EXPECT_EQ(db().scalar("select count(*) from Dept where DeptName = 'FOOD'").toInt(), 1);
}

TEST_P(RestorePageTest, AFailedRestoreSaysWhyAndStaysOnThePage)
{
    QFile bad(folder.filePath("Brinvolt DbBakup 01-12-2026 08-30-00.bak"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a backup");
    bad.close();
    page->enter();
    notifier.defaultAnswer = true;
    QSignalSpy restart(page.get(), &RestorePage::restartRequested);
    QSignalSpy exit(page.get(), &RestorePage::exitRequested);
    page->list()->selectRow(0);
    QTest::mouseClick(button("Restore"), Qt::LeftButton);
    // A file that is not a backup makes the restore fail with a message. The page neither restarts
    // nor exits, and the current data is left as it was.
    EXPECT_TRUE(notifier.last().startsWith("Restore Failed.\r")) << notifier.last().toStdString();
    EXPECT_EQ(restart.count(), 0);
    EXPECT_EQ(exit.count(), 0);
    EXPECT_EQ(db().scalar("select count(*) from Dept where DeptName = 'FOOD'").toInt(), 1);
}

BRINVOLT_ENGINES(RestorePageTest);

} // namespace
