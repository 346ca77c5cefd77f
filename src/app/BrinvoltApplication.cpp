#include "app/BrinvoltApplication.h"

#include "data/DbError.h"

#include <exception>
#include <QMessageBox>

BrinvoltApplication::BrinvoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BrinvoltApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); },
                          [this](const QString& text) { show(text); });
}

bool BrinvoltApplication::deliverGuarded(const std::function<bool()>& deliver, const ErrorDisplay& display)
{
    try {
        return deliver();
    } catch (const DbError& e) {
        display(e.message());
    } catch (const std::exception& e) {
        display(QString::fromUtf8(e.what()));
    }
    return false;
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
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}
