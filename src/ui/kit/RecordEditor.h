#pragma once

#include "ui/kit/Refusal.h"

#include <functional>
#include <QString>
#include <QVariant>

class Dataset;
class Notifier;

namespace kit {

// The browse / add / edit cycle of a maintenance page over one dataset:
// "Add" and "Edit" start a change, "Save" writes it unless a check refuses
// it, "Cancel" asks before dropping it, and leaving the page drops it
// without asking.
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
    // Why the last save was refused (kept until the next save); the page
    // focuses its field.
    const Check& refusal() const { return m_refusal; }

    // Called after every change of mode (the page enables its controls).
    std::function<void()> onModeChanged;

protected:
    void setMode(Mode mode);
    // The start of a save: false while nothing is changed, or when the
    // check refuses (the refusal is shown and kept; the row stays in its change).
    bool saveAllowed(const std::function<Check()>& check);
    // The end of a save: posts the row and browses again.
    bool postChange();
    // Another row of the dataset's table than the one being edited already
    // holds this value in the column (a name or PIN that must stay unique).
    bool takenByAnother(const QString& column, const QVariant& value) const;

    Dataset& m_ds;
    Notifier& m_notifier;

private:
    Mode m_mode = Mode::Browse;
    Check m_refusal;
};

} // namespace kit
