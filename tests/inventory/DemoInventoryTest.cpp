// The inventory pages' logic on a demo shop, checked against what the demo
// catalogue says was written and against counts made here from the raw rows.
#include "data/Values.h"
#include "demo/DemoCatalog.h"
#include "inventory/Departments.h"
#include "inventory/ItemQueries.h"
#include "inventory/Modifiers.h"
#include "inventory/StockEditor.h"
#include "inventory/StockGroups.h"
#include "inventory/StockList.h"
#include "support/DemoShopTest.h"
#include "ui/RunValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// One Stock row read once in SetUp; the three flags say which item kinds the row belongs to, and
// expectedCount uses them to mirror the list's filters.
struct StockRow {
    QString code, desc, dept;
    bool purch = false, retail = false, recipe = false;
};

// Each test runs on a shop the demo catalogue filled; m_stock, read with a plain select, is the
// reference the pages are checked against.
class DemoInventoryTest : public DemoShopTest {
protected:
    void SetUp() override
    {
        DemoShopTest::SetUp();
        // A skipped engine or a failed base setup leaves no usable database, so nothing further is
        // read.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every right is granted, so no page refuses an action for lack of one.
        run.rights.fill(true);
        VERIFY_SQL(readStock());
        // A shop below the catalogue's minimum would leave the narrowing and deletion checks too
        // few rows.
        ASSERT_GE(m_stock.size(), std::size_t(DemoOptions::kMinItems));
    }

    void readStock()
    {
        Database::Rows r = db().select(
            QStringLiteral("select StkCode, StkDesc, StkDept, StkPurch, StkRetail, StkRecipe from Stock"));
        while (r.next())
            m_stock.push_back({Values::toString(r.value(0)), Values::toString(r.value(1)),
                               Values::toString(r.value(2)), Values::toBool(r.value(3)),
                               Values::toBool(r.value(4)), Values::toBool(r.value(5))});
    }

    // What the list must hold: the text (three characters or more) in the
    // description, code or department, any case, within the item kind.
    int expectedCount(StockFilter f, const QString& text) const
    {
        int n = 0;
        for (const StockRow& s : m_stock) {
            const bool kind = f == StockFilter::All || (f == StockFilter::Purchase && s.purch) ||
                              (f == StockFilter::Retail && s.retail) ||
                              (f == StockFilter::Recipe && s.recipe);
            // Texts under three characters do not filter, so the empty text and "ab" both count
            // every row of the kind; with "RM0" a row counts if its code, description or
            // department contains rm0 in any case.
            const bool match = text.size() < 3 || s.desc.contains(text, Qt::CaseInsensitive) ||
                               s.code.contains(text, Qt::CaseInsensitive) ||
                               s.dept.contains(text, Qt::CaseInsensitive);
            n += kind && match ? 1 : 0;
        }
        return n;
    }

    // Collects the first column of a query, trimmed, as a set; a code sold on several invoice
    // lines appears once.
    std::set<QString> column(const QString& sql)
    {
        std::set<QString> out;
        Database::Rows r = db().select(sql);
        while (r.next())
            out.insert(Values::toString(r.value(0)).trimmed());
        return out;
    }

    // Walks the whole dataset and returns its trimmed values sorted, so comparisons ignore padding
    // and the page's row order.
    static QStringList values(Dataset& ds, const QString& field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field(field).asString().trimmed();
        out.sort();
        return out;
    }

    // Moves to the row whose field, without its padding, holds that text.
    static bool moveToTrimmed(Dataset& ds, const QString& field, const QString& text)
    {
        // Compares trimmed text row by row; on no match the dataset is left on its last row and
        // false is returned, and an empty dataset returns false at once.
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.moveTo(i);
            if (ds.field(field).asString().trimmed() == text)
                return true;
        }
        return false;
    }

    RunValues run;
    std::vector<StockRow> m_stock;
};

TEST_P(DemoInventoryTest, StockSearchListsWhatACountOfTheRowsFinds)
{
    // Texts taken from the demo rows: part of a description, a department, a code prefix.
    const StockRow& retail = *std::find_if(m_stock.begin(), m_stock.end(),
                                           [](const StockRow& s) { return s.retail && s.desc.size() > 6; });
    // Texts that do not filter, a four-letter slice of a real retail description lowercased to
    // test case-insensitivity, department and code fragments in mixed case, and one text no row
    // contains.
    const QStringList texts{QString(),
                            QStringLiteral("ab"),
                            retail.desc.mid(1, 4).toLower(),
                            QStringLiteral("drinks"),
                            QStringLiteral("KITCHEN"),
                            QStringLiteral("RM0"),
                            QStringLiteral("C0"),
                            QStringLiteral("SAUCE"),
                            QStringLiteral("zzqx")};
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    int nonEmpty = 0;
    // Every filter meets every text: 4 × 9 = 36 searches, each compared with the count made from
    // m_stock.
    for (StockFilter f :
         {StockFilter::All, StockFilter::Purchase, StockFilter::Retail, StockFilter::Recipe}) {
        list.setFilter(f);
        for (const QString& t : texts) {
            SCOPED_TRACE("filter " + std::to_string(int(f)) + " text '" + t.toStdString() + "'");
            VERIFY_SQL(list.search(t));
            const int want = expectedCount(f, t);
            EXPECT_EQ(list.items().recordCount(), want);
            // A case counts as narrowing only when it finds some rows but not all; more than 12 of
            // the 36 must, so texts that match everything or nothing cannot pass the test.
            nonEmpty += want > 0 && want < int(m_stock.size()) ? 1 : 0;
        }
    }
    EXPECT_GT(nonEmpty, 12) << "the texts must narrow the list";
    // Checks the reference itself: no filter and no text must count every row.
    EXPECT_EQ(expectedCount(StockFilter::All, QString()), int(m_stock.size()));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(DemoInventoryTest, DeleteIsRefusedOnlyForItemsOnAnInvoiceLine)
{
    // Codes on any invoice line have invoicing history; every other item may be deleted.
    const std::set<QString> sold = column(QStringLiteral("select InvDetPLU from InvDetails"));
    QStringList soldCodes, unsoldCodes;
    for (const StockRow& s : m_stock)
        (sold.count(s.code) ? soldCodes : unsoldCodes) << s.code;
    // Both groups need enough members for the two loops to test something.
    ASSERT_GT(soldCodes.size(), 10);
    ASSERT_GT(unsoldCodes.size(), 3);
    const int lines = count(QStringLiteral("select count(*) from InvDetails"));

    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    list.search(QString());
    // A yes to any question means a refusal below comes from the invoice check, not from the user
    // declining.
    notifier.defaultAnswer = true;
    for (const QString& code : soldCodes) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), code));
        notifier.clear();
        EXPECT_FALSE(list.deleteCurrent());
        // The refusal is one message, with no confirmation asked before it.
        EXPECT_EQ(notifier.texts(), QStringList({"Cannot Delete\r\rInventory Item has Invoicing history"}));
    }
    // None of the refused deletes removed a row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Stock")), int(m_stock.size()));

    for (const QString& code : unsoldCodes) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), code));
        notifier.clear();
        // One yes answers the confirmation; the text check proves it is the only question asked.
        notifier.answers = {true};
        EXPECT_TRUE(list.deleteCurrent());
        EXPECT_EQ(notifier.texts(), QStringList({"Are you sure you want to delete this record?"}));
    }
    const std::set<QString> left = column(QStringLiteral("select StkCode from Stock"));
    // After every unsold code is deleted, exactly the sold codes remain in the table and in the
    // list, and the invoice lines are untouched.
    EXPECT_EQ(left, std::set<QString>(soldCodes.begin(), soldCodes.end()));
    EXPECT_EQ(list.items().recordCount(), soldCodes.size());
    EXPECT_EQ(count(QStringLiteral("select count(*) from InvDetails")), lines);
}

TEST_P(DemoInventoryTest, ComboMastersShowTheirLinksAndNeverOfferThemAgain)
{
    // Expected links per master from StockSlave; a master with several links collects them in one
    // set.
    std::map<QString, std::set<QString>> linksOf;
    {
        Database::Rows r = db().select(QStringLiteral("select StkSlvMaster, StkSlvCode from StockSlave"));
        while (r.next())
            linksOf[Values::toString(r.value(0))].insert(Values::toString(r.value(1)));
    }
    ASSERT_FALSE(linksOf.empty()) << "the demo writes combos";
    std::map<QString, QString> descOf;
    for (const StockRow& s : m_stock)
        descOf[s.code] = s.desc;

    StockGroups page(*dm, notifier);
    ASSERT_TRUE(page.open(false));
    for (const auto& [master, links] : linksOf) {
        SCOPED_TRACE(master.toStdString());
        ASSERT_TRUE(page.masters().locate(QStringLiteral("StkCode"), master));
        EXPECT_EQ(page.masterCode(), master);
        // Each master's link list holds exactly its StockSlave codes, each shown with the
        // description of its Stock row.
        EXPECT_EQ(page.links().recordCount(), int(links.size()));
        Dataset& l = page.links();
        for (l.first(); !l.eof(); l.next()) {
            const QString code = l.field(QStringLiteral("StkSlvCode")).asString();
            EXPECT_TRUE(links.count(code)) << code.toStdString();
            EXPECT_EQ(l.field(QStringLiteral("StkDesc")).asString(), descOf[code]);
        }
        // Searched with no text, a prefix of a linked item's description, and the master's own
        // code: whatever the text, neither the master nor any of its links may be offered.
        for (const QString& text : {QString(), descOf[*links.begin()].left(4), master}) {
            VERIFY_SQL(page.searchAvailable(text));
            Dataset& a = page.available();
            for (a.first(); !a.eof(); a.next()) {
                const QString code = a.field(QStringLiteral("StkCode")).asString();
                EXPECT_NE(code, master);
                EXPECT_FALSE(links.count(code)) << code.toStdString() << " offered again";
            }
            if (text.isEmpty()) {
                // With no text every other item is available: 40 items and a master with 3 links
                // give 40 - 1 - 3 = 36.
                EXPECT_EQ(a.recordCount(), int(m_stock.size() - 1 - links.size()));
            }
        }
    }

    // A demo combo is in "Lookup" already: one more link adds no notice.
    const QString master = linksOf.begin()->first;
    // The first master in code order; its demo links already exist, which is what the no-notice
    // check relies on.
    ASSERT_TRUE(page.masters().locate(QStringLiteral("StkCode"), master));
    page.searchAvailable(QString());
    ASSERT_FALSE(page.available().isEmpty());
    // The first item of the unfiltered available list becomes the new link.
    const QString added = page.available().field(QStringLiteral("StkCode")).asString();
    notifier.clear();
    // The drop must succeed without a message, add exactly one link and take the item off the
    // available list.
    VERIFY_SQL(EXPECT_TRUE(page.dropCurrentAvailable()));
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
    EXPECT_EQ(page.links().recordCount(), int(linksOf.begin()->second.size() + 1));
    EXPECT_FALSE(page.available().locate(QStringLiteral("StkCode"), added));
    page.close();
}

TEST_P(DemoInventoryTest, DepartmentsAndInstructionGroupsListWhatTheDemoWrote)
{
    QStringList depts;
    for (const DemoCatalog::Department& d : DemoCatalog::departments())
        depts << QString::fromLatin1(d.name);
    // Sorted because values() returns sorted text, so page order does not matter.
    depts.sort();
    Departments deptPage(*dm, notifier, run);
    deptPage.open();
    EXPECT_EQ(values(deptPage.depts(), QStringLiteral("DeptName")), depts);
    deptPage.exit();
    // Opening and exiting a page must leave the row count equal to what the catalogue wrote; the
    // same holds for ModHead below.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Dept")), depts.size()) << "opening writes nothing";

    QStringList groups;
    for (const DemoCatalog::ModGroup& g : DemoCatalog::modGroups())
        groups << QString::fromLatin1(g.name);
    Modifiers modPage(*dm, notifier);
    modPage.open();
    QStringList sortedGroups = groups;
    sortedGroups.sort();
    EXPECT_EQ(values(modPage.groups(), QStringLiteral("ModName")), sortedGroups);
    for (const DemoCatalog::ModGroup& g : DemoCatalog::modGroups()) {
        SCOPED_TRACE(g.name);
        // Groups are found by trimmed name; each must list exactly its catalogue instructions.
        ASSERT_TRUE(moveToTrimmed(modPage.groups(), QStringLiteral("ModName"), QString::fromLatin1(g.name)));
        std::map<QString, double> want;
        for (const auto& [text, cents] : g.instructions)
            want[QString::fromLatin1(text)] = cents / 100.0;
        Dataset& d = modPage.instructions();
        EXPECT_EQ(d.recordCount(), int(want.size()));
        for (d.first(); !d.eof(); d.next()) {
            const QString text = d.field(QStringLiteral("ModDDesc")).asString().trimmed();
            ASSERT_TRUE(want.count(text)) << text.toStdString();
            EXPECT_DOUBLE_EQ(d.field(QStringLiteral("ModAmt")).asFloat(), want[text]);
        }
    }
    modPage.exit();
    EXPECT_EQ(count(QStringLiteral("select count(*) from ModHead")), groups.size());

    QStringList general;
    for (const auto& [text, cents] : DemoCatalog::generalInstructions())
        general << QString::fromLatin1(text);
    general.sort();
    GlobalInstructions globalPage(*dm, notifier);
    globalPage.open();
    // General instructions are compared by text only; their amounts are not checked.
    EXPECT_EQ(values(globalPage.instructions(), QStringLiteral("InDesc")), general);
    globalPage.exit();
    // None of the three pages raised a message.
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

TEST_P(DemoInventoryTest, ItemInstructionTabShowsTheDemoLinks)
{
    std::map<QString, std::set<QString>> groupsOf;
    {
        Database::Rows r = db().select(QStringLiteral("select PopStock, PopModifiers from Popups"));
        while (r.next())
            groupsOf[Values::toString(r.value(0))].insert(Values::toString(r.value(1)).trimmed());
    }
    ASSERT_FALSE(groupsOf.empty());
    const int allGroups = int(DemoCatalog::modGroups().size());
    ItemInstructions tab(*dm, notifier);
    for (const auto& [code, groups] : groupsOf) {
        SCOPED_TRACE(code.toStdString());
        tab.openFor(code);
        EXPECT_EQ(values(tab.links(), QStringLiteral("PopModifiers")),
                  QStringList(groups.begin(), groups.end()));
        // The available list is every catalogue group less those linked to the item, and no linked
        // group may appear in it.
        EXPECT_EQ(tab.available().recordCount(), allGroups - int(groups.size()));
        Dataset& a = tab.available();
        for (a.first(); !a.eof(); a.next())
            EXPECT_FALSE(groups.count(a.field(QStringLiteral("ModName")).asString().trimmed()));
    }
    tab.close();
}

TEST_P(DemoInventoryTest, EditorShowsTheRecipeOfEveryDemoRecipeItem)
{
    std::map<QString, std::pair<int, double>> recipes; // item -> lines, summed RMCost
    {
        Database::Rows r = db().select(QStringLiteral("select RMStock, RMCost from RMComps"));
        while (r.next()) {
            // operator[] starts each new item at zero lines and 0.0 cost, so one pass counts lines
            // and sums cost per item.
            auto& [lines, cost] = recipes[Values::toString(r.value(0))];
            ++lines;
            cost += Values::toDouble(r.value(1));
        }
    }
    // More than three recipe items, so the loop covers several editors.
    ASSERT_GT(recipes.size(), 3u);
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    StockEditor editor(*dm, items, notifier);
    list.search(QString());
    for (const auto& [code, recipe] : recipes) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), code));
        ASSERT_TRUE(editor.editItem(true));
        EXPECT_EQ(editor.recipeLines().recordCount(), recipe.first);
        // Sums in another order can differ in the last bits, hence a tolerance rather than exact
        // equality.
        EXPECT_NEAR(editor.recipeCostTotal(), recipe.second, 1e-9);
        Dataset& lines = editor.recipeLines();
        for (lines.first(); !lines.eof(); lines.next())
            EXPECT_EQ(lines.field(QStringLiteral("RMStock")).asString(), code);
        // Cancelling leaves each item unsaved before the next one is opened.
        editor.item().cancel();
    }
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.last().toStdString();
}

// Every demo item opens in the editor and saves unchanged; an item that costs
// less than its recipe asks first.
TEST_P(DemoInventoryTest, EveryDemoItemSavesUnchanged)
{
    std::map<QString, qint64> recipeCents;
    {
        Database::Rows r = db().select(QStringLiteral("select RMStock, RMCost from RMComps"));
        while (r.next())
            recipeCents[Values::toString(r.value(0))] += std::llround(Values::toDouble(r.value(1)) * 100);
    }
    const QString snapshotSql =
        QStringLiteral("select StkCode, StkDesc, StkDept, StkMode, StkCost, StkPrice1, StkLevel from Stock");
    // Sorted text form of the edited columns; StkCost, StkPrice1 and StkLevel are printed with
    // three decimals, so differences below half a thousandth do not count as changes.
    auto snapshot = [&] {
        QStringList rows;
        Database::Rows r = db().select(snapshotSql);
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << (i >= 4 ? QString::number(Values::toDouble(r.value(i)), 'f', 3)
                               : Values::toString(r.value(i)));
            rows << row.join(u'|');
        }
        rows.sort();
        return rows;
    };
    const QStringList before = snapshot();
    ItemQueries items(*dm);
    StockList list(*dm, items, notifier);
    StockEditor editor(*dm, items, notifier);
    int asked = 0;
    for (const StockRow& s : m_stock) {
        SCOPED_TRACE(s.code.toStdString());
        // Every item is located on a freshly loaded list after the previous save.
        list.search(QString());
        ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), s.code));
        // The stored cost in cents, read before the editor opens, is what decides whether the
        // question is expected.
        const qint64 cost = std::llround(list.items().field(QStringLiteral("StkCost")).asFloat() * 100);
        ASSERT_TRUE(editor.editItem(true));
        notifier.clear();
        notifier.answers = {true};
        EXPECT_TRUE(editor.save());
        QStringList want;
        // Only an item with a recipe that costs strictly less is asked about: against a 250-cent
        // recipe, 249 asks and 250 does not.
        if (recipeCents.count(s.code) && cost < recipeCents[s.code]) {
            want << QStringLiteral("Cost Price is lower than Raw Material Cost. Continue?");
            ++asked;
        }
        want << QStringLiteral("Information saved");
        EXPECT_EQ(notifier.texts(), want);
    }
    // Saving every item unchanged left the edited columns and the row count as they were.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Stock")), int(m_stock.size()));
    // The demo data never triggers the question; the next part creates the case.
    EXPECT_EQ(asked, 0) << "the demo prices its recipe items at or above their recipe cost";

    // One cent below its recipe: the editor asks, and No keeps the editor open on the cost.
    ASSERT_FALSE(recipeCents.empty());
    // The first recipe item is set one cent below its recipe: for 250 cents its cost becomes 2.49.
    const auto& [code, cents] = *recipeCents.begin();
    VERIFY_SQL(db().exec(QStringLiteral("update Stock set StkCost = :c where StkCode = :s"),
                         {{"c", (cents - 1) / 100.0}, {"s", code}}));
    list.search(QString());
    ASSERT_TRUE(list.items().locate(QStringLiteral("StkCode"), code));
    ASSERT_TRUE(editor.editItem(true));
    notifier.clear();
    notifier.answers = {false};
    // No cancels the save and points the user at the cost on the price tab; the following yes lets
    // the same edit save.
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(notifier.texts(), QStringList({"Cost Price is lower than Raw Material Cost. Continue?"}));
    EXPECT_EQ(editor.focusField(), "StkCost");
    EXPECT_EQ(editor.tab(), int(StockEditor::PriceTab));
    notifier.answers = {true};
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(notifier.last(), QStringLiteral("Information saved"));
}

BRINVOLT_ENGINES(DemoInventoryTest);
} // namespace
