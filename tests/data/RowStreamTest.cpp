// Rows read on a connection of their own while the reader works on the first
// ones: every row arrives once and in order, a failure half-way reaches the
// reader with the server's text, and a read that is no longer wanted stops.
#include "support/TestDb.h"

#include "data/RowStream.h"

namespace {
class RowStreamTest : public EngineTest {
protected:
    QString ofEngine(const char* postgres, const char* sqlite) const
    {
        return QString::fromUtf8(engine() == Engine::Postgres ? postgres : sqlite);
    }
    // 1..n, one row each.
    QString numbers(int n) const
    {
        if (engine() == Engine::Postgres)
            return QStringLiteral("select g as n, 'row ' || g as t from generate_series(1, %1) g").arg(n);
        return QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < %1) "
                              "select n, 'row ' || n as t from s")
            .arg(n);
    }
};

// More rows than the first batch and the hand-on groups, read while they come.
TEST_P(RowStreamTest, EveryRowArrivesOnceInOrder)
{
    const int total = 20011;
    std::shared_ptr<RowStream> s;
    VERIFY_SQL(s = RowStream::start(db().url(), numbers(total), {}));
    ASSERT_EQ(s->columnCount(), 2);
    EXPECT_EQ(s->columnName(0).toLower(), QStringLiteral("n"));
    QVariant row[2];
    int i = 0;
    for (; s->waitForRow(i); ++i) {
        s->readRow(i, row, nullptr);
        ASSERT_EQ(row[0].toInt(), i + 1);
        ASSERT_EQ(row[1].toString(), QStringLiteral("row %1").arg(i + 1));
    }
    EXPECT_EQ(i, total);
    EXPECT_EQ(s->rowCount(), total);
    EXPECT_FALSE(s->value(total, 0).isValid());
}

TEST_P(RowStreamTest, BindsItsValuesAndReadsAnEmptyResult)
{
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", "O'NE"}}));
    std::shared_ptr<RowStream> s;
    VERIFY_SQL(s = RowStream::start(db().url(),
                                    QStringLiteral("select DeptName from Dept where DeptName = :n"),
                                    {{"n", "O'NE"}}));
    EXPECT_EQ(s->rowCount(), 1);
    EXPECT_EQ(s->value(0, 0).toString(), QStringLiteral("O'NE"));
    VERIFY_SQL(s = RowStream::start(db().url(),
                                    QStringLiteral("select DeptName from Dept where DeptName = :n"),
                                    {{"n", "none"}}));
    EXPECT_FALSE(s->waitForRow(0));
    EXPECT_EQ(s->rowCount(), 0);
}

TEST_P(RowStreamTest, AStatementTheServerRefusesFailsAtOnce)
{
    try {
        RowStream::start(db().url(), QStringLiteral("select NoSuchColumn from Dept"), {});
        FAIL() << "a bad column was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"), Qt::CaseInsensitive))
            << e.message().toStdString();
        EXPECT_EQ(e.statement(), QStringLiteral("select NoSuchColumn from Dept"));
    }
}

// Row 300 fails on the server (past PostgreSQL's first batch): the rows before
// it come, then the reader gets the failure rather than a short result.
TEST_P(RowStreamTest, AFailureHalfWayReachesTheReader)
{
    const QString failAt300 = ofEngine("select 1 / (n - 300) as v from (%1) x",
                                       "select case when n = 300 then abs(-9223372036854775807 - 1) "
                                       "else n end as v from (%1) x");
    std::shared_ptr<RowStream> s;
    VERIFY_SQL(s = RowStream::start(db().url(), failAt300.arg(numbers(1000)), {}));
    ASSERT_TRUE(s->waitForRow(0));
    try {
        for (int i = 0; s->waitForRow(i); ++i) {
        }
        FAIL() << "the read ended without its failure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("overflow")) ||
                    e.message().contains(QStringLiteral("division by zero")))
            << e.message().toStdString();
    }
    EXPECT_THROW(s->rowCount(), DbError);
}

// A read of rows without end: a reader's cancel ends its wait, and dropping
// the read stops the server's work (the test would not end otherwise).
TEST_P(RowStreamTest, AReadNoLongerWantedStops)
{
    const QString endless = ofEngine("select g from generate_series(1, 1000000000000) g order by g desc",
                                     "with recursive s(n) as (select 1 union all select n + 1 from s) "
                                     "select n from s order by n desc");
    std::shared_ptr<RowStream> s;
    VERIFY_SQL(s = RowStream::start(db().url(), endless, {}));
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(s->waitForRow(0, &cancel));
    s.reset();
    // the connection's work is over: the database takes new statements
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('AFTER')")));
}

// The read sees what was committed when it started: the tills' later sales
// do not enter a report already being read.
TEST_P(RowStreamTest, SeesWhatWasCommittedWhenItStarted)
{
    for (int i = 0; i < 600; ++i)
        VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
                             {{"n", QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'))}}));
    std::shared_ptr<RowStream> s;
    VERIFY_SQL(
        s = RowStream::start(db().url(), QStringLiteral("select DeptName from Dept order by DeptName"), {}));
    ASSERT_TRUE(s->waitForRow(0));
    VERIFY_SQL(db().exec(QStringLiteral("insert into Dept (DeptName) values ('ZZ LATER')")));
    EXPECT_EQ(s->rowCount(), 600);
    EXPECT_EQ(s->value(599, 0).toString(), QStringLiteral("D0599"));
}

BRINVOLT_ENGINES(RowStreamTest);
} // namespace
