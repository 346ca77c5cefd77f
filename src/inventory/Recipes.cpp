/*
 * Keeps the recipe page's three datasets: the items that can have a recipe, every recipe line read
 * once and filtered to the current item, and the raw materials not yet in that item's recipe. open
 * loads items and lines, begins the page transaction and shows the first item. Moving to another
 * item runs itemChanged through afterScroll, which re-filters the lines and reruns the material
 * search. Adding or deleting a line also reruns that search through ResetRMChoice. Line edits stay
 * in m_lines until save writes them through m_tx, and close discards whatever is left.
 */
#include "inventory/Recipes.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

#include <cmath>

namespace {
// Parameter name bound to the current item code in the materials statement.
const QString kItem = QStringLiteral("item");
}

Recipes::Recipes(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier)
{
    // Each posted line gets its RMCost recomputed, so a quantity typed in the grid updates the
    // cost before the row is kept; returning true lets the post go on.
    m_lines.beforePost = [](Dataset& ds) {
        computeLineCost(ds);
        return true;
    };
    // Skipped while the items are empty or before open() has opened m_lines, since there would be
    // no item code or no lines to filter.
    m_items.afterScroll = [this](Dataset& ds) {
        if (!ds.isEmpty() && m_lines.isOpen())
            itemChanged();
    };
}

void Recipes::computeLineCost(Dataset& line)
{
    const double cost =
        line.field(QStringLiteral("RMQty")).asFloat() * line.field(QStringLiteral("RMUnitCost")).asFloat();
    // Rounded to cents, e.g. RMQty 2.5 and RMUnitCost 0.333 give 0.8325, then round(83.25) / 100 =
    // 0.83.
    line.setValue(QStringLiteral("RMCost"), std::round(cost * 100) / 100);
}

QString Recipes::itemCode() const
{
    // An empty code means no current item; addMaterial refuses on it.
    return m_items.isOpen() && !m_items.isEmpty() ? m_items.value(QStringLiteral("StkCode")).toString()
                                                  : QString();
}

bool Recipes::open()
{
    Database& db = m_dm.DBConnect();
    // All three datasets use the one connection from TDM.
    for (Dataset* ds : {&m_items, &m_lines, &m_materials})
        ds->setDatabase(&db);
    // Reset so the first material list after opening is unfiltered.
    m_searchText.clear();
    // A null StkRecipe counts as 0, so only items marked 1 are left out; those marked 1 are the
    // raw materials buildMaterials lists.
    m_items.setSql(QStringLiteral("Select * from Stock where coalesce(StkRecipe, 0) <> 1 order by StkDesc"));
    m_items.open();
    // With no items the page is refused and the item dataset is closed again.
    if (m_items.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        m_items.close();
        return false;
    }
    // Every recipe line is read once and shown per item, so that changes to
    // several recipes can be held until Save.
    m_lines.setSql(QStringLiteral("Select * from RMComps order by RMStock, RMId"));
    m_lines.open();
    // Begun once the lines are read, before any of them is edited.
    m_tx.begin();
    m_items.first();
    // Shows the first item's lines and its available materials now that every dataset is open.
    itemChanged();
    return true;
}

void Recipes::showCurrentLines()
{
    const QString code = itemCode();
    // The code is captured by value, so the filter keeps to this item until the next call; lines
    // of other items, saved or not, stay in m_lines, only hidden.
    m_lines.setFilter([code](const RecordView& row) {
        return Values::toString(row.value(QStringLiteral("RMStock"))) == code;
    });
}

void Recipes::itemChanged()
{
    // A line still being edited is posted first, so its cost is computed while it is still shown
    // with the item it was typed for.
    if (m_lines.isEditing())
        m_lines.post();
    showCurrentLines();
    ResetRMChoice();
}

bool Recipes::inRecipe(const QString& code) const
{
    // Reads the lines as the page holds them, so a material added but not yet saved already counts
    // as in the recipe.
    for (int row = 0; row < m_lines.recordCount(); ++row)
        if (Values::toString(m_lines.valueAt(row, m_lines.fieldIndex(QStringLiteral("RMRawItem")))) == code)
            return true;
    return false;
}

Statement Recipes::buildMaterials(const QString& text) const
{
    // The recipe as the page holds it decides what is already in it (see
    // searchMaterials); the statement leaves out the item itself and every
    // item that is no raw material.
    Statement st{QStringLiteral("Select * from Stock S where (S.StkCode <> :item)"), {{kItem, itemCode()}}};
    // Only a text that kit::searchApplies accepts adds the LIKE over description or code;
    // otherwise every raw material except the item itself is listed.
    if (kit::searchApplies(text)) {
        st.sql +=
            QStringLiteral(" AND ") + kit::likeAny(m_dm.DBConnect().dialect(),
                                                   {QStringLiteral("StkDesc"), QStringLiteral("StkCode")},
                                                   QStringLiteral("search"), QStringLiteral("or"));
        st.params.insert(QStringLiteral("search"), kit::likePattern(text));
    }
    st.sql += QStringLiteral(" AND (StkRecipe = 1) order by StkDesc");
    return st;
}

void Recipes::searchMaterials(const QString& text)
{
    // Kept so ResetRMChoice can rerun the same search after the lines or the current item change.
    m_searchText = text;
    m_lastMaterials = buildMaterials(text);
    m_materials.setSql(m_lastMaterials.sql);
    m_materials.open(m_lastMaterials.params);
    // Materials already in the recipe, saved or not, are not offered.
    m_materials.setFilter([this](const RecordView& row) {
        return !inRecipe(Values::toString(row.value(QStringLiteral("StkCode"))));
    });
}

bool Recipes::dropCurrentMaterial()
{
    if (!m_materials.isOpen() || m_materials.isEmpty())
        return false;
    return addMaterial(m_materials.field(QStringLiteral("StkCode")).asString());
}

bool Recipes::addMaterial(const QString& code)
{
    const QString item = itemCode();
    if (item.isEmpty())
        return false;
    if (inRecipe(code)) {
        m_notifier.errorCloses(QStringLiteral("This item is already on the group"));
        return false;
    }
    QString description;
    double cost = 0;
    {
        // Description and cost come from Stock for that code; a code with no Stock row adds
        // nothing.
        Database::Rows r = m_dm.DBConnect().select(
            QStringLiteral("select StkDesc, StkCost from Stock where StkCode = :code"),
            {{QStringLiteral("code"), code}});
        if (!r.next())
            return false;
        description = Values::toString(r.value(0));
        cost = Values::toDouble(r.value(1));
    }
    // A new line starts at quantity 1, so its cost equals the unit cost.
    m_lines.append();
    m_lines.setValue(QStringLiteral("RMStock"), item);
    m_lines.setValue(QStringLiteral("RMRawItem"), code);
    m_lines.setValue(QStringLiteral("RMRawDesc"), description);
    m_lines.setValue(QStringLiteral("RMQty"), 1);
    m_lines.setValue(QStringLiteral("RMUnitCost"), cost);
    m_lines.setValue(QStringLiteral("RMCost"), cost);
    m_lines.post();
    // Re-filtered so the new line is shown, then made current, then the material list is rerun so
    // the added code drops out of it.
    showCurrentLines();
    m_lines.locate(QStringLiteral("RMRawItem"), code); // the new line, ready for its quantity
    ResetRMChoice();
    return true;
}

bool Recipes::deleteLine(int row)
{
    if (!m_lines.isOpen() || row < 0 || row >= m_lines.recordCount())
        return false;
    // The row is made current before asking, so remove() deletes the row the question was about.
    m_lines.moveTo(row);
    if (!m_notifier.ask(QStringLiteral("Delete selected Raw Material item?")))
        return false;
    m_lines.remove();
    ResetRMChoice();
    return true;
}

bool Recipes::save()
{
    // Declining still leaves the page: the edits are dropped through close(), and true tells the
    // caller to leave.
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to apply these changes?"))) {
        close();
        return true;
    }
    // Every item with a recipe, not only those edited, gets its recipe cost as cost price.
    const bool rollUp =
        m_notifier.ask(QStringLiteral("Do you want to update cost prices of inventory items?"));
    // Set again on each save so it carries this save's answer; each item with lines gets the sum
    // of their RMCost, e.g. lines of 0.83 and 1.20 give a cost price of 2.03.
    m_tx.afterWrite = [rollUp](Database& db) {
        if (rollUp)
            db.exec(QStringLiteral("update Stock set StkCost = (select sum(R.RMCost) from RMComps R where "
                                   "R.RMStock = Stock.StkCode) "
                                   "where exists (select 1 from RMComps R where R.RMStock = Stock.StkCode)"));
    };
    // A failed save keeps the page and its edits open.
    if (!m_tx.save())
        return false;
    close();
    return true;
}

bool Recipes::exit()
{
    if (!m_notifier.ask(QStringLiteral("Do you want to abandon your changes?")))
        return false;
    close();
    return true;
}

void Recipes::close()
{
    // Discarded before the datasets close, so unsaved line edits are dropped.
    m_tx.discard();
    m_items.close();
    m_lines.close();
    m_materials.close();
}
