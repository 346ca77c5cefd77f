/*
 * Tests Dataset, a cursor over one SELECT: moving, locating and filtering, editing, inserting and
 * deleting written back to the table, the order of its event hooks, a calculated field, the users
 * query's checks, ScopedHook, and DatasetModel as a Qt item model. Each parameterised test runs
 * once per engine through EngineTest and BRINVOLT_ENGINES. SetUp seeds three departments, so tests
 * that sort by DeptName begin with the rows BAKERY, DRINKS and FRUIT at positions 0, 1 and 2. The
 * tests that use dm and notifier rely on the fixture's data module and message log.
 */
#include "data/DatasetModel.h"
#include "data/ScopedHook.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {
class DatasetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine or a failed base setup leaves no usable db(), so seeding stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inserted out of any index order but already alphabetical, so the sorted queries below
        // and the unsorted one see the same three rows.
        for (const char* name : {"BAKERY", "DRINKS", "FRUIT"})
            db().exec(QStringLiteral("insert into Dept (DeptName) values (:n)"), {{"n", name}});
    }
};

TEST_P(DatasetTest, MovesLocatesAndFilters)
{
    Dataset ds(&db(), QStringLiteral("select * from Dept order by DeptName"));
    VERIFY_SQL(ds.open());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.updateTable(), "Dept");
    EXPECT_EQ(ds.keyField(), "ID");
    EXPECT_EQ(ds.fieldName(1), "DeptName"); // the schema's spelling on both engines
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.field("deptname").asString();
    EXPECT_EQ(seen, QStringList({"BAKERY", "DRINKS", "FRUIT"}));
    // The case-insensitive search finds DRINKS at position 1. The case-sensitive search on the
    // next lines fails and leaves the cursor where it was.
    EXPECT_TRUE(ds.locate("DeptName", "drinks", Qt::CaseInsensitive));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_FALSE(ds.locate("DeptName", "drinks"));
    EXPECT_EQ(ds.recNo(), 1);
    // Only DRINKS and FRUIT contain a capital I, so 2 rows remain. DRINKS stays current because it
    // was current before and is also the first row that passes.
    ds.setFilter([](const RecordView& r) { return r.value("DeptName").toString().contains(u'I'); });
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.field("DeptName").asString(), "DRINKS");
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 3);
    // An unknown field name throws DbError instead of returning an empty value.
    EXPECT_THROW(ds.field("Missing"), DbError);
}

TEST_P(DatasetTest, EditsAreWrittenBackThroughTheIdentityColumn)
{
    Dataset ds(&db(), QStringLiteral("select * from Dept order by DeptName"));
    ds.open();
    // Setting a value is refused unless the dataset is in edit or insert state.
    EXPECT_THROW(ds.field("DeptName").setValue("X"), DbError); // not in edit mode
    ds.edit();
    ds.field("DeptName").setValue("BREAD");
    EXPECT_TRUE(TDM::UpdatesPending(ds));
    VERIFY_SQL(ds.post());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Dept where DeptName = 'BREAD'")).toInt(), 1);

    ds.append();
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    ds.field("DeptName").setValue("MEAT");
    VERIFY_SQL(ds.post());
    // The posted insert has read back the identity column. The query below checks that the row
    // with that ID holds MEAT.
    EXPECT_GT(ds.field("ID").asInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("select DeptName from Dept where ID = :id"),
                          {{"id", ds.field("ID").asInt()}})
                  .toString(),
              "MEAT");

    ds.append();
    ds.field("DeptName").setValue("NEVER");
    // Cancelling an append drops the unposted row, so the count stays at 3 seeded rows plus MEAT.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 4);

    ds.first();
    ds.edit();
    ds.field("DeptName").setValue("CHANGED");
    // Cancel restores the values posted last: BREAD, which replaced BAKERY, is still the first row
    // because the dataset was not re-queried.
    ds.cancel();
    EXPECT_EQ(ds.field("DeptName").asString(), "BREAD");

    ASSERT_TRUE(ds.locate("DeptName", "DRINKS"));
    // The delete goes to the table as well: 4 rows less 1 leaves 3 in both places.
    VERIFY_SQL(ds.remove());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Dept")).toInt(), 3);

    // a row deleted behind the dataset's back cannot be updated
    db().exec(QStringLiteral("delete from Dept where DeptName = 'FRUIT'"));
    // The dataset was not reloaded, so it still holds FRUIT in memory. Posting an edit to a row
    // the table no longer has throws.
    ASSERT_TRUE(ds.locate("DeptName", "FRUIT"));
    ds.edit();
    ds.field("DeptName").setValue("GONE");
    EXPECT_THROW(ds.post(), DbError);
}

TEST_P(DatasetTest, EventsRunInOrderAndBeforePostCanRefuse)
{
    Dataset ds(&db(), QStringLiteral("select * from Dept"));
    QStringList log;
    ds.beforeInsert = [&](Dataset&) { log << "beforeInsert"; };
    // Values set in onNewRecord are part of the new row and are what the refused post below keeps.
    ds.onNewRecord = [&](Dataset& d) {
        log << "newRecord";
        d.field("DeptName").setValue("DEFAULT");
    };
    ds.afterInsert = [&](Dataset&) { log << "afterInsert"; };
    bool allow = false;
    // beforePost returns a bool, and false refuses the post without throwing.
    ds.beforePost = [&](Dataset&) {
        log << "beforePost";
        return allow;
    };
    ds.afterPost = [&](Dataset&) { log << "afterPost"; };
    ds.afterDelete = [&](Dataset&) { log << "afterDelete"; };
    ds.afterScroll = [&](Dataset&) { log << "afterScroll"; };
    ds.open();
    // Opening may already have fired hooks such as afterScroll, so the log starts empty for
    // append.
    log.clear();
    ds.append();
    EXPECT_EQ(log, QStringList({"beforeInsert", "newRecord", "afterInsert"}));
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), Dataset::State::Insert); // refused: still in edit with the typed values
    EXPECT_EQ(ds.field("DeptName").asString(), "DEFAULT");
    allow = true;
    log.clear();
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(log, QStringList({"beforePost", "afterPost"}));
    log.clear();
    // No beforeDelete hook is set. Removing fires afterDelete and then afterScroll as the cursor
    // lands on another row.
    ds.remove();
    EXPECT_EQ(log, QStringList({"afterDelete", "afterScroll"}));
}

TEST_P(DatasetTest, CalculatedFieldsAndTheStationName)
{
    // The calculated StnName is built from PosStn: '3' gives TILL3, and after the edit is posted
    // '7' gives TILL7.
    db().exec(QStringLiteral("insert into PosCfg (PosName, PosStn) values ('Front', '3')"));
    dm->qPosCfg.open();
    EXPECT_EQ(dm->qPosCfg.field("StnName").asString(), "TILL3");
    dm->qPosCfg.edit();
    dm->qPosCfg.field("PosStn").setValue("7");
    VERIFY_SQL(dm->qPosCfg.post());
    EXPECT_EQ(dm->qPosCfg.field("StnName").asString(), "TILL7");
}

TEST_P(DatasetTest, UsersQueryRefusesIncompleteOrDuplicateNewUsers)
{
    struct Case {
        const char* pin;
        const char* name;
        const char* message;
    };
    // One user must already exist with PIN 742 or name Super, because a single successful insert
    // below brings the count to 2.
    const Case cases[] = {{"123", "", "User Name cannot be blank"},
                          {"", "Ann", "User PIN cannot be blank"},
                          {"742", "Ann", "User PIN already in use"},
                          {"999", "Super", "User NAME already in use"}};
    dm->qUsers.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared so that last() and messages hold only this case's refusal.
        notifier.clear();
        dm->qUsers.append();
        dm->qUsers.setValue("Pin", c.pin);
        dm->qUsers.setValue("Name", c.name);
        EXPECT_FALSE(dm->qUsers.post());
        EXPECT_EQ(notifier.last(), c.message);
        EXPECT_TRUE(notifier.messages.last().stay);
        // Each refusal leaves the dataset in insert state, so the case cancels before the next
        // append.
        dm->qUsers.cancel();
    }
    dm->qUsers.append();
    dm->qUsers.setValue("Pin", "123");
    dm->qUsers.setValue("Name", "Ann");
    EXPECT_TRUE(dm->qUsers.post());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Users")).toInt(), 2);
}

// A page's hook on a query the data module shares lasts as long as its guard,
// however the scope is left; the data module's own check is back afterwards.
TEST_P(DatasetTest, AScopedHookIsGoneAfterItsScopeEvenWhenLeftByAnException)
{
    // A reference, so the guard replaces the data module's own beforePost and not a copy of it.
    Dataset& users = dm->qUsers;
    users.open();
    int pageChecks = 0;
    try {
        // While the guard lives, every post is refused by the page check. When the guard is
        // destroyed, the hook that was there before comes back.
        ScopedHook guard(users.beforePost, [&](Dataset&) {
            ++pageChecks;
            return false;
        });
        users.append();
        users.setValue("Pin", "123");
        users.setValue("Name", "");
        // The page hook refuses first, so the data module's check never runs and no message is
        // logged, as the check after the catch confirms.
        EXPECT_FALSE(users.post());
        throw DbError(QStringLiteral("the page gave up"));
    } catch (const DbError&) {
    }
    EXPECT_EQ(pageChecks, 1);
    EXPECT_TRUE(notifier.messages.isEmpty());
    // The dataset is still inserting with a blank name, and the restored check now refuses it with
    // its message.
    EXPECT_FALSE(users.post());
    EXPECT_EQ(notifier.last(), "User Name cannot be blank");
    users.setValue("Name", "Ann");
    VERIFY_SQL(EXPECT_TRUE(users.post()));
    // The count is still 1, so the page hook was not called by the two later posts.
    EXPECT_EQ(pageChecks, 1);
}

TEST(ScopedHookTest, NestedGuardsPutBackWhatWasThereAndAReleasedOneNothingMore)
{
    // The guard works on any std::function slot, not only on Dataset hooks.
    std::function<int()> slot = [] { return 0; };
    {
        ScopedHook outer(slot, [] { return 1; });
        {
            ScopedHook inner(slot, [] { return 2; });
            EXPECT_EQ(slot(), 2);
            // Releasing puts the outer hook back at once, and the inner guard's destructor then
            // changes nothing.
            inner.release();
            EXPECT_EQ(slot(), 1);
        }
        EXPECT_EQ(slot(), 1); // the released guard's end leaves the outer hook
    }
    EXPECT_EQ(slot(), 0);
}

TEST_P(DatasetTest, ModelShowsAndEditsTheDataset)
{
    Dataset ds(&db(), QStringLiteral("select * from Dept order by DeptName"));
    // Each column spec names the field, the header and, optionally, an editable flag. ID has no
    // flag, so its cells are not editable.
    DatasetModel model(&ds, {{"DeptName", "DEPARTMENT", true}, {"ID", "No."}});
    // The tester checks the model's consistency on every signal, and any breach fails the test at
    // once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The model is built before open, so its 3 rows come from following the dataset's changes.
    ds.open();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "DEPARTMENT");
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), "FRUIT");
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // An edit through the model is posted straight to the table.
    EXPECT_TRUE(model.setData(model.index(0, 0), "BUNS", Qt::EditRole));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Dept where DeptName = 'BUNS'")).toInt(), 1);
    // An append adds a model row (4), and cancelling it removes that row again (3).
    ds.append();
    EXPECT_EQ(model.rowCount(), 4);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 3);
    ds.moveTo(1);
    ds.remove();
    EXPECT_EQ(model.rowCount(), 2);
    // Closing the dataset empties the model.
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

BRINVOLT_ENGINES(DatasetTest);
} // namespace
