#pragma once

#include <QList>
#include <QStringList>

class QBoxLayout;
class QPushButton;
class QWidget;

// Adds a right-aligned row of touch buttons with these captions to the
// layout; the buttons in the captions' order.
QList<QPushButton*> addButtonRow(QBoxLayout* layout, QWidget* parent, const QStringList& captions);
