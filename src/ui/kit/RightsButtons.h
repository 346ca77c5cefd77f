#pragma once

#include <QList>

class QAbstractButton;
struct RunValues;

namespace kit {

// The buttons of a list page that follow the logged-in user's rights: "Add"
// with RAdd; "Edit" (and its companions) with REdit, "Delete" with RDel and
// "Print" with RPrnt, each of these only when the list is not empty.
// A missing button is left out.
struct RightsButtons {
    QAbstractButton* add = nullptr;
    QList<QAbstractButton*> edit;
    QAbstractButton* del = nullptr;
    QAbstractButton* print = nullptr;

    void apply(const RunValues& run, bool listEmpty) const;
};

} // namespace kit
