/*
 * Turns NavEntry trees into QMenu contents and keeps menu buttons from staying highlighted once
 * their menus close. fillMenu recurses into children and skips hidden entries. It names each
 * action and sub-menu after its text, so callers can find them by object name.
 */
#include "app/MenuBuilder.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QIcon>
#include <QTimer>

void fillMenu(QMenu* menu, const std::vector<NavEntry>& entries,
              const std::function<void(const NavAction&)>& chosen,
              const std::function<void(const NavEntry&, QAction*)>& onEntry)
{
    for (const NavEntry& e : entries) {
        if (e.hidden)
            continue;
        if (e.spacer) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        // An entry with children becomes a sub-menu and its own action is not connected; only leaf
        // entries call chosen.
        if (!e.children.empty()) {
            QMenu* subMenu = menu->addMenu(e.text);
            subMenu->setObjectName(QStringLiteral("menu:") + e.text);
            fillMenu(subMenu, e.children, chosen, onEntry);
            action = subMenu->menuAction();
        } else {
            action = menu->addAction(e.text);
            // The action is captured by value, so the connection does not depend on the entries
            // vector staying alive.
            const NavAction what = e.action;
            QObject::connect(action, &QAction::triggered, menu, [chosen, what] { chosen(what); });
        }
        action->setObjectName(e.text);
        if (!e.hint.isEmpty())
            action->setToolTip(e.hint);
        if (onEntry)
            onEntry(e, action);
    }
}

void leaveWhenMenuCloses(QMenu* menu, QWidget* button)
{
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        // Queued: the entry chosen runs after the menu hides.
        QTimer::singleShot(0, button, [button] {
            // Nothing is sent while the cursor is still over the button, since it really is
            // hovered then.
            if (button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                return;
            if (button->underMouse()) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(button, &leave);
            }
            // A Leave that came while the menu was open brought no HoverLeave,
            // so the style's hover look was not painted away either.
            if (button->testAttribute(Qt::WA_Hover)) {
                QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
                QCoreApplication::sendEvent(button, &hoverLeave);
            }
            button->update();
        });
    });
}

// An empty name gives a null QIcon rather than a theme lookup.
QIcon navigationIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name);
}
