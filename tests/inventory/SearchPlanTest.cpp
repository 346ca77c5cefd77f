#include "data/Schema.h"
#include "inventory/ItemQueries.h"
#include "inventory/PriceUpdates.h"
#include "inventory/Recipes.h"
#include "inventory/StockGroups.h"
#include "inventory/StockList.h"
#include "InventoryFixture.h"

namespace {

class SearchPlanTest : public InventoryTest {
protected:
    // The server's plan of a list's statement with its bound values. EXPLAIN
    // takes no parameters of its own, so a function of the session runs it
    // with the values handed on by EXECUTE ... USING (at most two, in the
    // order they first appear).
    QString plan(const Statement& st)
    {
        db().execDirect(QStringLiteral(
            "create or replace function pg_temp.plan_of(q text, a text, b text) returns setof text "
            "language plpgsql as $$ begin return query execute 'explain ' || q using a, b; end $$"));
        QString sql = st.sql;
        QStringList values;
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it) {
            sql.replace(u':' + it.key(), QStringLiteral("$%1").arg(values.size() + 1));
            // No recipe or group is open: a code of none, not null, since
            // "<> null" would let the server skip the statement altogether.
            values << (it.value().toString().isEmpty() ? QStringLiteral("-") : it.value().toString());
        }
        values.resize(2);
        Database::Rows rows = db().select(QStringLiteral("select * from pg_temp.plan_of(:q, :a, :b)"),
                                          {{"q", sql}, {"a", values[0]}, {"b", values[1]}});
        QStringList lines;
        while (rows.next())
            lines << rows.value(0).toString();
        return lines.join(u'\n');
    }
};

// On SQLite the stock list finds its candidates in the full-text table and
// reads only those items by their key, never the whole table.
TEST_P(SearchPlanTest, StockListSearchUsesTheFullTextTableOnSqlite)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL uses the trigram indexes";
    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, true});
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    const Statement st = list.buildSearch(QStringLiteral("bread"));
    QStringList plan;
    VERIFY_SQL({
        Database::Rows rows = db().select(QStringLiteral("explain query plan ") + st.sql, st.params);
        while (rows.next())
            plan << rows.value(3).toString();
    });
    const QString text = plan.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("StockSearch VIRTUAL TABLE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SEARCH Stock USING INTEGER PRIMARY KEY")))
        << text.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("SCAN Stock"))) << text.toStdString();
    list.search(QStringLiteral("bread"));
    EXPECT_EQ(list.items().field("StkCode").asString(), "B100");
}

// The full-text table reads the long lists of common trigrams slowly: a text
// whose first page of items lies among the first items is matched without it.
// Either way the list finds the same items.
TEST_P(SearchPlanTest, SqliteLeavesTheFullTextTableToTextsFewItemsMatch)
{
    if (engine() != Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL's trigram indexes are the server's choice";
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkRetail) "
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                       "select 'C' || i, 'ITEM ' || i, 'DEPT ' || (i % 2), 1 from n"),
        {{"count", StockList::kPageRows * 3}}));
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    struct Case {
        const char* text;
        bool fullText;
    };
    for (const Case& c :
         {Case{"item", false}, Case{"DEPT 1", false}, Case{"ITEM 12", true}, Case{"NOWHERE", true}}) {
        SCOPED_TRACE(c.text);
        Statement st;
        VERIFY_SQL(st = list.buildSearch(QString::fromLatin1(c.text)));
        EXPECT_EQ(st.sql.contains(QStringLiteral("StockSearch")), c.fullText);
        VERIFY_SQL(list.search(QString::fromLatin1(c.text)));
        list.items().last();
        EXPECT_EQ(list.items().recordCount(),
                  count(QStringLiteral("select count(*) from Stock where StkDesc like :p or StkDept like :p"),
                        {{"p", kit::likePattern(QString::fromLatin1(c.text))}}));
    }
}

// Every list that searches the items inside their texts can be answered from
// the trigram indexes on PostgreSQL (the plan is forced off the table scan,
// since a test table is small). SQLite has no such index and none is made.
TEST_P(SearchPlanTest, ListSearchesCanUseTheTrigramIndexes)
{
    const Catalog cat = db().catalog();
    if (engine() != Engine::Postgres) {
        for (const IndexDef& i : Schema::searchIndexes())
            EXPECT_FALSE(cat.indexes.contains(i.name.toLower())) << i.name.toStdString();
        return;
    }
    for (const IndexDef& i : Schema::searchIndexes())
        ASSERT_TRUE(cat.indexes.contains(i.name.toLower())) << i.name.toStdString();

    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, true});
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    PriceUpdates prices(*dm);
    Recipes recipes(*dm, notifier);
    StockGroups groups(*dm, notifier);
    const QString text = QStringLiteral("bread");
    struct Case {
        const char* list;
        Statement statement;
        QStringList indexes;
    };
    const QList<Case> cases{
        {"stock list",
         list.buildSearch(text),
         {"ix_stock_stkdesc_trgm", "ix_stock_stkcode_trgm", "ix_stock_stkdept_trgm"}},
        {"price updates", prices.buildSearch(text), {"ix_stock_stkdesc_trgm"}},
        {"recipe materials",
         recipes.buildMaterials(text),
         {"ix_stock_stkdesc_trgm", "ix_stock_stkcode_trgm"}},
        {"stock group members",
         groups.buildAvailable(text),
         {"ix_stock_stkdesc_trgm", "ix_stock_stkcode_trgm"}},
    };
    VERIFY_SQL(db().execDirect(QStringLiteral("set enable_seqscan = off")));
    for (const Case& c : cases) {
        QString p;
        VERIFY_SQL(p = plan(c.statement));
        for (const QString& index : c.indexes)
            EXPECT_TRUE(p.contains(index, Qt::CaseInsensitive)) << c.list << ":\n" << p.toStdString();
    }
    list.search(text);
    EXPECT_EQ(list.items().field("StkCode").asString(), "B100");
}

BRINVOLT_ENGINES(SearchPlanTest);
} // namespace
