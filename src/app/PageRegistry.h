#pragma once

#include "ui/Page.h"

#include <functional>
#include <QHash>
#include <QString>
#include <vector>

class Notifier;
class QWidget;

// A page of the main window: its caption and how to make it. A page without a
// factory is not built yet; asking for it gives the "Not available" notice.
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

// What the command handlers get: the page context, the main window (as the
// parent of the dialogs they open) and the main window's page and program
// control.
struct CommandContext {
    PageContext& page;
    QWidget* window;
    // Shows a page as a menu entry does; the page shown, or nullptr when it
    // is not built or refused to open.
    std::function<Page*(const QString& caption)> showPage = {};
    // Ends the program without the closing question (after the day end).
    std::function<void()> endProgram = {};
};
using CommandHandler = std::function<void(CommandContext&)>;
// The entries that act without showing a page, by command id (Navigation::Cmd).
// An id without a handler is not built yet and gives the "Not available" notice.
QHash<QString, CommandHandler> commandRegistry();
// "Backup Data", also offered by the reminder when the program closes.
void backupData(PageContext& ctx, QWidget* window);

// How the program starts itself again after a restore: a new process of the
// same program with the same arguments; true when it started. Tests put
// their own in its place.
std::function<bool()>& programRelauncher();
// Starts the program again and ends this run without the closing question.
void restartProgram(QWidget* window, Notifier& notifier);
