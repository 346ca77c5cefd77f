#pragma once

#include <QString>

class QWidget;

// The general error display: an error that no page handles is shown in a
// plain message box with its text; the action is abandoned and the program
// goes on.
void showGeneralError(QWidget* parent, const QString& text);
