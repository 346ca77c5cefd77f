#pragma once

#include "ui/kit/PageParts.h"

#include <QHBoxLayout>
#include <QPushButton>

// "Save" and "Exit" at the right of a purchasing form's button row.
struct FormButtons {
    explicit FormButtons(QWidget* parent)
        : save(kit::touchButton(QStringLiteral("Save"), parent)),
          exit(kit::touchButton(QStringLiteral("Exit"), parent)), row(new QHBoxLayout)
    {
        row->addStretch(1);
        row->addWidget(save);
        row->addWidget(exit);
    }
    QPushButton* save;
    QPushButton* exit;
    QHBoxLayout* row;
};
