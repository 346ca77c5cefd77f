/*
 * Builds the item-button editor: a column with the category box, a search field and a draggable
 * stock list, a grid of 36 buttons, and a column of actions. User choices go to QuickTouchItems,
 * and after each change the page calls refresh so the buttons show the logic's state. tryEnter
 * opens the logic and fills the category box. leave stops the search timer and closes the logic.
 */
#include "tillsetup/QuickTouchPage.h"

#include "tillsetup/ButtonRow.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SearchTimer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

QuickTouchPage::QuickTouchPage(PageContext& ctx, QWidget* parent)
    : TouchLayoutPage(parent), m_logic(ctx.dm, ctx.notifier, ctx.run), m_category(new QComboBox(this)),
      m_search(new QLineEdit(this)), m_items(kit::listGrid(QStringLiteral("grdItems"), this)),
      m_timer(new kit::SearchTimer(500, this))
{
    setObjectName(kCaption);
    auto* board = new QVBoxLayout;
    // All 36 buttons sit on one grid numbered from 1, with 36 / 4 = 9 passed as the third
    // argument.
    board->addLayout(buttonGrid(QStringLiteral("btnQS"), 1, QuickTouchItems::kButtons / 4), 1);
    buildFrame(QStringLiteral("Quick Touch Buttons"),
               QStringLiteral("Drag an item onto a button of the category"), itemColumn(), board,
               actionButtons());
}

QLayout* QuickTouchPage::itemColumn()
{
    m_category->setObjectName(QStringLiteral("cmbDept"));
    // activated fires only on a user's choice, so filling or setting the box in code neither saves
    // nor loads a category.
    connect(m_category, &QComboBox::activated, this, &QuickTouchPage::chooseCategory);
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_timer->watch(m_search);
    // The search runs on the text as it is when the timer fires, not as it was when a key was
    // typed.
    connect(m_timer, &kit::SearchTimer::fired, this, [this] { m_logic.search(m_search->text()); });
    m_items->setDataset(&m_logic.items(), {{QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_items->setDragSource(true);

    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Department"), this));
    column->addWidget(m_category);
    column->addWidget(new QLabel(QStringLiteral("Search"), this));
    column->addWidget(m_search);
    column->addWidget(m_items, 1);
    auto* holder = new QWidget(this);
    holder->setLayout(column);
    holder->setMaximumWidth(280);
    auto* outer = new QVBoxLayout;
    outer->addWidget(holder, 1);
    return outer;
}

QLayout* QuickTouchPage::actionButtons()
{
    auto* layout = new QVBoxLayout;
    const auto buttons =
        addButtonRow(layout, this,
                     {QStringLiteral("Update"), QStringLiteral("Clear"), QStringLiteral("Rename"),
                      QStringLiteral("Reset"), QStringLiteral("Save"), QStringLiteral("Exit")});
    buttons[0]->setToolTip(QStringLiteral("Assign PLU to selected button"));
    buttons[1]->setToolTip(QStringLiteral("Reset selected button"));
    buttons[2]->setToolTip(QStringLiteral("Rename selected button"));
    buttons[3]->setToolTip(QStringLiteral("Reset to previous"));
    const std::pair<QPushButton*, std::function<void()>> actions[] = {
        {buttons[0], [this] { m_logic.assignToSelected(); }}, // cxButton3Click
        {buttons[1], [this] { m_logic.clearSelected(); }},    // btnClearItemClick
        {buttons[3], [this] { m_logic.reset(); }},            // btnResetQTClick
        {buttons[4], [this] { m_logic.save(); }},             // btnSaveQTClick
    };
    // Each action is followed by refresh so the grid redraws the buttons the logic changed.
    for (const auto& [button, action] : actions)
        connect(button, &QPushButton::clicked, this, [this, action] {
            action();
            refresh();
        });
    connect(buttons[2], &QPushButton::clicked, this, &QuickTouchPage::renameSelected);
    m_save = buttons[4];
    // Unlike the department page, Save here does not also exit.
    connect(buttons[5], &QPushButton::clicked, this, &Page::exitRequested);
    return layout;
}

bool QuickTouchPage::tryEnter()
{
    if (!m_logic.open())
        return false;
    {
        // Blocked so that clearing and refilling the box sends no index signals. Captions are
        // added in categories() order, so a box index is also a category index.
        const QSignalBlocker block(m_category);
        m_category->clear();
        for (const QuickTouchItems::Category& c : m_logic.categories())
            m_category->addItem(c.caption);
        m_category->setCurrentIndex(m_logic.currentCategory());
    }
    m_search->clear();
    // Stopped so that a search typed on an earlier visit does not fire into the freshly opened
    // list.
    m_timer->stop();
    m_save->setEnabled(m_logic.canSave());
    refresh();
    return true;
}

void QuickTouchPage::leave()
{
    // The timer stops before close so that no search reopens the item list afterwards.
    m_timer->stop();
    m_logic.close();
}

void QuickTouchPage::chooseCategory(int i)
{
    // A save that fails keeps the category it could not save shown.
    const auto shown = qScopeGuard([this] {
        const QSignalBlocker block(m_category);
        m_category->setCurrentIndex(m_logic.currentCategory());
        refresh();
    });
    m_logic.chooseCategory(i);
}
