#pragma once

#include "app/Navigation.h"

#include <QList>
#include <QWidget>

class QToolButton;
class QPushButton;
class QMenu;

// The side navigation bar: six groups, one of them open. A group's header
// opens it; its entries either act at once or open a pop-up menu beside the bar.
class SideBar : public QWidget {
    Q_OBJECT
public:
    explicit SideBar(const std::vector<NavGroup>& groups, QWidget* parent = nullptr);

    void setOpenGroup(int index);
    int openGroup() const { return m_open; }
    int groupCount() const { return int(m_groups.size()); }
    // The entry button with that text in the group; nullptr when there is none.
    QToolButton* entry(int group, const QString& text) const;
    // The pop-up menu of an entry, nullptr for an entry that acts at once.
    QMenu* popup(int group, const QString& text) const;

Q_SIGNALS:
    void actionChosen(const NavAction& action);

private:
    struct Group {
        QPushButton* header = nullptr;
        QWidget* body = nullptr;
        QList<QToolButton*> entries;
    };
    QWidget* makeBody(const NavGroup& group, Group& g);
    QToolButton* makeEntry(const NavEntry& e, QWidget* parent);

    std::vector<Group> m_groups;
    int m_open = -1;
};
