#include "inventory/StockList.h"
#include "data/DatasetModel.h"
#include "inventory/ItemQueries.h"
#include "InventoryFixture.h"

#include <QAbstractItemModelTester>

namespace {

class StockListTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        items = std::make_unique<ItemQueries>(*dm);
        list = std::make_unique<StockList>(*dm, *items, notifier);
    }
    // The codes the list shows after a search with the filter.
    QStringList codes(StockFilter f, const QString& text)
    {
        list->setFilter(f);
        list->search(text);
        return shown();
    }
    // The same after the text was typed.
    QStringList typed(StockFilter f, const QString& text)
    {
        list->setFilter(f);
        list->searchAsTyped(text);
        return shown();
    }
    QStringList shown()
    {
        QStringList out;
        Dataset& q = list->items();
        for (q.first(); !q.eof(); q.next())
            out << q.field("StkCode").asString();
        out.sort();
        return out;
    }

    std::unique_ptr<ItemQueries> items;
    std::unique_ptr<StockList> list;
};

struct SearchCase {
    StockFilter filter;
    QString text;
    QStringList found;
    QString pattern; // the bound search value; empty: no search condition
};

// Below three characters the filter alone decides; from three on the text is
// bound as "%text%" and matched against description, code and department.
// Hostile texts are values like any other: they find the item holding them
// and change nothing.
TEST_P(StockListTest, SearchFindsTheRowsOfEachFilterAndTextLengthWithTheTextBound)
{
    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, false});
    addItem({"F200", "FLOUR", "BAKERY", false, true, true});
    addItem({"M300", "O'NEIL'S PIE", "MEAT", true, true, false});
    addItem({"D400", "COLA", "DRINKS", true, false, false});
    addItem({"H500", "1'; DROP TABLE STOCK; --", "MISC", false, false, true});
    const QStringList all{"B100", "D400", "F200", "H500", "M300"};
    const QString hostile = QStringLiteral("1'; drop table Stock; --");
    const QList<SearchCase> cases{
        {StockFilter::All, "", all, {}},
        {StockFilter::All, "AB", all, {}}, // matches nothing, but is too short to search
        {StockFilter::Retail, "", {"B100", "D400", "M300"}, {}},
        {StockFilter::Retail, "FL", {"B100", "D400", "M300"}, {}},
        {StockFilter::Purchase, "x", {"F200", "M300"}, {}},
        {StockFilter::Recipe, "", {"F200", "H500"}, {}},
        {StockFilter::All, "ABC", {}, "%ABC%"},
        {StockFilter::Retail, "bre", {"B100"}, "%bre%"},
        {StockFilter::Recipe, "bakery", {"F200"}, "%bakery%"}, // department, any case
        {StockFilter::Purchase, "O'NEIL", {"M300"}, "%O'NEIL%"},
        {StockFilter::Purchase, "ROLL", {}, "%ROLL%"},
        {StockFilter::Recipe, hostile, {"H500"}, u'%' + hostile + u'%'},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " filter " + std::to_string(int(c.filter)));
        VERIFY_SQL(EXPECT_EQ(codes(c.filter, c.text), c.found));
        const Statement& st = list->lastStatement();
        if (c.pattern.isEmpty()) {
            EXPECT_TRUE(st.params.isEmpty());
        } else {
            EXPECT_EQ(st.params, Params({{"search", c.pattern}}));
            EXPECT_FALSE(st.sql.contains(c.text, Qt::CaseInsensitive)) << "the text is bound, not written";
        }
    }
    EXPECT_EQ(count("select count(*) from Stock"), all.size());
}

TEST_P(StockListTest, SearchFindsByDescriptionCodeAndDepartmentWithinTheFilter)
{
    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, false});
    addItem({"F200", "FLOUR", "BAKERY", false, true, true});
    addItem({"M300", "O'NEIL'S PIE", "MEAT", true, true, false});
    addItem({"D400", "COLA", "DRINKS", true, false, false});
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

// Typing the first characters over the whole list reads nothing again;
// every other change of the statement (a search, back to a short text, another
// filter, the page entered again) reads the items as they are now.
TEST_P(StockListTest, ShortTextsOverTheWholeListReadNothingAgain)
{
    const auto codes = [this](StockFilter f, const QString& text) { return typed(f, text); };
    addItem({"B100", "BREAD ROLL", "BAKERY", true, false, false});
    EXPECT_EQ(codes(StockFilter::All, ""), QStringList({"B100"}));
    addItem({"C200", "CIABATTA", "BAKERY", true, false, false}); // another workstation's new item
    EXPECT_EQ(codes(StockFilter::All, "C"), QStringList({"B100"}));
    EXPECT_EQ(codes(StockFilter::All, "CI"), QStringList({"B100"}));
    EXPECT_EQ(codes(StockFilter::All, "CIA"), QStringList({"C200"}));
    EXPECT_EQ(codes(StockFilter::All, "CI"), QStringList({"B100", "C200"}));
    addItem({"D300", "DARK RYE", "BAKERY", true, false, false});
    EXPECT_EQ(codes(StockFilter::Retail, "CI"), QStringList({"B100", "C200", "D300"}));
    addItem({"E400", "ECCLES CAKE", "BAKERY", true, false, false});
    list->close();
    EXPECT_EQ(codes(StockFilter::Retail, "CI"), QStringList({"B100", "C200", "D300", "E400"}));
}

TEST_P(StockListTest, DeleteIsRefusedForAnItemWithInvoicingHistory)
{
    addItem({"SOLD", "SOLD ITEM"});
    addItem({"NEW", "NEVER SOLD"});
    addInvoiceLine("SOLD");
    StockList& list = *this->list;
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

// A search whose result is larger than a page shows the first items and
// reads the others as the grid asks for them, each once and in the list's
// order; a short text over the whole list does the same.
TEST_P(StockListTest, ALargeResultShowsItsFirstPageAndTheRestOnDemand)
{
    constexpr int kItems = StockList::kPageRows * 2 + 50;
    VERIFY_SQL(db().exec(
        QStringLiteral("insert into Stock (StkCode, StkDesc, StkDept, StkRetail) "
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < :count) "
                       "select 'C' || i, 'ITEM ' || i, 'DEPT', case when i % 2 = 0 then 1 else 0 end from n"),
        {{"count", kItems}}));
    DatasetModel model(&list->items());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        StockFilter filter;
        QString text;
        int found;
    };
    const QList<Case> cases{
        {StockFilter::All, "item", kItems},
        {StockFilter::All, "", kItems},
        {StockFilter::Retail, "IT", kItems / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        list->setFilter(c.filter);
        VERIFY_SQL(list->searchAsTyped(c.text));
        EXPECT_EQ(model.rowCount(), StockList::kPageRows);
        while (model.canFetchMore({}))
            VERIFY_SQL(model.fetchMore({}));
        ASSERT_EQ(model.rowCount(), c.found);
        const int id = list->items().fieldIndex("ID");
        int last = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            const int next = model.data(model.index(r, id), Qt::EditRole).toInt();
            ASSERT_GT(next, last) << "row " << r;
            last = next;
        }
    }
    EXPECT_EQ(shown().size(), kItems / 2); // walking the list reads it to the end too
}

BRINVOLT_ENGINES(StockListTest);
} // namespace
