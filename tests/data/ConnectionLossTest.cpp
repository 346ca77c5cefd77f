// A PostgreSQL connection ended by the server (a restart, the administrator,
// the network): one clear error, and no work resumed on a new connection as
// if nothing had happened.
#include "support/TestDb.h"

namespace {
class ConnectionLossTest : public OtherUserTest {
protected:
    // Ends the program's connection from the other one, as an administrator would.
    void terminate()
    {
        const QVariant pid = db().scalar("select pg_backend_pid()");
        VERIFY_SQL(other->scalar("select pg_terminate_backend(:pid)", {{"pid", pid}}));
        // The backend is gone once the server no longer lists it.
        for (int i = 0; i < 100; ++i)
            if (other->scalar("select 1 from pg_stat_activity where pid = :pid", {{"pid", pid}}).isNull())
                return;
    }
    int invoices() { return other->scalar("select count(*) from InvHead").toInt(); }
    void insertInvoice(int no)
    {
        db().exec("insert into InvHead (InvNo, InvDate, InvTill, InvTotal, InvVATAmt) "
                  "values (:no, '2026-11-03 00:00:00', 'TILL1', 12.5, 1.54)",
                  {{"no", no}});
    }
};

TEST_P(ConnectionLossTest, AnIdleConnectionEndedByTheServerSaysSoOnceAndThenReconnects)
{
    insertInvoice(1); // a statement prepared on the connection that goes
    terminate();
    try {
        db().scalar("select 1");
        FAIL() << "the statement ran on a connection the server ended";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message().toStdString(), "The connection to the database server was lost "
                                             "(terminating connection due to administrator command)");
    }
    EXPECT_EQ(db().scalar("select 1").toInt(), 1);
    VERIFY_SQL(insertInvoice(2));
    EXPECT_EQ(invoices(), 2);
}

// Statements after the loss must not run on a new connection outside the
// transaction, and its commit must not report success.
TEST_P(ConnectionLossTest, ATransactionCutByTheServerIsNotResumedOrCommitted)
{
    for (const bool statementSavepoints : {true, false}) {
        SCOPED_TRACE(statementSavepoints ? "with statement savepoints" : "bulk writing");
        db().setStatementSavepoints(statementSavepoints);
        db().begin();
        insertInvoice(1);
        terminate();
        EXPECT_THROW(insertInvoice(2), DbError);
        EXPECT_THROW(insertInvoice(3), DbError) << "the transaction that was lost is still open";
        EXPECT_TRUE(db().inTransaction());
        EXPECT_THROW(db().commit(), DbError);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(invoices(), 0);
        VERIFY_SQL(insertInvoice(4)); // on a new connection, once the transaction is over
        EXPECT_EQ(invoices(), 1);
        VERIFY_SQL(db().exec("delete from InvHead"));
        db().setStatementSavepoints(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionLossTest, ::testing::Values(Engine::Postgres), engineName);
} // namespace
