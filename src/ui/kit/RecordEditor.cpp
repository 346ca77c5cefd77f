/*
 * Runs the browse/add/edit cycle of one dataset: add() and edit() start an insert or edit only
 * from Browse, saveAllowed() and postChange() frame a page's save, and cancel() or discard()
 * return to Browse. Every mode change goes through setMode(), which calls onModeChanged.
 */
#include "ui/kit/RecordEditor.h"

#include "data/Dataset.h"
#include "data/Notifier.h"

namespace kit {

RecordEditor::RecordEditor(Dataset& ds, Notifier& notifier) : m_ds(ds), m_notifier(notifier) {}

void RecordEditor::setMode(Mode mode)
{
    m_mode = mode;
    if (onModeChanged)
        onModeChanged();
}

bool RecordEditor::add()
{
    if (isChanging() || !m_ds.isOpen())
        return false;
    m_ds.append();
    setMode(Mode::Adding);
    return true;
}

bool RecordEditor::edit()
{
    if (isChanging() || !m_ds.isOpen() || m_ds.isEmpty())
        return false;
    m_ds.edit();
    setMode(Mode::Editing);
    return true;
}

bool RecordEditor::cancel()
{
    if (!isChanging())
        return false;
    // Answering no keeps both the row's change and the mode.
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to cancel updates?")))
        return false;
    discard();
    return true;
}

void RecordEditor::discard()
{
    if (m_ds.isEditing())
        m_ds.cancel();
    // The mode changes, and onModeChanged fires, only when a change was in progress.
    if (isChanging())
        setMode(Mode::Browse);
}

bool RecordEditor::saveAllowed(const std::function<Check()>& check)
{
    // Cleared first, so an earlier refusal is gone even when this call returns false for having
    // nothing to save.
    m_refusal.reset();
    if (!isChanging())
        return false;
    m_refusal = check();
    if (m_refusal)
        showRefusal(m_notifier, *m_refusal);
    return !m_refusal;
}

bool RecordEditor::postChange()
{
    // A refused post keeps Adding or Editing, so the user can correct the row.
    if (!m_ds.post())
        return false;
    setMode(Mode::Browse);
    return true;
}

bool RecordEditor::takenByAnother(const QString& column, const QVariant& value) const
{
    // Table and column names come from the code; only the values are bound.
    QString sql = QStringLiteral("select 1 from %1 where %2 = :value").arg(m_ds.updateTable(), column);
    Params params{{QStringLiteral("value"), value}};
    // The edited row's own key is excluded, so saving an unchanged name does not find the row
    // itself.
    if (m_mode == Mode::Editing) {
        sql += QStringLiteral(" and %1 <> :key").arg(m_ds.keyField());
        params.insert(QStringLiteral("key"), m_ds.value(m_ds.keyField()));
    }
    return !m_ds.database()->scalar(sql, params).isNull();
}

} // namespace kit
