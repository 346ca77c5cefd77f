/*
 * Every event delivery goes through deliverGuarded, which runs it inside runGuarded with show as
 * the error display. show uses the display given to setErrorDisplay when one is set, and otherwise
 * falls back to a general error box over the active window.
 */
#include "app/BrinvoltApplication.h"

#include "ui/ErrorDisplay.h"

BrinvoltApplication::BrinvoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BrinvoltApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); },
                          [this](const QString& text) { show(text); });
}

bool BrinvoltApplication::deliverGuarded(const std::function<bool()>& deliver, const ErrorDisplay& display)
{
    bool delivered = false;
    // delivered stays false unless deliver returns normally.
    runGuarded([&] { delivered = deliver(); }, display);
    return delivered;
}

void BrinvoltApplication::show(const QString& text)
{
    if (m_display)
        m_display(text);
    else
        showInMessageBox(text);
}

void BrinvoltApplication::showInMessageBox(const QString& text)
{
    showGeneralError(QApplication::activeWindow(), text);
}
