/*
 * Shows the shared not-available notice as an information message that closes by itself.
 */
#include "ui/kit/NotAvailable.h"

#include "data/Notifier.h"

namespace kit {

void notAvailable(Notifier& notifier)
{
    notifier.infoCloses(kNotAvailable);
}

} // namespace kit
