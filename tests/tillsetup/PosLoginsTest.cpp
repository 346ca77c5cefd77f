/*
 * Tests PosLogins::clear on each engine, with two logged-in stations and two open tables. The
 * warning question gets the answer scripted in the notifier. "No" must change nothing and log
 * nothing. "Yes" must log both stations out and free both tables while keeping their rows. It must
 * also write one SysLog entry and show "Logins cleared".
 */
#include "tillsetup/PosLogins.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

namespace {

class PosLoginsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("insert into PosCfg (PosStn, LoggedIn) values ('1', 1), ('2', 1)");
        db().exec("insert into OpenTables (TblTable, TblOpen, TblStation, TblWaiter) values "
                  "('T1', 1, 'TILL1', 'ANNA'), ('T2', 1, 'TILL2', 'BEN')");
    }
    // Runs a count query and gives its single value as an int.
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

TEST_P(PosLoginsTest, NoLeavesEverythingAsItWas)
{
    // The first question gets false. A question gets a scripted answer only when it stays and is
    // not an "Ok" message.
    notifier.answers = {false};
    EXPECT_FALSE(PosLogins(*dm, notifier).clear("OWNER"));
    EXPECT_EQ(notifier.texts(), QStringList({PosLogins::kWarning}));
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn = 1"), 2);
    EXPECT_EQ(count("select count(*) from OpenTables where TblStation = 'TILL1'"), 1);
    EXPECT_EQ(count("select count(*) from SysLog"), 0);
}

TEST_P(PosLoginsTest, YesFreesStationsAndTablesButKeepsTheOpenTables)
{
    notifier.answers = {true};
    EXPECT_TRUE(PosLogins(*dm, notifier).clear("OWNER"));
    EXPECT_EQ(notifier.texts(), QStringList({PosLogins::kWarning, "Logins cleared"}));
    EXPECT_EQ(count("select count(*) from PosCfg where LoggedIn = 0"), 2);
    EXPECT_EQ(count("select count(*) from OpenTables"), 2);
    // Both tables keep their rows but are marked not open, with station and waiter emptied.
    EXPECT_EQ(
        count("select count(*) from OpenTables where TblOpen = 0 and TblStation = '' and TblWaiter = ''"), 2);
    EXPECT_EQ(count("select count(*) from SysLog where LogMsg = 'POS Logins cleared' and LogFunc = 'System'"),
              1);
}

BRINVOLT_ENGINES(PosLoginsTest);

} // namespace
