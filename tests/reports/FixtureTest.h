#pragma once

#include "support/TestDb.h"

// A test on both engines whose database holds the rows of its fixture,
// written in one transaction before each test.
class FixtureTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(writeFixture());
    }

    virtual void insertFixture() = 0;

private:
    void writeFixture()
    {
        Transaction t(db());
        insertFixture();
        t.commit();
    }
};
