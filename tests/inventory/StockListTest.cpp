#include "inventory/StockList.h"
#include "InventoryFixture.h"

namespace {

class StockListTest : public InventoryTest {};

struct SearchCase {
    StockFilter filter;
    QString text;
    QString sql; // "LIKE" stands for the engine's case-insensitive match
    QString pattern;
};

TEST_P(StockListTest, SearchBuildsTheStatementForEachFilterAndTextLength)
{
    const QString likeAll =
        QStringLiteral("Select * from Stock where ((StkDesc LIKE :search) OR (StkCode LIKE :search) "
                       "OR (StkDept LIKE :search)) ");
    const QList<SearchCase> cases{
        {StockFilter::All, "", "Select * from Stock", {}},
        {StockFilter::All, "AB", "Select * from Stock", {}},
        {StockFilter::Retail, "", "Select * from Stock where StkRetail = 1", {}},
        {StockFilter::Retail, "AB", "Select * from Stock where StkRetail = 1", {}},
        {StockFilter::Purchase, "x", "Select * from Stock where StkPurch = 1", {}},
        {StockFilter::Recipe, "", "Select * from Stock where StkRecipe = 1", {}},
        {StockFilter::All, "ABC", likeAll, "%ABC%"},
        {StockFilter::Retail, "bre", likeAll + " and StkRetail = 1", "%bre%"},
        {StockFilter::Purchase, "O'NEIL", likeAll + " and StkPurch = 1", "%O'NEIL%"},
        {StockFilter::Recipe, "1'; drop table Stock; --", likeAll + " and StkRecipe = 1",
         "%1'; drop table Stock; --%"},
    };
    StockList list(*dm, notifier);
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " filter " + std::to_string(int(c.filter)));
        list.setFilter(c.filter);
        const Statement st = list.buildSearch(c.text);
        QString want = c.sql;
        want.replace(QStringLiteral("LIKE"), db().dialect().like());
        EXPECT_EQ(st.sql, want);
        if (c.pattern.isEmpty()) {
            EXPECT_TRUE(st.params.isEmpty());
        } else {
            EXPECT_EQ(st.params.value("search").toString(), c.pattern);
            VERIFY_SQL(list.search(c.text)); // the statement runs as built
        }
    }
}

TEST_P(StockListTest, SearchFindsByDescriptionCodeAndDepartmentWithinTheFilter)
{
    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, false});
    addItem({"F200", "FLOUR", "BAKERY", false, true, true});
    addItem({"M300", "O'NEIL'S PIE", "MEAT", true, true, false});
    addItem({"D400", "COLA", "DRINKS", true, false, false});
    StockList list(*dm, notifier);
    auto codes = [&](StockFilter f, const QString& text) {
        list.setFilter(f);
        list.search(text);
        QStringList out;
        Dataset& q = list.items();
        for (q.first(); !q.eof(); q.next())
            out << q.field("StkCode").asString();
        out.sort();
        return out;
    };
    EXPECT_EQ(codes(StockFilter::All, "BR"), QStringList({"B100", "D400", "F200", "M300"}));
    EXPECT_EQ(codes(StockFilter::All, "bak"), QStringList({"B100", "F200"})); // department, any case
    EXPECT_EQ(codes(StockFilter::Retail, "bak"), QStringList({"B100"}));
    EXPECT_EQ(codes(StockFilter::Purchase, ""), QStringList({"F200", "M300"}));
    EXPECT_EQ(codes(StockFilter::Recipe, "fl"), QStringList({"F200"}));
    EXPECT_EQ(codes(StockFilter::All, "d40"), QStringList({"D400"})); // code
    EXPECT_EQ(codes(StockFilter::All, "O'NEIL"), QStringList({"M300"}));
    EXPECT_TRUE(codes(StockFilter::All, "'; delete from Stock; --").isEmpty());
    EXPECT_EQ(count("select count(*) from Stock"), 4);
}

TEST_P(StockListTest, DeleteIsRefusedForAnItemWithInvoicingHistory)
{
    addItem({"SOLD", "SOLD ITEM"});
    addItem({"NEW", "NEVER SOLD"});
    addInvoiceLine("SOLD");
    StockList list(*dm, notifier);
    list.search("SOLD ITEM");
    ASSERT_EQ(list.items().recordCount(), 1);
    notifier.defaultAnswer = true;
    EXPECT_FALSE(list.deleteCurrent());
    EXPECT_EQ(notifier.texts(), QStringList({"Cannot Delete\r\rInventory Item has Invoicing history"}));
    EXPECT_EQ(notifier.messages.first().kind, NotifyKind::Error);
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'SOLD'"), 1);

    notifier.clear();
    list.search("NEVER");
    notifier.answers = {false};
    EXPECT_FALSE(list.deleteCurrent());
    EXPECT_EQ(notifier.last(), "Are you sure you want to delete this record?");
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'NEW'"), 1);
    EXPECT_TRUE(list.deleteCurrent());
    EXPECT_EQ(count("select count(*) from Stock where StkCode = 'NEW'"), 0);
    EXPECT_TRUE(list.isEmpty());
}

BRINVOLT_ENGINES(StockListTest);
} // namespace
