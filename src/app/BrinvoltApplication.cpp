#include "app/BrinvoltApplication.h"

#include "data/DbError.h"

#include <exception>
#include <QMessageBox>

BrinvoltApplication::BrinvoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool BrinvoltApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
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
