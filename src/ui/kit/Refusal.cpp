/*
 * Turns a save check's Refusal into what the user sees: its message as an error, and separately
 * its tab and control brought forward.
 */
#include "ui/kit/Refusal.h"

#include "data/Notifier.h"

#include <QTabWidget>
#include <QWidget>

namespace kit {

void showRefusal(Notifier& notifier, const Refusal& refusal)
{
    if (refusal.shown == Refusal::Shown::Stays)
        notifier.errorStays(refusal.message);
    else
        notifier.errorCloses(refusal.message);
}

bool focusRefusal(const Refusal& refusal, QWidget* form, QTabWidget* tabs)
{
    // An out-of-range tab is ignored; the tab still switches when the field is then not found.
    if (tabs && refusal.tab >= 0 && refusal.tab < tabs->count())
        tabs->setCurrentIndex(refusal.tab);
    if (refusal.field.isEmpty() || !form)
        return false;
    auto* target = form->findChild<QWidget*>(refusal.field);
    if (!target)
        return false;
    target->setFocus();
    return true;
}

} // namespace kit
