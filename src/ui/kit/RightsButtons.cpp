/*
 * Enables a list page's buttons from the user's rights; Add ignores listEmpty, while edit, delete
 * and print also need a non-empty list.
 */
#include "ui/kit/RightsButtons.h"

#include "ui/RunValues.h"

#include <QAbstractButton>

namespace kit {

void RightsButtons::apply(const RunValues& run, bool listEmpty) const
{
    if (add)
        add->setEnabled(run.canAdd());
    for (QAbstractButton* b : edit)
        b->setEnabled(!listEmpty && run.canEdit());
    if (del)
        del->setEnabled(!listEmpty && run.canDelete());
    if (print)
        print->setEnabled(!listEmpty && run.canPrint());
}

} // namespace kit
