// The same seed and options give the same rows; a database in use is left alone.
#include "demo/DemoTestSupport.h"

#include <QRegularExpression>

namespace {
// Each TEST_P below runs once for each engine registered by BRINVOLT_ENGINES at the end. db() is
// the fixture's own database, and Other gives a second empty database on the same engine, so two
// generations can be compared without either one seeing the other's rows.
class DemoDeterminismTest : public EngineTest {
protected:
    // A second fresh database of the same engine with its schema and defaults.
    struct Other {
        // Members are built in the order they are declared, so testDb exists before dm and its
        // url() can be used in the body. The connection must be made before upgradeSchema can run.
        explicit Other(Engine e, Notifier& n) : testDb(e), dm(n)
        {
            dm.connectTo(testDb.url());
            dm.upgradeSchema();
        }
        TestDb testDb;
        TDM dm;
    };

    // Pass withIdentity false when identity values may differ between the two databases, as after
    // a forced rebuild. Only the other columns are then compared.
    QStringList generate(Database& target, const DemoOptions& o, bool withIdentity = true)
    {
        DemoGenerator g(target, o);
        g.run();
        return dumpAll(target, withIdentity);
    }
};

TEST_P(DemoDeterminismTest, SameSeedSameRowsOtherSeedOtherRows)
{
    QStringList first;
    VERIFY_SQL(first = generate(db(), smallShop(21)));
    Other second(engine(), notifier);
    QStringList again;
    VERIFY_SQL(again = generate(second.dm.DBConnect(), smallShop(21)));
    expectSameRows(first, again);
    Other third(engine(), notifier);
    QStringList other;
    VERIFY_SQL(other = generate(third.dm.DBConnect(), smallShop(22)));
    // This checks only that the dumps differ somewhere, not how many rows differ.
    EXPECT_TRUE(first != other);
}

TEST_P(DemoDeterminismTest, DatabaseInUseNeedsForceAndForceRebuildsTheSameShop)
{
    VERIFY_SQL(generate(db(), smallShop(31)));
    // The invoice count is taken before the second run, so the count check after the refused run
    // shows that no invoice was added.
    const qint64 invoices = db().scalar("select count(*) from InvHead").toLongLong();
    DemoGenerator again(db(), smallShop(31));
    try {
        again.run();
        // Reaching this line means run() returned without throwing.
        FAIL() << "a database with sales was filled again";
    } catch (const DemoError& e) {
        EXPECT_TRUE(e.text().contains("--force")) << e.text().toStdString();
    }
    EXPECT_EQ(db().scalar("select count(*) from InvHead").toLongLong(), invoices);

    DemoOptions forced = smallShop(31);
    forced.force = true;
    QStringList rebuilt;
    // The database already held a shop, so identity columns and the columns that refer to them are
    // left out.
    VERIFY_SQL(rebuilt = generate(db(), forced, false));
    Other fresh(engine(), notifier);
    QStringList expected;
    VERIFY_SQL(expected = generate(fresh.dm.DBConnect(), smallShop(31), false));
    expectSameRows(rebuilt, expected);
}

TEST_P(DemoDeterminismTest, AnyDataOfAShopInUseIsLeftAlone)
{
    // Each case puts one row into a different table. That row alone must make the generator
    // refuse, and no invoice may be written.
    const char* cases[] = {"insert into Supplier (SuppAcc, SuppCompany) values ('S1', 'ACME')",
                           "insert into Users (Pin, Name, UProfile) values ('1234', 'Ann', 'SUPERVISOR')",
                           "insert into PosCfg (PosName, PosStn) values ('BAR', '1')",
                           "insert into Dept (DeptName) values ('FOOD')"};
    for (const char* sql : cases) {
        SCOPED_TRACE(sql);
        VERIFY_SQL(db().exec(sql));
        DemoGenerator g(db(), smallShop());
        EXPECT_THROW(g.run(), DemoError);
        EXPECT_EQ(db().scalar("select count(*) from InvHead").toInt(), 0);
        // section(' ', 2, 2) takes the third space-separated word, the table name. For example,
        // "insert into Supplier (…" gives "delete from Supplier", which empties the table for the
        // next case. Users rows are deleted only by name.
        VERIFY_SQL(db().exec(QString(sql).startsWith("insert into Users")
                                 ? QStringLiteral("delete from Users where Name = 'Ann'")
                                 : QStringLiteral("delete from ") + QString(sql).section(' ', 2, 2)));
    }
}

TEST_P(DemoDeterminismTest, BadOptionsAreRefusedBeforeAnythingIsWritten)
{
    // Each case breaks one option of a valid small shop.
    const std::pair<const char*, std::function<void(DemoOptions&)>> cases[] = {
        {"no days", [](DemoOptions& o) { o.days = 0; }},
        {"negative days", [](DemoOptions& o) { o.days = -4; }},
        {"no invoices", [](DemoOptions& o) { o.invoicesPerDay = 0; }},
        {"too few items", [](DemoOptions& o) { o.items = 10; }},
        {"negative tables", [](DemoOptions& o) { o.openTables = -1; }},
        {"more stations than there are", [](DemoOptions& o) { o.stationsLoggedIn = 9; }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        DemoOptions o = smallShop();
        change(o);
        // problem() must name the fault before run() is tried.
        EXPECT_FALSE(o.problem().isEmpty());
        DemoGenerator g(db(), o);
        EXPECT_THROW(g.run(), DemoError);
        // An empty Stock table shows that the refusal came before any item was written.
        EXPECT_EQ(db().scalar("select count(*) from Stock").toInt(), 0);
    }
}

// The generator keeps no statement of the connection once it has run, so it
// may outlive the connection it wrote through.
TEST_P(DemoDeterminismTest, GeneratorOutlivesItsConnection)
{
    // smallShop(51, 2, 10) means seed 51, 2 days and 10 invoices a day.
    auto g = std::make_unique<DemoGenerator>(db(), smallShop(51, 2, 10));
    VERIFY_SQL(g->run());
    const qint64 rows = g->rowsWritten();
    EXPECT_GT(rows, 0);
    // After the disconnect, rowsWritten still gives the count, and destroying g must not use the
    // connection.
    dm->disconnect();
    EXPECT_EQ(g->rowsWritten(), rows);
    g.reset();
}

// Without an end date the time of generation only decides which of the
// current trading date's sales are in: a shop made later holds the same sales
// and more; what does not follow from the day's sales is the same.
TEST_P(DemoDeterminismTest, TimeOfGenerationOnlyCutsTheDaysSales)
{
    const QDate day(2026, 3, 11);
    // Both shops have seed 61, 5 days and 40 invoices a day. They differ only in the time:
    // 13:37:40 here and 20:05 below.
    const DemoOptions early = shopOpenAt(QDateTime(day, QTime(13, 37, 40)), 61, 5, 40);
    const DemoOptions late = shopOpenAt(QDateTime(day, QTime(20, 5)), 61, 5, 40);
    QStringList earlyRows, lateRows;
    VERIFY_SQL(earlyRows = generate(db(), early));
    Other other(engine(), notifier);
    Database& later = other.dm.DBConnect();
    VERIFY_SQL(lateRows = generate(later, late));

    const QString sales = "select H.InvNo, H.InvDate, H.InvTime, H.InvTotal, H.InvCashier, D.InvDetPLU, "
                          "D.InvDetQty, D.InvDetTotal from InvHead H join InvDetails D on D.InvDetInvNo = "
                          "H.InvNo %1 order by H.InvNo, D.InvLineNo";
    // This keeps the sales of earlier days plus the trading date's sales up to the early time.
    const QString upToEarly = "where H.InvDate < (select TradeDate from System) or H.InvTime <= '13:37'";
    expectSameRows(rowsOf(db(), sales.arg(QString())), rowsOf(later, sales.arg(upToEarly)));
    EXPECT_GT(rowsOf(later, sales.arg(QString())).size(), rowsOf(later, sales.arg(upToEarly)).size());
    // The early shop must hold sales on the trading date, so the cut is actually tested.
    EXPECT_GT(rowsOf(db(), sales.arg("where H.InvDate = (select TradeDate from System)")).size(), 0);

    auto untouched = [](const QStringList& all) {
        static const QStringList tables{"PurHead", "PurDets",  "PayHistory", "DbtHistory", "CashRemove",
                                        "SysLog",  "Specials", "ModDets",    "Supplier"};
        // Every dumpAll line begins with "Table:", so this pattern keeps only the lines of the
        // listed tables.
        return all.filter(QRegularExpression("^(" + tables.join('|') + "):"));
    };
    expectSameRows(untouched(earlyRows), untouched(lateRows));
    // More than 100 such rows ensure the comparison covers real data.
    EXPECT_GT(untouched(earlyRows).size(), 100);
}

BRINVOLT_ENGINES(DemoDeterminismTest);

// Both engines hold the same rows for the same seed.
TEST(DemoEnginesTest, SqliteAndPostgresHoldTheSameShop)
{
    QString why;
    if (!TestDb::postgresAvailable(&why))
        GTEST_SKIP() << why.toStdString();
    ScriptedNotifier n;
    QStringList dumps[2];
    int i = 0;
    for (Engine e : {Engine::Sqlite, Engine::Postgres}) {
        TestDb t(e);
        TDM dm(n);
        dm.connectTo(t.url());
        dm.upgradeSchema();
        DemoOptions o = smallShop(41);
        // One waiter not cashed up and one open table bring those rows into both dumps.
        o.waitersNotCashedUp = 1;
        o.openTables = 1;
        DemoGenerator g(dm.DBConnect(), o);
        VERIFY_SQL(g.run());
        dumps[i++] = dumpAll(dm.DBConnect());
    }
    // dumps[0] is the SQLite shop and dumps[1] the PostgreSQL one.
    expectSameRows(dumps[0], dumps[1]);
}
} // namespace
