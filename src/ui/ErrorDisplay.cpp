#include "ui/ErrorDisplay.h"

#include <QApplication>
#include <QMessageBox>

void showGeneralError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}
