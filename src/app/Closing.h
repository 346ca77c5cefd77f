#pragma once

#include <functional>

class Notifier;
class TDM;

// The end of the program when the main window closes.
struct ClosingHooks {
    // The backup reminder; true when the user wants the backup now. Unset: not shown.
    std::function<bool()> backupReminder;
    std::function<void()> backup;
};

namespace Closing {
// Asks "Are you sure you want to quit?"; on Yes rolls back an open
// transaction, offers the backup when the System row asks for the reminder
// and disconnects. False when the window stays open.
bool confirmAndClose(TDM& dm, Notifier& notifier, const ClosingHooks& hooks);
// "Close" of the top bar commits an open transaction first.
void commitOpenTransaction(TDM& dm);
} // namespace Closing
