#pragma once

#include <exception>
#include <functional>
#include <QApplication>
#include <QString>

class QWidget;

// The general error display: an error that no page handles is shown in a
// plain message box with its text; the action is abandoned and the program
// goes on.
void showGeneralError(QWidget* parent, const QString& text);

// The text shown for an error thrown by an action (a database error shows the
// server's message).
QString errorText(std::exception_ptr error);

// Runs an action; an error it throws goes to `show` (the general error
// display when none is given). False when the action failed.
bool runGuarded(const std::function<void()>& action, const std::function<void(const QString&)>& show = {});
