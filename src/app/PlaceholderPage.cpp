#include "app/PlaceholderPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& heading, QWidget* parent) : Page(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("pageHeading"));
    QFont f = title->font();
    // The heading is 1.8 times the label's default point size, for example 9 pt becomes 16.2 pt.
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* exit = new QPushButton(tr("Exit"), this);
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setMinimumSize(110, 44);
    connect(exit, &QPushButton::clicked, this, &Page::exitRequested);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
}
