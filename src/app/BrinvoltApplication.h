#pragma once

#include <functional>
#include <QApplication>

// The application object. An error that no part of the program handles ends
// the action that raised it: its text is shown in a plain message box and
// the program goes on.
class BrinvoltApplication : public QApplication {
    Q_OBJECT
public:
    using ErrorDisplay = std::function<void(const QString&)>;

    BrinvoltApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Where unhandled errors are shown; a standard message box unless set.
    void setErrorDisplay(ErrorDisplay display) { m_display = std::move(display); }
    static void showInMessageBox(const QString& text);
    // Runs one delivery; an error escaping it is shown and false returned.
    static bool deliverGuarded(const std::function<bool()>& deliver, const ErrorDisplay& display);

private:
    void show(const QString& text);
    ErrorDisplay m_display;
};
