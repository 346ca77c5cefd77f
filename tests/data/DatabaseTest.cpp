/*
 * Checks that the database layer binds parameters as values and round-trips each kind of value. It
 * also checks that the database layer rounds, compares and does date arithmetic the way the tests
 * expect, refuses writes that do not fit with the server's message, and nests transactions as
 * savepoints. Every test goes through `db()`, a `Database` from the shared fixture. Most tests
 * write with `exec` and read back one value with `scalar` (null when no row matches) or rows with
 * `Dataset` or `select`. The schema's column limits and numeric scales drive most of the expected
 * values.
 */
#include "support/TestDb.h"

#include "data/Values.h"

#include <QDate>

namespace {
// Returning true asks the base fixture for the schema, whose tables every test in this suite uses.
class DatabaseTest : public EngineTest {
protected:
    bool withSchema() const override { return true; }
};

// A text that would change a statement if it ever reached the SQL text.
const QString kHostile = QStringLiteral("O'Brien; drop table Stock; -- \"x\" 'y'");

// Each statement kind takes the hostile text only as a bound value. The last check finds Stock
// still there, so the text's "drop table" never ran as SQL.
TEST_P(DatabaseTest, HostileTextSurvivesEveryKindOfStatement)
{
    Database& d = db();
    // The same 30-character prefix is written, searched for and deleted by, so every comparison
    // needs an exact match.
    VERIFY_SQL(d.exec(QStringLiteral("insert into Supplier (SuppAcc, SuppCompany) values (:acc, :name)"),
                      {{"acc", "ACC1"}, {"name", kHostile.left(30)}}));
    EXPECT_EQ(d.scalar(QStringLiteral("select SuppCompany from Supplier where SuppCompany = :n"),
                       {{"n", kHostile.left(30)}})
                  .toString(),
              kHostile.left(30));
    VERIFY_SQL(d.exec(QStringLiteral("update Supplier set SuppContact = :c where SuppAcc = :acc"),
                      {{"c", kHostile.left(20)}, {"acc", "ACC1"}}));
    EXPECT_EQ(d.scalar(QStringLiteral("select SuppContact from Supplier")).toString(), kHostile.left(20));
    // The first five characters include the apostrophe, wrapped in wildcards. The dialect supplies
    // the engine's keyword for the pattern match.
    const QString pattern = u'%' + kHostile.left(5) + u'%';
    EXPECT_EQ(
        d.scalar(
             QStringLiteral("select count(*) from Supplier where SuppCompany %1 :p").arg(d.dialect().like()),
             {{"p", pattern}})
            .toInt(),
        1);
    VERIFY_SQL(
        d.exec(QStringLiteral("delete from Supplier where SuppCompany = :n"), {{"n", kHostile.left(30)}}));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from Supplier")).toInt(), 0);
    EXPECT_TRUE(d.catalog().hasTable(QStringLiteral("Stock")));
}

TEST_P(DatabaseTest, ValuesRoundTripByKind)
{
    Database& d = db();
    // The explicit length keeps the bytes after the leading zero byte, where a plain C-string
    // constructor would stop.
    const QByteArray blob("\x00\x01\xff\xfe binary", 12);
    const QDateTime when(QDate(2026, 3, 14), QTime(15, 9, 26));
    VERIFY_SQL(
        d.exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkCost, StkVAT, StkLowLevel, StkLPDate) "
                              "values (:c, :d, :cost, :vat, :low, :lp)"),
               {{"c", "A1"},
                {"d", QStringLiteral("CAFÉ CRÈME")},
                {"cost", 12.34},
                {"vat", true},
                {"low", 7},
                {"lp", when}}));
    // System already has a row from the schema set-up, so an update rather than an insert stores
    // the blob.
    VERIFY_SQL(d.exec(QStringLiteral("update System set CompLogo = :b"), {{"b", blob}}));
    VERIFY_SQL(d.exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetQty) values (1, :q)"),
                      {{"q", 0.125}}));

    Dataset ds(&d, QStringLiteral("select * from Stock"));
    VERIFY_SQL(ds.open());
    EXPECT_EQ(ds.field("StkDesc").asString(), QStringLiteral("CAFÉ CRÈME"));
    EXPECT_DOUBLE_EQ(ds.field("StkCost").asFloat(), 12.34);
    EXPECT_TRUE(ds.field("StkVAT").asBool());
    EXPECT_EQ(ds.field("StkLowLevel").asInt(), 7);
    // The datetime must come back to the second, not only to the day.
    EXPECT_EQ(ds.field("StkLPDate").asDateTime(), when);
    // null reads as empty, 0 or false
    EXPECT_EQ(ds.field("StkBarCode").asString(), QString());
    EXPECT_EQ(ds.field("StkLevel").asFloat(), 0.0);
    EXPECT_FALSE(ds.field("StkPurch").asBool());
    EXPECT_EQ(d.scalar(QStringLiteral("select CompLogo from System")).toByteArray(), blob);
    EXPECT_DOUBLE_EQ(d.scalar(QStringLiteral("select InvDetQty from InvDetails")).toDouble(), 0.125);
}

// StkCost has a scale of two. So 2.675000001 is stored as 2.68 and 1/3 as 0.33, and the checks use
// those exact values.
TEST_P(DatabaseTest, BehavesLikeTheOriginalServer)
{
    Database& d = db();
    // numeric(p,s) rounds to its scale; bit compares with 1 and 0 in SQL text
    VERIFY_SQL(d.exec(QStringLiteral("insert into Stock (StkCode, StkCost, StkVAT) values ('R', :c, :v)"),
                      {{"c", 2.675000001}, {"v", true}}));
    EXPECT_DOUBLE_EQ(d.scalar(QStringLiteral("select StkCost from Stock where StkVAT = 1")).toDouble(), 2.68);
    // The only row has StkVAT true, so the comparison with 0 matches nothing and scalar yields
    // null.
    EXPECT_TRUE(d.scalar(QStringLiteral("select StkCost from Stock where StkVAT = 0")).isNull());
    VERIFY_SQL(d.exec(QStringLiteral("update Stock set StkCost = :c"), {{"c", 1.0 / 3.0}}));
    EXPECT_DOUBLE_EQ(d.scalar(QStringLiteral("select StkCost from Stock")).toDouble(), 0.33);

    // a date equals the midnight of a datetime column and selects that day
    VERIFY_SQL(d.exec(QStringLiteral("insert into SysLog (LogMsg, LogDate) values ('a', :d)"),
                      {{"d", QDate(2026, 5, 1)}}));
    VERIFY_SQL(d.exec(QStringLiteral("insert into SysLog (LogMsg, LogDate) values ('b', :d)"),
                      {{"d", QDate(2026, 5, 2)}}));
    EXPECT_EQ(
        d.scalar(QStringLiteral("select LogMsg from SysLog where LogDate = :d"), {{"d", QDate(2026, 5, 1)}})
            .toString(),
        QStringLiteral("a"));
    // Both bounds are the same bare date and still match that day's row, because the date compares
    // equal to the column's midnight value.
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from SysLog where LogDate >= :a and LogDate <= :b"),
                       {{"a", QDate(2026, 5, 2)}, {"b", QDate(2026, 5, 2)}})
                  .toInt(),
              1);
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from SysLog where LogDate = :d"),
                       {{"d", QDateTime(QDate(2026, 5, 1), QTime(0, 0))}})
                  .toInt(),
              1);
    // aggregates over no rows read as null
    EXPECT_TRUE(d.scalar(QStringLiteral("select sum(InvTotal) from InvHead")).isNull());
    EXPECT_TRUE(d.scalar(QStringLiteral("select max(InvDate) from InvHead")).isNull());
    // date arithmetic through the dialect
    const QString next = d.dialect().addDays(QStringLiteral("LogDate"), QStringLiteral(":n"));
    const QVariant v =
        d.scalar(QStringLiteral("select %1 from SysLog where LogMsg = 'a'").arg(next), {{"n", 3}});
    EXPECT_EQ(Values::toDate(v), QDate(2026, 5, 4));
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from SysLog where LogDate = %1")
                           .arg(d.dialect().dateLiteral(QDate(2026, 5, 2))))
                  .toInt(),
              1);
    // Existence checks go by name. A column absent from an existing table reports false rather
    // than throwing.
    EXPECT_TRUE(d.tableExists(QStringLiteral("mailaddy")));
    EXPECT_TRUE(d.columnExists(QStringLiteral("DOPrint"), QStringLiteral("PRWaiter")));
    EXPECT_FALSE(d.columnExists(QStringLiteral("DOPrint"), QStringLiteral("Nothing")));
}

// One write the schema must reject. `what` labels the trace, and `sql` binds `:v` to `value`.
struct RefusedWrite {
    const char* what;
    const char* sql;
    QVariant value;
};

class DatabaseRefusalTest : public EngineTest {};

TEST_P(DatabaseRefusalTest, RefusesValuesThatDoNotFitWithTheServersMessage)
{
    // Each string case is one character past the column limit that the later checks accept
    // exactly. The null case leaves InvTill, the not-null column, without a value.
    const RefusedWrite cases[] = {
        {"varchar too long", "insert into Supplier (SuppAcc) values (:v)", QString(16, u'x')},
        {"log message over 255", "insert into SysLog (LogMsg) values (:v)", QString(256, u'x')},
        {"purchase line code over 10", "insert into PurDets (PurDetStkCode) values (:v)", QString(11, u'1')},
        {"numeric overflow", "insert into Stock (StkCost) values (:v)", 123456789.0},
        {"not null", "insert into InvHead (InvNo, InvTotal, InvVATAmt, InvTill) values (1, 0, 0, :v)",
         QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Acceptance falls through to the failure. A refusal must throw DbError with a
            // non-empty server message.
            db().exec(QString::fromLatin1(c.sql), {{"v", c.value}});
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // exactly at the limit fits
    VERIFY_SQL(
        db().exec(QStringLiteral("insert into Supplier (SuppAcc) values (:v)"), {{"v", QString(15, u'x')}}));
    VERIFY_SQL(
        db().exec(QStringLiteral("insert into SysLog (LogMsg) values (:v)"), {{"v", QString(255, u'x')}}));
}

TEST_P(DatabaseRefusalTest, ErrorsCarryTheServersMessage)
{
    try {
        db().exec(QStringLiteral("select NoSuchColumn from Stock"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The check ignores case, so an engine that reports the column name in another case still
        // passes.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"), Qt::CaseInsensitive)) << e.what();
    }
}

// A Transaction left without commit rolls back at scope end. Nested, it becomes a savepoint, so
// INNER goes and KEPT stays. The 21-character name is over the column limit, fails alone, and
// leaves AFTER free to commit: two rows.
TEST_P(DatabaseTest, TransactionsRollBackUnlessCommitted)
{
    Database& d = db();
    {
        Transaction tx(d);
        EXPECT_TRUE(d.inTransaction());
        d.exec(QStringLiteral("insert into Dept (DeptName) values ('GONE')"));
    }
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from Dept")).toInt(), 0);
    {
        Transaction outer(d);
        d.exec(QStringLiteral("insert into Dept (DeptName) values ('KEPT')"));
        {
            Transaction inner(d); // a savepoint
            d.exec(QStringLiteral("insert into Dept (DeptName) values ('INNER')"));
        }
        // a failing statement does not abort the open transaction
        EXPECT_THROW(
            d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", QString(21, u'x')}}),
            DbError);
        d.exec(QStringLiteral("insert into Dept (DeptName) values ('AFTER')"));
        outer.commit();
    }
    EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from Dept")).toInt(), 2);
    // With no transaction open, commit throws instead of doing nothing.
    EXPECT_THROW(d.commit(), DbError);
}

TEST_P(DatabaseTest, SelectsInsideATransactionReturnEveryRowAndAllowNestedStatements)
{
    Database& d = db();
    Transaction tx(d);
    for (int i = 1; i <= 5; ++i)
        d.exec(QStringLiteral("insert into Dept (DeptName) values (:n)"),
               {{"n", QStringLiteral("D%1").arg(i)}});
    // Rows is read while exec runs on the same connection. All five rows must still arrive.
    Database::Rows rows = d.select(QStringLiteral("select DeptName from Dept order by DeptName"));
    int n = 0;
    while (rows.next()) {
        ++n;
        // a statement in the middle of reading must not cut the result short
        d.exec(QStringLiteral("update Dept set DeptName = DeptName where DeptName = :n"),
               {{"n", rows.value(0)}});
    }
    EXPECT_EQ(n, 5);
    tx.commit();
}

// The value 23 × 15 / 115 = 3 is exact either way. The sum 23 / 2 must give 11.5, not the 11 that
// integer division would give.
TEST_P(DatabaseTest, WholeAmountsDivideAsDecimals)
{
    Database& d = db();
    VERIFY_SQL(d.exec(QStringLiteral("insert into InvDetails (InvDetInvNo, InvDetTotal) values (1, :t)"),
                      {{"t", 23}}));
    EXPECT_DOUBLE_EQ(d.scalar(QStringLiteral("select InvDetTotal * 15 / 115 from InvDetails")).toDouble(),
                     3.0);
    EXPECT_NEAR(d.scalar(QStringLiteral("select sum(InvDetTotal) / 2 from InvDetails")).toDouble(), 11.5,
                1e-9);
}

BRINVOLT_ENGINES(DatabaseTest);
BRINVOLT_ENGINES(DatabaseRefusalTest);
} // namespace
