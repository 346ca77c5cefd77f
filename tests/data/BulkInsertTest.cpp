// The bulk writer binds every value through the engines' own interfaces; what
// it writes must read back as the same values as a plain insert would.
#include "support/TestDb.h"

#include "data/BulkInsert.h"

#include <QDate>

namespace {
using BulkInsertTest = EngineTest;

TEST_P(BulkInsertTest, WritesEveryKindAcrossStatementBoundaries)
{
    Database& d = db();
    const QDateTime when(QDate(2026, 2, 28), QTime(23, 59, 58));
    {
        BulkInsert w(d, QStringLiteral("Stock"),
                     {"StkCode", "StkDesc", "StkCost", "StkVAT", "StkLowLevel", "StkLPDate"}, 64);
        for (int i = 0; i < 130; ++i) // two full statements and a short one
            w.add({QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')),
                   i % 2 ? QVariant(QStringLiteral("O'Brien «%1» \\ 日本").arg(i)) : QVariant(QString()),
                   i + 0.125, i % 3 == 0, i - 65, when.addDays(i)});
        VERIFY_SQL(w.flush());
        EXPECT_EQ(w.rowsWritten(), 130);
    }
    Dataset ds(&d, QStringLiteral("select * from Stock order by StkCode"));
    VERIFY_SQL(ds.open());
    ASSERT_EQ(ds.recordCount(), 130);
    for (int i = 0; i < 130; ++i, ds.next()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ds.field("StkCode").asString(), QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
        EXPECT_EQ(ds.field("StkDesc").isNull(), i % 2 == 0); // a null text stays NULL
        if (i % 2) {
            EXPECT_EQ(ds.field("StkDesc").asString(), QStringLiteral("O'Brien «%1» \\ 日本").arg(i));
        }
        EXPECT_DOUBLE_EQ(ds.field("StkCost").asFloat(), i + 0.13); // rounded to the column's 2 places
        EXPECT_EQ(ds.field("StkVAT").asBool(), i % 3 == 0);
        EXPECT_EQ(ds.field("StkLowLevel").asInt(), i - 65);
        EXPECT_EQ(ds.field("StkLPDate").asDateTime(), when.addDays(i));
    }
}

TEST_P(BulkInsertTest, BinaryValuesAreWrittenByteForByte)
{
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\\x00'\"\xff", 17);
    {
        BulkInsert w(db(), QStringLiteral("System"), {"Company", "CompLogo"}, 4);
        w.add({"WITH LOGO", png});
        w.add({"NO LOGO", QByteArray()});
        VERIFY_SQL(w.flush());
    }
    EXPECT_EQ(
        db().scalar(QStringLiteral("select CompLogo from System where Company = 'WITH LOGO'")).toByteArray(),
        png);
    EXPECT_TRUE(
        db().scalar(QStringLiteral("select CompLogo from System where Company = 'NO LOGO'")).isNull());
}

TEST_P(BulkInsertTest, ARefusedValueFailsItsStatementWithTheServersText)
{
    BulkInsert w(db(), QStringLiteral("Dept"), {"DeptName"}, 2);
    w.add({"FOOD"});
    w.add({"DRINKS"});
    w.add({QString(30, u'X')}); // longer than the column
    try {
        w.flush();
        FAIL() << "a value too long was written";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(e.statement().startsWith(QStringLiteral("insert into Dept")));
    }
    EXPECT_EQ(w.rowsWritten(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Dept")).toInt(), 2);
}

BRINVOLT_ENGINES(BulkInsertTest);
} // namespace
