#pragma once

#include <functional>

class Dataset;
class Notifier;

// The browse / add / edit cycle of a maintenance page over one dataset:
// "Add" and "Edit" start a change, "Cancel" asks before dropping it, and
// leaving the page drops it without asking.
class RecordEditor {
public:
    enum class Mode { Browse, Adding, Editing };

    RecordEditor(Dataset& ds, Notifier& notifier);
    virtual ~RecordEditor() = default;

    Mode mode() const { return m_mode; }
    bool isChanging() const { return m_mode != Mode::Browse; }
    // Only while nothing is being changed.
    bool add();
    bool edit();
    // "Are you sure you want to cancel updates?"; true when the change was dropped.
    bool cancel();
    // Drops a pending change without asking.
    void discard();

    // Called after every change of mode (the page enables its controls).
    std::function<void()> onModeChanged;

protected:
    void setMode(Mode mode);
    Dataset& m_ds;
    Notifier& m_notifier;

private:
    Mode m_mode = Mode::Browse;
};
