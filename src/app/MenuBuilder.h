#pragma once

#include "app/Navigation.h"

#include <functional>
#include <QMenu>

// Fills a menu from navigation entries; every chosen entry reports its action.
// Entries with children become sub-menus. onEntry sees every action made, so
// the caller can keep the ones it enables and disables later.
void fillMenu(QMenu* menu, const std::vector<NavEntry>& entries,
              const std::function<void(const NavAction&)>& chosen,
              const std::function<void(const NavEntry&, QAction*)>& onEntry = {});

// A button whose menu had the mouse is not told (or not repainted) when the
// mouse leaves it while the menu is open, and would stay highlighted. Once
// the menu has closed (and the chosen entry has run), the button is told the
// mouse left when it is no longer over it.
void leaveWhenMenuCloses(QMenu* menu, QWidget* button);

// The icon of a navigation entry: from the desktop's icon theme, else none.
QIcon navigationIcon(const QString& name);
