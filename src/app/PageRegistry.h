#pragma once

#include "ui/Page.h"

#include <functional>
#include <QHash>
#include <QString>
#include <vector>

class QWidget;

// A page of the main window: its caption and how to make it. A page without a
// factory is not built yet; the main window shows its heading and an "Exit".
using PageFactory = std::function<Page*(PageContext&, QWidget*)>;
struct PageRegistration {
    QString caption;
    PageFactory factory;
};

template <class P> Page* makePage(PageContext& ctx, QWidget* parent)
{
    return new P(ctx, parent);
}

// Every page of the page area, in the order of the pages table.
const std::vector<PageRegistration>& pageRegistry();

// What the command handlers get: the page context and the main window (as
// the parent of the dialogs they open).
struct CommandContext {
    PageContext& page;
    QWidget* window;
};
using CommandHandler = std::function<void(CommandContext&)>;
// The entries that act without showing a page, by command id (Navigation::Cmd).
// Ids without a handler belong to later parts and do nothing yet.
QHash<QString, CommandHandler> commandRegistry();
