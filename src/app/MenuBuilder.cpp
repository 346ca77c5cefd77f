#include "app/MenuBuilder.h"

#include <QIcon>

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
        if (!e.children.empty()) {
            QMenu* subMenu = menu->addMenu(e.text);
            subMenu->setObjectName(QStringLiteral("menu:") + e.text);
            fillMenu(subMenu, e.children, chosen, onEntry);
            action = subMenu->menuAction();
        } else {
            action = menu->addAction(e.text);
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

QIcon navigationIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name);
}
