#pragma once

#include <optional>
#include <QString>

// A save check's refusal without a window: the message and the column of
// the field it is about. A page turns it into its own refusal (the control
// to focus, the tab); an import names the spreadsheet's row with it.
struct FieldRefusal {
    QString message;
    QString field;
};
using FieldCheck = std::optional<FieldRefusal>;
