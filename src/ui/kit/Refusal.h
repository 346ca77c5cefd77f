#pragma once

#include <optional>
#include <QString>

class Notifier;
class QTabWidget;
class QWidget;

namespace kit {

// What a failed save check says and where it sends the user: the message,
// the control to focus (its object name, empty for none) and the tab that
// holds it (-1 leaves the tab as it is). A page's logic class returns it;
// its widget shows the tab and focuses the control.
struct Refusal {
    enum class Shown { Closes, Stays }; // an error that closes by itself, or one that stays
    QString message;
    QString field;
    int tab = -1;
    Shown shown = Shown::Closes;
};

// The outcome of a check: empty when it passed.
using Check = std::optional<Refusal>;

// Shows the refusal's message as its kind of error.
void showRefusal(Notifier& notifier, const Refusal& refusal);
// Shows the refusal's tab (when tabs are given) and focuses the child of
// `form` named by its field. False when no such control exists.
bool focusRefusal(const Refusal& refusal, QWidget* form, QTabWidget* tabs = nullptr);

} // namespace kit
