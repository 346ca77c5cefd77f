/*
 * Adds a right-aligned row of buttons: the leading stretch pushes them right, and the returned
 * list follows the captions' order so callers connect by index.
 */
#include "tillsetup/ButtonRow.h"

#include "ui/kit/PageParts.h"

#include <QHBoxLayout>
#include <QPushButton>

QList<QPushButton*> addButtonRow(QBoxLayout* layout, QWidget* parent, const QStringList& captions)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QList<QPushButton*> buttons;
    for (const QString& caption : captions) {
        buttons << kit::touchButton(caption, parent);
        row->addWidget(buttons.last());
    }
    layout->addLayout(row);
    return buttons;
}
