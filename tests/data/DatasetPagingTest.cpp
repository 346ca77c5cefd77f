#include "data/DatasetModel.h"
#include "data/Values.h"
#include "support/TestDb.h"

#include <algorithm>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Items whose department and level repeat (and some departments are null),
// so that pages end inside runs of equal values.
class DatasetPagingTest : public OtherUserTest {
protected:
    struct Item {
        int id;
        QString code;
        QVariant dept;
        int level;
    };
    static constexpr int kItems = 23;

    void SetUp() override
    {
        OtherUserTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QVariant depts[] = {QStringLiteral("DRINKS"), QStringLiteral("BAKERY"), QVariant(),
                                  QStringLiteral("FRUIT")};
        for (int i = 0; i < kItems; ++i) {
            const QString code = QStringLiteral("C%1").arg(i, 2, 10, QChar(u'0'));
            const QVariant dept = depts[i % 4];
            db().exec(QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkLevel) "
                                     "values (:c, :d, :dept, :l)"),
                      {{"c", code}, {"d", code}, {"dept", dept}, {"l", i % 3}});
            const int id =
                db().scalar(QStringLiteral("select ID from Stock where StkCode = :c"), {{"c", code}}).toInt();
            items.push_back({id, code, dept, i % 3});
        }
    }

    // The codes in the order of the fields named (" desc": downwards; nulls
    // as the largest values), then the key.
    QStringList expectedOrder(const QStringList& sort) const
    {
        std::vector<Item> sorted = items;
        auto rank = [&sort](const Item& i) {
            std::vector<std::pair<bool, QString>> out;
            for (const QString& f : sort) {
                const QVariant v = f.startsWith("StkDept") ? i.dept : QVariant(i.level);
                out.push_back({v.isNull(), v.isNull() ? QString() : v.toString()});
            }
            return out;
        };
        std::sort(sorted.begin(), sorted.end(), [&](const Item& a, const Item& b) {
            const auto ra = rank(a), rb = rank(b);
            for (std::size_t f = 0; f < ra.size(); ++f)
                if (ra[f] != rb[f])
                    return sort.at(int(f)).endsWith(" desc") ? rb[f] < ra[f] : ra[f] < rb[f];
            return a.id < b.id;
        });
        QStringList codes;
        for (const Item& i : sorted)
            codes << i.code;
        return codes;
    }

    static QStringList codesOf(const DatasetModel& model)
    {
        const int column = model.dataset()->fieldIndex("StkCode");
        QStringList codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes << model.data(model.index(r, column), Qt::DisplayRole).toString();
        return codes;
    }

    static QStringList codesByNext(Dataset& ds)
    {
        QStringList codes;
        for (ds.first(); !ds.eof(); ds.next())
            codes << ds.field("StkCode").asString();
        return codes;
    }

    std::vector<Item> items;
};

// Each page follows the last row read, whatever the page size, the order's
// directions and however many rows share the order's values across the
// boundary: scrolling to the end shows every row once, in order, and so does
// walking with next(); locate reads on to a row near the end.
TEST_P(DatasetPagingTest, ScrollingShowsEveryRowOnceInOrder)
{
    struct Case {
        QStringList sort;
        int page;
    };
    const QList<Case> cases{
        {{}, 5},
        {{"StkDept"}, 4},
        {{"StkDept"}, 1},
        {{"StkLevel"}, 7},
        {{"StkDept", "StkLevel"}, 3},
        {{"StkDept desc"}, 4},
        {{"StkLevel desc", "StkDept"}, 3},
        {{"StkDept", "StkLevel desc"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort.join(u',').toStdString() + " page " + std::to_string(c.page));
        Dataset ds(&db(), QStringLiteral("select * from Stock"));
        ds.setPaging(c.page, c.sort);
        DatasetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        VERIFY_SQL(ds.open());
        EXPECT_EQ(model.rowCount(), c.page);
        int pages = 1;
        while (model.canFetchMore({})) {
            VERIFY_SQL(model.fetchMore({}));
            ++pages;
        }
        EXPECT_EQ(pages, (kItems + c.page - 1) / c.page); // no empty page read at the end
        const QStringList expected = expectedOrder(c.sort);
        EXPECT_EQ(codesOf(model), expected);
        VERIFY_SQL(ds.open());
        EXPECT_EQ(codesByNext(ds), expected);
        VERIFY_SQL(ds.open());
        VERIFY_SQL(ASSERT_TRUE(ds.locate("StkCode", expected.at(kItems - 3))));
        EXPECT_EQ(ds.recNo(), kItems - 3);
    }
}

// Between pages the connection holds nothing: no transaction and no open
// statement, so a till can write and the server's maintenance can go on.
TEST_P(DatasetPagingTest, NothingStaysOpenBetweenPages)
{
    Dataset ds(&db(), QStringLiteral("select * from Stock where StkLevel >= :level"));
    ds.setPaging(4, {"StkDept"});
    VERIFY_SQL(ds.open({{"level", 0}}));
    VERIFY_SQL(ds.fetchMore());
    ASSERT_TRUE(ds.canFetchMore());
    EXPECT_FALSE(db().inTransaction());
    if (engine() == Engine::Postgres) {
        // Any lock the list's connection held on the table would refuse this at once.
        VERIFY_SQL({
            Transaction t(*other);
            other->execDirect(QStringLiteral("lock table Stock in access exclusive mode nowait"));
            t.rollback();
        });
    } else {
        // A checkpoint that resets the log succeeds only when no reader is in the middle of a read.
        other->exec(QStringLiteral("update Stock set StkLevel = 5 where StkCode = 'C00'"));
        QVariant busy;
        VERIFY_SQL(busy = other->scalar(QStringLiteral("pragma wal_checkpoint(truncate)")));
        EXPECT_EQ(busy.toInt(), 0);
    }
    VERIFY_SQL(ds.fetchMore());
    EXPECT_EQ(ds.recordCount(), 12);
}

// locate() and refresh() reach rows beyond the pages read: locate reads
// through the row it finds (and reads nothing when no row matches); refresh
// reads as many rows as were shown and stays on the current row.
TEST_P(DatasetPagingTest, LocateAndRefreshReachRowsBeyondThePagesRead)
{
    Dataset ds(&db(), QStringLiteral("select * from Stock"));
    ds.setPaging(5, {"StkDept"});
    const QStringList order = expectedOrder({"StkDept"});
    VERIFY_SQL(ds.open());
    VERIFY_SQL(EXPECT_FALSE(ds.locate("StkCode", "NONE")));
    EXPECT_EQ(ds.recordCount(), 5);

    VERIFY_SQL(ASSERT_TRUE(ds.locate("StkCode", order.at(17))));
    EXPECT_EQ(ds.recNo(), 17);
    EXPECT_EQ(ds.recordCount(), 18);

    // Another user's change moves the current row past the rows shown.
    const QString mover = order.at(3);
    VERIFY_SQL(ASSERT_TRUE(ds.locate("StkCode", mover)));
    other->exec(QStringLiteral("update Stock set StkDept = null where StkCode = :c"), {{"c", mover}});
    VERIFY_SQL(ds.refresh());
    EXPECT_EQ(ds.field("StkCode").asString(), mover);
    EXPECT_EQ(ds.recNo(), 19); // among the items without a department, by key
    EXPECT_EQ(ds.recordCount(), 20);

    VERIFY_SQL(ASSERT_TRUE(ds.locate("StkCode", order.at(22).toLower(), Qt::CaseInsensitive)));
    EXPECT_EQ(ds.field("StkCode").asString(), order.at(22));
    ds.last();
    EXPECT_FALSE(ds.canFetchMore());
    QStringList shown;
    for (int r = 0; r < ds.recordCount(); ++r)
        shown << Values::toString(ds.valueAt(r, ds.fieldIndex("StkCode")));
    EXPECT_EQ(shown.size(), kItems);
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), kItems);
}

// A row inserted or edited here is shown where it was, and not again when a
// later page reaches its new place.
TEST_P(DatasetPagingTest, RowsPostedHereAreNotShownTwice)
{
    Dataset ds(&db(), QStringLiteral("select * from Stock"));
    ds.setPaging(4, {"StkDept"});
    VERIFY_SQL(ds.open());
    ds.first();
    ds.edit();
    ds.setValue("StkDept", "ZEBRA"); // after every other department
    VERIFY_SQL(ASSERT_TRUE(ds.post()));
    ds.append();
    ds.setValue("StkCode", "NEW");
    ds.setValue("StkDept", "YAK");
    VERIFY_SQL(ASSERT_TRUE(ds.post()));
    ds.last();
    QStringList shown;
    for (int r = 0; r < ds.recordCount(); ++r)
        shown << Values::toString(ds.valueAt(r, ds.fieldIndex("StkCode")));
    EXPECT_EQ(shown.size(), kItems + 1);
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), kItems + 1);
    EXPECT_THROW(ds.holdChanges(true), DbError);
}

// A new row dropped after the grid read on leaves the rows read after it as they were.
TEST_P(DatasetPagingTest, ANewRowCancelledAfterMoreWasReadLeavesTheOtherRows)
{
    Dataset ds(&db(), QStringLiteral("select * from Stock"));
    ds.setPaging(4);
    VERIFY_SQL(ds.open());
    ds.append();
    VERIFY_SQL(ds.fetchMore());
    ds.cancel();
    ds.last();
    QStringList shown;
    for (int r = 0; r < ds.recordCount(); ++r)
        shown << Values::toString(ds.valueAt(r, ds.fieldIndex("StkCode")));
    EXPECT_EQ(shown, expectedOrder({}));
}

BRINVOLT_ENGINES(DatasetPagingTest);
} // namespace
