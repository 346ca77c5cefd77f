// Whole results read through the engines' own interfaces must give exactly
// what the Qt drivers give, value by value and kind by kind.
#include "support/TestDb.h"

#include "data/ResultTables.h"
#include "data/RowStream.h"

#include <QDate>

namespace {
class ResultTableTest : public EngineTest {
protected:
    // Fills four rows that cover accented and wide text, a quote and colons in codes, an empty
    // string beside a null, one row of nulls, a leap day, and extreme numbers.
    void fillVariedRows()
    {
        Database& d = db();
        const QString insert = QStringLiteral(
            "insert into Stock (StkCode, StkDesc, StkCost, StkVAT, StkLowLevel, StkLPDate, StkLevel, StkAdj) "
            "values (:c, :d, :cost, :vat, :low, :lp, :level, :adj)");
        struct Row {
            QVariant code, desc, cost, vat, low, lp, level, adj;
        };
        // B'2 has an empty description, while C:3 has no values except its code. The binding cases
        // below count on these differences.
        const Row rows[] = {
            {"A1", QStringLiteral("CAFÉ CRÈME «x»"), 12.34, true, 7,
             QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)), -3.5, "Y"},
            {"B'2", QString(""), 0.0, false, -2147483647, QDate(2024, 2, 29), 1e6, QString()},
            {"C:3", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
            {"D4", QStringLiteral("日本語 ;-- 'q' \"n\""), 99999999.99, true, 0,
             QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 0.01, "N"},
        };
        // The lows include -2147483647, one above the smallest 32-bit int.
        for (const Row& r : rows)
            VERIFY_SQL(d.exec(insert, {{"c", r.code},
                                       {"d", r.desc},
                                       {"cost", r.cost},
                                       {"vat", r.vat},
                                       {"low", r.low},
                                       {"lp", r.lp},
                                       {"level", r.level},
                                       {"adj", r.adj}}));
        // a time with milliseconds, as a till may write it
        VERIFY_SQL(d.exec(QStringLiteral("update Stock set StkLPDate = '2026-01-02 03:04:05.678' "
                                         "where StkCode = 'D4'")));
        // A fixed binary value in the logo column, compared byte for byte by the tests.
        VERIFY_SQL(d.exec(QStringLiteral("update System set CompLogo = :b"),
                          {{"b", QByteArray("\x00\x01\xff\xfe\\x binary", 14)}}));
    }

    // Compares every value of a statement's whole result, read natively,
    // through the driver's rows (the reader any other driver gets) and, unless
    // the session's own settings matter, streamed on a connection of its own,
    // with the driver's own reading.
    void expectSameAsDriver(const QString& sql, const Params& params = {}, bool alsoStreamed = true)
    {
        // Puts the statement into every failure message from the checks below.
        SCOPED_TRACE(sql.toStdString());
        std::unique_ptr<ResultTable> native;
        // fetchAll reads the whole result through the engine's own interface.
        VERIFY_SQL(native = db().fetchAll(sql, params));
        Database::Rows copied = db().select(sql, params);
        expectSameValues(*native, sql, params);
        // fromRows wraps the driver's rows in a ResultTable, which is then checked against the
        // driver's rows.
        expectSameValues(*ResultTables::fromRows(copied), sql, params);
        if (alsoStreamed) {
            std::shared_ptr<RowStream> streamed;
            // The stream opens its own connection from the URL, so session settings such as the
            // time zone are not carried over. This is why the Kolkata case turns it off.
            VERIFY_SQL(streamed = RowStream::start(db().url(), sql, params));
            expectSameValues(*streamed, sql, params);
        }
    }

    void expectSameValues(const ResultTable& table, const QString& sql, const Params& params)
    {
        // A fresh driver read of the same statement is the reference.
        Database::Rows rows = db().select(sql, params);
        // An assert, because a column mismatch would make the loops below index past the table's
        // columns.
        ASSERT_EQ(table.columnCount(), rows.columnCount());
        for (int c = 0; c < rows.columnCount(); ++c)
            EXPECT_EQ(table.columnName(c), rows.columnName(c));
        int row = 0;
        for (; rows.next(); ++row) {
            // A whole row at once, and every other column of it, read as value by value.
            const int n = rows.columnCount();
            // some starts as 1 everywhere, so a column readRow skips must come back as an invalid
            // QVariant, not left as it was.
            std::vector<QVariant> whole(static_cast<std::size_t>(n)),
                some(static_cast<std::size_t>(n), QVariant(1));
            std::vector<bool> wanted(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c)
                wanted[std::size_t(c)] = c % 2 == 0;
            table.readRow(row, whole.data());
            table.readRow(row, some.data(), &wanted);
            for (int c = 0; c < n; ++c) {
                SCOPED_TRACE(QStringLiteral("row %1, %2").arg(row).arg(rows.columnName(c)).toStdString());
                const QVariant want = rows.value(c);
                const QVariant got = table.value(row, c);
                EXPECT_EQ(whole[std::size_t(c)], got);
                EXPECT_EQ(some[std::size_t(c)], wanted[std::size_t(c)] ? got : QVariant());
                EXPECT_EQ(got.isNull(), want.isNull());
                if (want.isNull())
                    continue;
                // The types are compared on their own because QVariant equality can convert
                // between types and hide a mismatch.
                EXPECT_EQ(got.typeId(), want.typeId()) << got.typeName() << " vs " << want.typeName();
                EXPECT_EQ(got, want) << got.toString().toStdString() << " vs "
                                     << want.toString().toStdString();
                if (want.typeId() == QMetaType::QDateTime) {
                    // The time specs are compared because equal instants compare equal even when
                    // their specs differ.
                    EXPECT_EQ(got.toDateTime().timeSpec(), want.toDateTime().timeSpec());
                }
            }
        }
        EXPECT_EQ(table.rowCount(), row);
        // Reading one row past the end gives an invalid QVariant, not an error.
        EXPECT_FALSE(table.value(row, 0).isValid()); // past the end reads as nothing
    }
};

TEST_P(ResultTableTest, ReadsEveryKindOfValueAsTheDriverDoes)
{
    fillVariedRows();
    expectSameAsDriver(QStringLiteral("select * from Stock order by ID"));
    expectSameAsDriver(QStringLiteral("select CompLogo, Company from System"));
    expectSameAsDriver(QStringLiteral("select count(*) as n, sum(StkCost) as cost, max(StkLPDate) as last, "
                                      "min(StkDesc) as first, sum(StkLowLevel) * 4 as big from Stock"));
    expectSameAsDriver(QStringLiteral("select * from Stock where StkCode = 'nothing'"));
    // kinds the schema does not use but expressions can give
    expectSameAsDriver(QStringLiteral(
        "select cast('2026-01-02 03:04:05.25+02' as timestamptz) as tz, cast('12:30:00' as time) as t, "
        "cast('2026-01-02' as date) as d, cast(5 as smallint) as s, -7 as neg, 1 = 1 as yes, "
        "cast(12345678901 as bigint) as big, cast(-12345678901 as bigint) as negbig"));
    // Kolkata's offset is +05:30, which tests conversion with a half-hour offset.
    if (engine() == Engine::Postgres) { // a zone with minutes in its offset
        VERIFY_SQL(db().execDirect(QStringLiteral("set time zone 'Asia/Kolkata'")));
        expectSameAsDriver(QStringLiteral("select cast('2026-01-02 03:04:05+02' as timestamptz) as tz"), {},
                           false);
    }
}

// The rows are kept in store blocks of a few MB: rows larger than a block,
// and rows that no longer fit in the one being filled, keep their values.
TEST_P(ResultTableTest, RowsLargerThanAStoreBlockKeepTheirValues)
{
    fillVariedRows();
    // 3 << 20 is 3,145,728 characters plus "end", and the second statement binds 5 << 20, which is
    // 5,242,880. Every row carries the bound value, so the rows are far larger than usual.
    const QString big = QString(3 << 20, u'x') + QStringLiteral("end");
    expectSameAsDriver(QStringLiteral("select StkCode, :big as b, StkDesc from Stock order by ID"),
                       {{"big", big}});
    expectSameAsDriver(QStringLiteral("select StkCode, :big as b, StkDesc from Stock order by ID"),
                       {{"big", QString(5 << 20, u'y')}});
}

TEST_P(ResultTableTest, BindsEveryKindOfValue)
{
    fillVariedRows();
    struct Case {
        const char* where;
        Params params;
        int count;
    };
    // Worked counts: StkCost > 0 and StkVAT = true both match A1 and D4. The date case matches
    // only A1 because D4 was moved to 2026-01-02. The coalesce case matches only C:3 because B'2's
    // description is empty, not null.
    const Case cases[] = {
        {"StkCode = :v", {{"v", "B'2"}}, 1},
        {"StkCode = :v or StkDesc = :v", {{"v", "A1"}}, 1}, // one name used twice
        {"StkCost = :v", {{"v", 12.34}}, 1},
        {"StkCost > :v", {{"v", 0}}, 2},
        {"StkLowLevel = :v", {{"v", -2147483647}}, 1},
        {"StkVAT = :v", {{"v", true}}, 2},
        {"StkLPDate = :v", {{"v", QDate(2024, 2, 29)}}, 1},
        {"StkLPDate >= :v", {{"v", QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26))}}, 1},
        {"StkDesc = :v", {{"v", QStringLiteral("日本語 ;-- 'q' \"n\"")}}, 1},
        {"StkDesc = :v", {{"v", QString("")}}, 1},
        {"coalesce(StkDesc, 'none') = :v", {{"v", "none"}}, 1},
        {"StkCode <> 'x:y' and StkCode = :v", {{"v", "C:3"}}, 1}, // a colon inside a quoted text
        {"StkCode = :missing", {}, 0},                            // an unbound marker is NULL
        {"StkCode = :v", {{"v", QVariant()}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const QString sql = QStringLiteral("select count(*) from Stock where ") + QString::fromUtf8(c.where);
        std::unique_ptr<ResultTable> t;
        VERIFY_SQL(t = db().fetchAll(sql, c.params));
        // Each query returns one row whose count is read from column 0.
        EXPECT_EQ(t->value(0, 0).toInt(), c.count);
    }
    std::unique_ptr<ResultTable> logo;
    VERIFY_SQL(logo = db().fetchAll(QStringLiteral("select count(*) from System where CompLogo = :b"),
                                    {{"b", QByteArray("\x00\x01\xff\xfe\\x binary", 14)}}));
    EXPECT_EQ(logo->value(0, 0).toInt(), 1);
}

TEST_P(ResultTableTest, FailuresCarryTheServersTextAndLeaveTheTransactionUsable)
{
    Database& d = db();
    // Two statements fail inside this transaction. The insert after them must still work, and
    // commit must keep both rows, giving 2.
    Transaction tx(d);
    VERIFY_SQL(d.exec(QStringLiteral("insert into Dept (DeptName) values ('ONE')")));
    try {
        d.fetchAll(QStringLiteral("select NoSuchColumn from Dept"));
        FAIL() << "a bad column was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"), Qt::CaseInsensitive))
            << e.message().toStdString();
        // The error also carries the statement that failed.
        EXPECT_EQ(e.statement(), QStringLiteral("select NoSuchColumn from Dept"));
    }
    EXPECT_THROW(d.fetchAll(QStringLiteral("select from where")), DbError);
    VERIFY_SQL(d.exec(QStringLiteral("insert into Dept (DeptName) values ('TWO')")));
    tx.commit();
    EXPECT_EQ(d.fetchAll(QStringLiteral("select DeptName from Dept order by DeptName"))->rowCount(), 2);
}

BRINVOLT_ENGINES(ResultTableTest);

// Named markers become $n numbered by first appearance, and a repeated name reuses its number.
// Markers inside quotes, double-quoted names, :: casts and comments are left alone, and so are :1
// and text after an unclosed quote.
TEST(NumberParameters, MarkersBecomeNumbersOutsideQuotesCommentsAndCasts)
{
    struct Case {
        const char* sql;
        const char* numbered;
        QStringList names;
    };
    const Case cases[] = {
        {"select 1", "select 1", {}},
        {"a = :x and b = :y or c = :x", "a = $1 and b = $2 or c = $1", {"x", "y"}},
        {"a = ':x' and b = :y", "a = ':x' and b = $1", {"y"}},
        {"a = 'it''s :x' and b = :y", "a = 'it''s :x' and b = $1", {"y"}},
        {"\"odd:name\" = :v", "\"odd:name\" = $1", {"v"}},
        {"a::text = :v", "a::text = $1", {"v"}},
        {"a = :v -- note :w\n and b = :u", "a = $1 -- note :w\n and b = $2", {"v", "u"}},
        {"a = /* :w */ :v", "a = /* :w */ $1", {"v"}},
        {"a = :v_1 and b = :v", "a = $1 and b = $2", {"v_1", "v"}},
        {"t = '12:30' and u = :when", "t = '12:30' and u = $1", {"when"}},
        {"a = ':unclosed", "a = ':unclosed", {}},
        {"a = :1", "a = :1", {}},
    };
    for (const Case& c : cases) {
        // names lists each name once, in the order its number was given.
        const ResultTables::Numbered n = ResultTables::numberParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(n.sql, QString::fromUtf8(c.numbered)) << c.sql;
        EXPECT_EQ(n.names, c.names) << c.sql;
    }
}
} // namespace
