/*
 * Tests MailPassword's storage of a workstation's mail password in a Brinvolt folder under
 * XDG_CONFIG_HOME. read returns the file's content when the file's mode gives access to its owner
 * alone, and otherwise returns the value passed in. save creates the folder and an owner-only file
 * in place of any earlier one, and throws DbError when the folder cannot be written. Each test
 * points XDG_CONFIG_HOME at a new temporary folder through EnvGuard.
 */
#include "data/MailPassword.h"
#include "data/DbError.h"
#include "support/EnvGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test has a configuration folder of its own.
class MailPasswordTest : public ::testing::Test {
protected:
    QTemporaryDir config;
    // Declared after config, so the folder exists before the variable points at it, and the
    // variable is restored before the folder is removed.
    EnvGuard home{"XDG_CONFIG_HOME", config.path().toUtf8()};

    void writeFile(const QByteArray& content, QFileDevice::Permissions mode)
    {
        // The folder is created here because filePath lies inside it.
        QDir().mkpath(config.filePath("Brinvolt"));
        QFile f(MailPassword::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // The mode is set after writing because the mode is what read judges.
        ASSERT_TRUE(f.setPermissions(mode));
    }
};

TEST_F(MailPasswordTest, TheWorkstationsFileWinsOnlyWhenItIsItsOwnersAlone)
{
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct {
        const char* name;
        bool file;
        QByteArray content;
        QFileDevice::Permissions mode;
        QString read;
    } cases[] = {
        {"no file: the old shared value", false, {}, owner, "from-the-row"},
        {"owner-only file", true, "p@ss:wörd", owner, "p@ss:wörd"},
        {"an empty password saved", true, "", owner, ""},
        {"others may read it", true, "leaked", owner | QFileDevice::ReadOther, "from-the-row"},
        {"the group may change it", true, "planted", owner | QFileDevice::WriteGroup, "from-the-row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so the no-file case really has none.
        QFile::remove(MailPassword::filePath());
        if (c.file)
            writeFile(c.content, c.mode);
        // An empty file gives an empty password, not the fallback. A readable or group-writable
        // file gives the fallback.
        EXPECT_EQ(MailPassword::read("from-the-row"), c.read);
    }
}

TEST_F(MailPasswordTest, SavingMakesTheFolderAndAnOwnerOnlyFileReplacingTheOldOne)
{
    ASSERT_TRUE(MailPassword::filePath().startsWith(config.path()));
    MailPassword::save("first");
    // Overwritten with a mode that others can read, so the next save must reset the mode as well
    // as the content.
    writeFile("first", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    MailPassword::save("sécond");
    QFile f(MailPassword::filePath());
    // Qt also reports User bits for the current user, so they are masked out before the Owner bits
    // are compared.
    EXPECT_EQ(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(MailPassword::read("from-the-row"), "sécond");
    // Only the password file is left in the folder after the save.
    EXPECT_EQ(QDir(config.filePath("Brinvolt")).entryList(QDir::Files), QStringList({"mail-password"}));
}

TEST_F(MailPasswordTest, AFolderThatCannotBeWrittenThrowsAndKeepsTheOldPassword)
{
    MailPassword::save("kept");
    // The folder is left readable and searchable but not writable.
    QFile::setPermissions(config.filePath("Brinvolt"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If the probe file can still be created, folder modes do not bind this user and the failure
    // cannot be shown.
    if (QFile(config.filePath("Brinvolt/probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running as a user whom folder modes do not stop (root)";
    EXPECT_THROW(MailPassword::save("lost"), DbError);
    // Even with an empty fallback, read still returns kept, so the failed save left the old file
    // in place.
    EXPECT_EQ(MailPassword::read({}), "kept");
}

} // namespace
