#pragma once

#include <QList>
#include <QString>

class QLayout;
class QPushButton;
class QWidget;

namespace kit {

class DataGrid;

// The pieces a page's frame is built from, so that all pages look alike.

// The page's heading and the line under it.
QLayout* pageHeading(const QString& title, const QString& subTitle, QWidget* parent);
// A touch-sized button; its object name is the caption without blanks.
QPushButton* touchButton(const QString& caption, QWidget* parent, const QString& hint = {});
// The buttons at the foot of a page, kept to the right ("Save", "Exit").
QLayout* buttonRow(const QList<QWidget*>& buttons);
// A read-only list named `name`: zebra rows without row numbers, each row
// high enough to touch.
DataGrid* listGrid(const QString& name, QWidget* parent);

} // namespace kit
