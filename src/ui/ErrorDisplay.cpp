/*
 * Shows errors in a critical message box titled with the application's display name, and turns a
 * caught exception into text so that runGuarded can report a failed action and return false
 * instead of passing the exception on.
 */
#include "ui/ErrorDisplay.h"

#include "data/DbError.h"

#include <QMessageBox>

void showGeneralError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool runGuarded(const std::function<void()>& action, const std::function<void(const QString&)>& show)
{
    try {
        action();
        return true;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        // With no display given, the box is parented to the active window, which may be none.
        if (show)
            show(text);
        else
            showGeneralError(QApplication::activeWindow(), text);
        return false;
    }
}
