#pragma once

#include <QString>

class QLayout;
class QPushButton;
class QTableView;
class QWidget;

// Pieces every page is built from, so that all pages look alike.
namespace PageParts {

// The page's heading and the line under it.
QLayout* heading(const QString& title, const QString& subTitle, QWidget* parent);
// A touch-sized button; objectName is the caption without blanks.
QPushButton* button(const QString& caption, QWidget* parent, const QString& hint = {});
// A read-only grid with whole-row selection.
QTableView* grid(QWidget* parent);

} // namespace PageParts
