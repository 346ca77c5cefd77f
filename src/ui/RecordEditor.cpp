/*
 * Keeps the page's mode in step with the dataset. add and edit refuse while a change is pending or
 * the dataset is closed, and edit also refuses when the dataset is empty. Otherwise they put the
 * dataset into append or edit and then report the new mode. cancel asks first and discard does
 * not.
 */
#include "ui/RecordEditor.h"

#include "data/Dataset.h"
#include "data/Notifier.h"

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
    if (!m_notifier.ask(QStringLiteral("Are you sure you want to cancel updates?")))
        return false;
    discard();
    return true;
}

void RecordEditor::discard()
{
    // Each step checks first, so calling discard in Browse does nothing and fires no
    // onModeChanged.
    if (m_ds.isEditing())
        m_ds.cancel();
    if (isChanging())
        setMode(Mode::Browse);
}
