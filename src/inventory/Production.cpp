/*
 * Runs production for items that have a recipe. open() lists only the Stock rows named as RMStock
 * in RMComps, starts the page transaction and zeroes StkCount in the dataset, so that this column
 * holds the quantity to produce. save() collects the nonzero quantities and, after two
 * confirmations, hands them to produce() through the transaction's afterWrite hook. produce()
 * raises each product's level, lowers each raw material's level by quantity times recipe quantity
 * and logs RMUProd rows. close() discards the transaction, so leaving the page by any path except
 * a completed save drops the typed quantities.
 */
#include "inventory/Production.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

#include <vector>

namespace {
const QString kCount = QStringLiteral("StkCount");
}

Production::Production(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

bool Production::open()
{
    m_items.setDatabase(&m_dm.DBConnect());
    m_items.setSql(QStringLiteral("Select * from Stock S where exists (Select R.RMId from RMComps R where "
                                  "R.RMStock = S.StkCode) order by S.StkCode"));
    m_items.open();
    // With no recipe item the page is refused: the list is closed and false keeps the page from
    // opening.
    if (m_items.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("No Inventory Items on file"));
        m_items.close();
        return false;
    }
    // The transaction begins before the zeroing edits, so those edits are held with the user's
    // quantities and are not written on their own.
    m_tx.begin();
    // Every item starts at 0 in the page; Stock itself is reset only when Save runs.
    for (m_items.first(); !m_items.eof(); m_items.next())
        if (m_items.field(kCount).asFloat() != 0) {
            m_items.edit();
            m_items.setValue(kCount, 0);
            m_items.post();
        }
    // The cursor returns to the first item after the loop, so the grid starts at the top.
    m_items.first();
    return true;
}

QList<Production::Run> Production::runs()
{
    QList<Run> out;
    // Field indexes are looked up once and then used for every row.
    const int code = m_items.fieldIndex(QStringLiteral("StkCode"));
    const int desc = m_items.fieldIndex(QStringLiteral("StkDesc"));
    const int count = m_items.fieldIndex(kCount);
    // Any nonzero quantity counts, a negative one included, and that reverses the movement: the
    // product's level falls and its raw materials rise.
    for (int row = 0; row < m_items.recordCount(); ++row)
        if (const double p = Values::toDouble(m_items.valueAt(row, count)); p != 0)
            out.append({Values::toString(m_items.valueAt(row, code)),
                        Values::toString(m_items.valueAt(row, desc)), p});
    return out;
}

void Production::produce(Database& db, const QList<Run>& runs, const QDate& date)
{
    for (const Run& run : runs) {
        db.exec(QStringLiteral("Update Stock set StkLevel = StkLevel + :p where StkCode = :k"),
                {{QStringLiteral("p"), run.quantity}, {QStringLiteral("k"), run.code}});
        struct Line {
            QVariant raw, rawDesc;
            double qty, unitCost;
        };
        // All the recipe rows are read into a vector before any update or insert runs, so reading
        // and writing do not interleave on the one connection.
        std::vector<Line> lines;
        {
            Database::Rows r = db.select(QStringLiteral("Select RMRawItem, RMRawDesc, RMQty, RMUnitCost from "
                                                        "RMComps where RMStock = :k order by RMId"),
                                         {{QStringLiteral("k"), run.code}});
            while (r.next())
                lines.push_back(
                    {r.value(0), r.value(1), Values::toDouble(r.value(2)), Values::toDouble(r.value(3))});
        }
        for (const Line& line : lines) {
            // The amount used is run quantity times recipe quantity: producing 4 with a recipe
            // line of 0.25 uses 1.0 of that raw material, and cost records 1.0 times its unit
            // cost.
            const double used = run.quantity * line.qty;
            db.exec(QStringLiteral("Update Stock set StkLevel = StkLevel - :u where StkCode = :raw"),
                    {{QStringLiteral("u"), used}, {QStringLiteral("raw"), line.raw}});
            db.exec(QStringLiteral(
                        "Insert into RMUProd (RMUStkCode, RMUProduct, RMUProdDesc, RMUDesc, RMUQty, "
                        "RMUCost, RMUProdQty, RMUDate) values (:k, :raw, :desc, :rawDesc, :u, :cost, :p, "
                        ":date)"),
                    {{QStringLiteral("k"), run.code},
                     {QStringLiteral("raw"), line.raw},
                     {QStringLiteral("desc"), run.description},
                     {QStringLiteral("rawDesc"), line.rawDesc},
                     {QStringLiteral("u"), used},
                     {QStringLiteral("cost"), used * line.unitCost},
                     {QStringLiteral("p"), run.quantity},
                     {QStringLiteral("date"), date}});
        }
    }
}

bool Production::save(const QDate& date)
{
    // A row still in edit is posted first, so runs() sees the last typed quantity; if the post
    // fails the page stays.
    if (m_items.isEditing() && !m_items.post())
        return false;
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to apply these changes?")))
        return false;
    const QList<Run> todo = runs();
    // When there is nothing to produce, or the warning is declined, the page is still left, with
    // the quantities discarded.
    if (todo.isEmpty() ||
        !m_notifier.ask(QStringLiteral("*** WARNING ***\rInventory levels and Raw Material usage "
                                       "levels will be updated. Continue?"))) {
        close();
        return true;
    }
    // The runs and the date are captured by value, and produce() is static, so the hook uses no
    // page state.
    m_tx.afterWrite = [todo, date](Database& db) {
        produce(db, todo, date);
        // The working column is cleared once the run is produced, so that no
        // quantity is left behind that would look like a count in progress.
        db.exec(QStringLiteral("Update Stock set StkCount = 0"));
    };
    // If the save fails, false keeps the page open.
    if (!m_tx.save())
        return false;
    close();
    return true;
}

bool Production::exit()
{
    if (!m_notifier.ask(QStringLiteral("Do you want to abandon your changes?")))
        return false;
    close();
    return true;
}

void Production::close()
{
    // The transaction is discarded before the dataset closes, so the held StkCount edits are never
    // written.
    m_tx.discard();
    m_items.close();
}
