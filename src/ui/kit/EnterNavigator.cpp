/*
 * Makes Enter act as Tab on a form: install() creates one navigator parented to the form and,
 * through add(), makes it the event filter of each line edit, combo box, spin box and check box
 * below the form when install() runs. eventFilter() swallows Return and Enter and sends the field
 * a Tab, or a Backtab when Shift is held, so the form's own focus chain picks the next field.
 */
#include "ui/kit/EnterNavigator.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace kit {

EnterNavigator* EnterNavigator::install(QWidget* form)
{
    auto* nav = new EnterNavigator(form);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Check boxes are picked by class name among the buttons, so push buttons and radio
        // buttons keep Enter for themselves.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) ||
            (qobject_cast<QAbstractButton*>(w) && w->inherits("QCheckBox")))
            nav->add(w);
    }
    return nav;
}

void EnterNavigator::add(QWidget* field)
{
    field->installEventFilter(this);
}

bool EnterNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // A combo box's line edit forwards to the combo box; move from the field itself.
    auto* w = qobject_cast<QWidget*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(w ? w->parentWidget() : nullptr);
        combo && combo->lineEdit() == w)
        w = combo;
    const bool back = key->modifiers() & Qt::ShiftModifier;
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
    return true;
}

} // namespace kit
