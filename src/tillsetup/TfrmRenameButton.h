#pragma once

#include <optional>
#include <QString>

class QWidget;

// TfrmRenameButton ("Rename Button"): one "New Name" of at most 25
// characters; the text when Ok was pressed, nothing on Cancel.
std::optional<QString> askButtonName(const QString& current, QWidget* parent);
