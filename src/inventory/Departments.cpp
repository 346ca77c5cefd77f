/*
 * Keeps the Dept table in one Dataset and applies the grid's actions to it, checking the run's add
 * and edit rights. Undo and delete ask the Notifier first. open() fills and positions the list and
 * exit() closes it; add, deleteRow and enterInCell do nothing while it is closed.
 */
#include "inventory/Departments.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "inventory/OpenQuery.h"
#include "ui/RunValues.h"

namespace {
const QString kName = QStringLiteral("DeptName");
}

Departments::Departments(TDM& dm, Notifier& notifier, const RunValues& run)
    : m_dm(dm), m_notifier(notifier), m_run(run)
{
    // Names are kept in upper case, whatever was typed.
    m_depts.beforePost = [](Dataset& ds) {
        const QString name = ds.field(kName).asString();
        // Writes only when the case differs. Returning true lets the post go on.
        if (name != name.toUpper())
            ds.setValue(kName, name.toUpper());
        return true;
    };
}

void Departments::open()
{
    Dataset& d = depts();
    openQuery(m_dm, d, QStringLiteral("select * from Dept"));
    // Without the add right the list opens browsing, with no row in edit.
    if (!m_run.canAdd())
        return;
    if (d.isEmpty())
        d.append();
    else
        d.edit();
}

bool Departments::rowEditable(int row) const
{
    const Dataset& d = m_depts;
    // Only the record being inserted counts as new; every other row, in any state, needs the edit
    // right.
    const bool newRow = d.state() == Dataset::State::Insert && row == d.recNo();
    return newRow ? m_run.canAdd() : m_run.canEdit();
}

bool Departments::postPending()
{
    Dataset& d = depts();
    // True when nothing was in edit or the post went through. On a refused post the callers do not
    // append, so the failed row stays current.
    return !d.isEditing() || d.post();
}

void Departments::add()
{
    Dataset& d = depts();
    // A new row already being typed is not followed by a second blank one.
    if (!d.isOpen() || d.state() == Dataset::State::Insert || !m_run.canAdd())
        return;
    if (postPending())
        d.append();
}

bool Departments::undo()
{
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to undo changes?")))
        return false;
    depts().cancel();
    return true;
}

bool Departments::deleteRow(int row)
{
    Dataset& d = depts();
    if (!d.isOpen() || row < 0 || row >= d.recordCount())
        return false;
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to delete this record?")))
        return false;
    // Another row is deleted: the current edit is posted first, since moving away would leave it.
    // A refused post deletes nothing.
    if (d.recNo() != row) {
        // Leave the row being typed as it is only when it is the one deleted.
        if (d.isEditing() && !d.post())
            return false;
        d.moveTo(row);
    }
    d.remove();
    if (d.isEmpty())
        d.append();
    return true;
}

void Departments::enterInCell()
{
    Dataset& d = depts();
    if (!d.isOpen() || !postPending() || !m_run.canAdd())
        return;
    d.append();
}

void Departments::enterOnGrid()
{
    Dataset& d = depts();
    if (d.isEditing())
        d.post();
}

void Departments::exit()
{
    Dataset& d = depts();
    if (d.isEditing()) {
        // A name of only spaces, or a row never changed (such as the blank row open() appends), is
        // cancelled rather than written.
        if (d.field(kName).asString().trimmed().isEmpty() || !d.isModified())
            d.cancel();
        else
            d.post();
    }
    d.close();
}
