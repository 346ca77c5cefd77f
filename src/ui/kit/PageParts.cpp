/*
 * Builds the standard pieces of a page frame; layouts come back without a parent for the caller to
 * place, widgets are parented to `parent`.
 */
#include "ui/kit/PageParts.h"

#include "ui/kit/DataGrid.h"
#include "ui/Style.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

QLayout* pageHeading(const QString& title, const QString& subTitle, QWidget* parent)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    auto* t = new QLabel(title, parent);
    t->setObjectName(QStringLiteral("pageHeading"));
    auto* s = new QLabel(subTitle, parent);
    s->setObjectName(QStringLiteral("pageSubHeading"));
    box->addWidget(t);
    box->addWidget(s);
    return box;
}

QPushButton* touchButton(const QString& caption, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    // Caption "Save All" gives object name "SaveAll", so the button can be found with findChild.
    QString name = caption;
    name.remove(u' ');
    b->setObjectName(name);
    b->setMinimumHeight(Style::kTouchTarget);
    // With autoDefault off, focusing the button in a dialog does not make it the one Enter
    // presses.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLayout* buttonRow(const QList<QWidget*>& buttons)
{
    auto* row = new QHBoxLayout;
    // The leading stretch takes the free space, pushing the buttons to the right edge.
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

DataGrid* listGrid(const QString& name, QWidget* parent)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setVisible(false);
    // Rows are 8 pixels lower than a touch button.
    g->verticalHeader()->setDefaultSectionSize(Style::kTouchTarget - 8);
    return g;
}

} // namespace kit
