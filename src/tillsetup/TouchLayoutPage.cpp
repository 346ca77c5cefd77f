/*
 * Builds the shared screen of the quick-touch pages and keeps it in step with the TouchLayout a
 * subclass supplies. Each widget from buttonGrid is stored under its button number. A click
 * selects that button in the layout and a drop goes to dropOn, and both end in refresh, which
 * redraws every button and resets the colour editors from the layout.
 */
#include "tillsetup/TouchLayoutPage.h"

#include "tillsetup/TfrmRenameButton.h"
#include "tillsetup/TouchButtonWidget.h"
#include "tillsetup/TouchLayout.h"
#include "ui/kit/PageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QGridLayout* TouchLayoutPage::buttonGrid(const QString& prefix, int first, int rows)
{
    constexpr int columns = 4;
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < rows * columns; ++i) {
        // For example, first 13 and rows 2 make buttons 13 to 20; i 5 gives n 18 at row 1, column
        // 1.
        const int n = first + i;
        auto* b = new TouchButtonWidget(this);
        b->setObjectName(prefix + QString::number(n));
        grid->addWidget(b, i / columns, i % columns);
        connect(b, &QPushButton::clicked, this, [this, n] {
            layoutLogic().select(n);
            refresh();
        });
        connect(b, &TouchButtonWidget::recordDropped, this, [this, n] {
            dropOn(n);
            refresh();
        });
        // The list grows to the highest number made so far, so a later grid can carry on past the
        // earlier ones.
        if (m_buttons.size() < n)
            m_buttons.resize(n);
        m_buttons[n - 1] = b;
    }
    return grid;
}

void TouchLayoutPage::buildFrame(const QString& title, const QString& subTitle, QLayout* list, QLayout* board,
                                 QLayout* actions)
{
    auto* body = new QHBoxLayout;
    body->addLayout(list);
    body->addLayout(board, 1);
    // The colour editors share the foot row with the actions, so that nine rows of buttons fit the screen.
    auto* foot = new QHBoxLayout;
    foot->addLayout(colourEditors());
    foot->addLayout(actions, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(title, subTitle, this));
    layout->addLayout(body, 1);
    layout->addLayout(foot);
}

QLayout* TouchLayoutPage::colourEditors()
{
    m_face = new ColourEditor(QStringLiteral("Button Color"), this);
    m_face->setObjectName(QStringLiteral("BtnColor"));
    m_text = new ColourEditor(QStringLiteral("Font Color"), this);
    m_text->setObjectName(QStringLiteral("FontColor"));
    // valueChanged comes only from the user's choice, so the setValue calls in refresh do not
    // write back into the layout.
    connect(m_face, &ColourEditor::valueChanged, this, [this](int v) { layoutLogic().setFaceColour(v); });
    connect(m_text, &ColourEditor::valueChanged, this, [this](int v) { layoutLogic().setTextColour(v); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Button Color"), this));
    row->addWidget(m_face);
    row->addWidget(new QLabel(QStringLiteral("Font Color"), this));
    row->addWidget(m_text);
    return row;
}

void TouchLayoutPage::refresh()
{
    TouchLayout& logic = layoutLogic();
    for (int n = 1; n <= m_buttons.size(); ++n)
        m_buttons.at(n - 1)->display(logic.button(n), logic.selected() == n);
    m_face->setValue(logic.faceColour());
    m_text->setValue(logic.textColour());
}

std::optional<QString> TouchLayoutPage::ask(const QString& current)
{
    return askName ? askName(current) : askButtonName(current, this);
}

void TouchLayoutPage::renameSelected()
{
    TouchLayout& logic = layoutLogic();
    if (logic.selected() == 0)
        return;
    // The name goes to the layout, which cuts it to the caption length. Cancel changes nothing and
    // skips the redraw.
    if (const auto name = ask(logic.button(logic.selected()).caption)) {
        logic.renameSelected(*name);
        refresh();
    }
}
