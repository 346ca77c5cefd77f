/*
 * Builds the side navigation bar as a column of groups, each a header button over a scrolling body
 * of entry buttons, with only one body shown at a time. The constructor records each group's
 * header, body and clickable entries in m_groups. Header clicks go through setOpenGroup. Entries
 * either emit actionChosen directly or open a pop-up menu whose choices emit the same signal.
 * entry and popup look buttons and menus up again by group and text.
 */
#include "app/SideBar.h"

#include "app/MenuBuilder.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

SideBar::SideBar(const std::vector<NavGroup>& groups, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SideBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const NavGroup& group : groups) {
        Group g;
        g.header = new QPushButton(group.title, this);
        g.header->setObjectName(QStringLiteral("sideGroup"));
        g.header->setCursor(Qt::PointingHandCursor);
        // The index is taken before push_back, so it equals this group's position in m_groups when
        // the lambda later runs.
        const int index = int(m_groups.size());
        connect(g.header, &QPushButton::clicked, this, [this, index] { setOpenGroup(index); });
        layout->addWidget(g.header);
        // The open group scrolls when its entries do not fit the window's height.
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(makeBody(group, g));
        g.body = scroll;
        // Every body gets stretch 1, but only the open one is visible, so it alone takes the
        // height left over by the headers.
        layout->addWidget(scroll, 1);
        m_groups.push_back(g);
    }
    // With no groups setOpenGroup returns early and openGroup() stays -1.
    setOpenGroup(0);
}

QWidget* SideBar::makeBody(const NavGroup& group, Group& g)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("sideGroupBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    for (const NavEntry& e : group.entries) {
        // Hidden entries get no button at all.
        if (e.hidden)
            continue;
        QToolButton* button = makeEntry(e, body);
        layout->addWidget(button);
        // Spacers are laid out but not listed, so entry() and popup() never return them.
        if (!e.spacer)
            g.entries << button;
    }
    // The trailing stretch keeps the entries packed at the top when the body is taller than they
    // are.
    layout->addStretch(1);
    return body;
}

QToolButton* SideBar::makeEntry(const NavEntry& e, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (e.spacer) {
        // A blank, disabled entry that separates the ones around it.
        button->setObjectName(QStringLiteral("sideSpacer"));
        button->setEnabled(false);
        button->setFixedHeight(10);
        return button;
    }
    button->setObjectName(QStringLiteral("sideEntry"));
    button->setText(e.text);
    button->setIcon(navigationIcon(e.icon));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(e.hint);
    button->setCursor(Qt::PointingHandCursor);
    if (!e.children.empty()) {
        // The menu is a child of its button; popup() finds it again through that parent link.
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("popup:") + e.text);
        fillMenu(menu, e.children, [this](const NavAction& a) { Q_EMIT actionChosen(a); });
        leaveWhenMenuCloses(menu, button);
        // The pop-up opens beside the side bar, level with the entry.
        connect(button, &QToolButton::clicked, this,
                [this, button, menu] { menu->popup(button->mapToGlobal(QPoint(width() - button->x(), 0))); });
    } else {
        // The action is copied into the lambda, so the handler does not depend on the NavEntry
        // staying alive.
        const NavAction action = e.action;
        connect(button, &QToolButton::clicked, this, [this, action] { Q_EMIT actionChosen(action); });
    }
    return button;
}

void SideBar::setOpenGroup(int index)
{
    if (index < 0 || index >= int(m_groups.size()))
        return;
    m_open = index;
    for (int i = 0; i < int(m_groups.size()); ++i) {
        m_groups[i].body->setVisible(i == index);
        // unpolish then polish re-applies stylesheet rules that select on the "open" property.
        // Changing a property alone does not restyle the button.
        m_groups[i].header->setProperty("open", i == index);
        m_groups[i].header->style()->unpolish(m_groups[i].header);
        m_groups[i].header->style()->polish(m_groups[i].header);
    }
}

QToolButton* SideBar::entry(int group, const QString& text) const
{
    if (group < 0 || group >= int(m_groups.size()))
        return nullptr;
    // Text must match exactly, and the first match wins.
    for (QToolButton* b : m_groups[group].entries)
        if (b->text() == text)
            return b;
    return nullptr;
}

QMenu* SideBar::popup(int group, const QString& text) const
{
    QToolButton* b = entry(group, text);
    return b ? b->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
