/*
 * Builds and runs the main window: a top bar with "Close" and the drop-down menus, a side bar, a
 * stack of pages and a row of status panels. Side-bar entries, drop-down entries and home-page
 * figures all go to runAction, which either shows a registered page or calls a command handler
 * looked up by id. While a page is shown, the side bar and drop-downs are disabled, and returnHome
 * turns them back on. The start-up drives the window through the StartupView methods after
 * firstShown. Closing asks through Closing unless endProgram has marked the window as ending.
 */
#include "app/TfrmMain.h"
#include "ui/RunValues.h"

#include "app/HomePage.h"
#include "app/MenuBuilder.h"
#include "app/SideBar.h"
#include "data/TDM.h"
#include "ui/kit/NotAvailable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// m_commands starts from commandRegistry(); setCommand adds handlers or replaces existing ones
// later.
TfrmMain::TfrmMain(PageContext& context, QWidget* parent)
    : QMainWindow(parent), m_ctx(context), m_commands(commandRegistry())
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("Brinvolt - Point of Sale System"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeTopBar());
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The side bar's entries go to runAction, the same path the drop-down entries take.
    m_sideBar = new SideBar(Navigation::sideBar(), central);
    m_sideBar->setFixedWidth(236);
    connect(m_sideBar, &SideBar::actionChosen, this, &TfrmMain::runAction);
    row->addWidget(m_sideBar);
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    row->addWidget(m_pages, 1);
    layout->addLayout(row, 1);
    setCentralWidget(central);
    // makePages must come after m_pages and m_sideBar exist, because the home page's handler reads
    // m_sideBar.
    makePages();
    makeStatusBar();
    applyFrameStyle();
    // Nothing can be used until the start-up has logged a user in.
    m_topBar->setEnabled(false);
    // This switches off only the side bar and the drop-downs. The top bar as a whole, including
    // Close, was disabled above, and enableTopBar turns it back on.
    EnDisButtons(false);
}

TfrmMain::~TfrmMain() = default;

QWidget* TfrmMain::makeTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("menuGroup"));
    m_topBar->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(m_topBar);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    m_close = new QToolButton(m_topBar);
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setText(tr("Close"));
    m_close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The open transaction is committed before close(). closeEvent then still asks the closing
    // question unless m_ending is set.
    connect(m_close, &QToolButton::clicked, this, [this] {
        Closing::commitOpenTransaction(m_ctx.dm);
        close();
    });
    layout->addWidget(m_close);
    const auto& menus = Navigation::topMenus();
    // The index i ties drop-down i to side-bar group i. Menu 0 is the only one searched for the
    // Debtors entry.
    for (int i = 0; i < int(menus.size()); ++i) {
        auto* button = new QToolButton(m_topBar);
        button->setObjectName(QStringLiteral("dropDown"));
        button->setText(menus[i].title);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("menu:") + menus[i].title);
        // The second callback receives each built QAction. It keeps the Debtors action so
        // setDebtorsEnabled can switch it later, and leaves m_debtorsEntry null if menu 0 has no
        // such entry.
        fillMenu(
            menu, menus[i].entries, [this](const NavAction& a) { runAction(a); },
            [this, i](const NavEntry& e, QAction* action) {
                if (i == 0 && e.text == Navigation::kDebtors)
                    m_debtorsEntry = action;
            });
        // Opening a drop-down opens the side-bar group of the same place.
        connect(menu, &QMenu::aboutToShow, this, [this, i] { m_sideBar->setOpenGroup(i); });
        button->setMenu(menu);
        leaveWhenMenuCloses(menu, button);
        layout->addWidget(button);
        // Only the drop-downs go into m_dropDowns. EnDisButtons therefore never disables Close.
        m_dropDowns << button;
    }
    layout->addStretch(1);
    return m_topBar;
}

void TfrmMain::makePages()
{
    // The home page is added to the stack but not to m_pageByCaption, so page() never returns it.
    m_home = new HomePage(m_ctx, m_pages);
    m_pages->addWidget(m_home);
    // A figure opens as its menu entry does, while the navigation may be used.
    connect(m_home, &HomePage::actionRequested, this, [this](const NavAction& action) {
        if (m_sideBar->isEnabled())
            runAction(action);
    });
    // A page without a factory is not built yet: asking for it gives the notice.
    for (const PageRegistration& reg : pageRegistry()) {
        if (!reg.factory)
            continue;
        // Each page is parented to the stack. If a caption repeats, the later page replaces the
        // earlier one in m_pageByCaption, and page() finds only the later one.
        Page* p = reg.factory(m_ctx, m_pages);
        p->setObjectName(reg.caption);
        // A page's Exit brings the user home, and its requests for another page go through
        // openRequested.
        connect(p, &Page::exitRequested, this, &TfrmMain::returnHome);
        connect(p, &Page::pageRequested, this, &TfrmMain::openRequested);
        m_pages->addWidget(p);
        m_pageByCaption.insert(reg.caption, p);
    }
    m_pages->setCurrentWidget(m_home);
}

void TfrmMain::makeStatusBar()
{
    for (int i = 0; i < kStatusPanels; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Panels 0 and 1 hold the date and computer text from setStatusPanels and get 220 pixels;
        // the others get 80. With kStatusPanels = 4, only panel 3 has stretch 1 and takes the
        // spare width.
        panel->setMinimumWidth(i < 2 ? 220 : 80);
        statusBar()->addWidget(panel, i == kStatusPanels - 1 ? 1 : 0);
        m_status << panel;
    }
}

void TfrmMain::applyFrameStyle()
{
    // The frame's own look; the pages follow the program's style.
    setStyleSheet(QStringLiteral(R"(
QWidget#menuGroup { background: #2f5f82; }
QWidget#menuGroup QToolButton { color: white; background: transparent; border: none; border-radius: 4px;
    padding: 8px 14px; font-size: 15px; }
QWidget#menuGroup QToolButton:hover { background: #3f7aa6; }
QWidget#menuGroup QToolButton:pressed, QWidget#menuGroup QToolButton:open { background: #234a66; }
QWidget#menuGroup QToolButton:disabled { color: #9fb6c8; }
QWidget#menuGroup QToolButton::menu-indicator { image: none; width: 0; }
SideBar { background: #eef2f6; border-right: 1px solid #c9d3dd; }
SideBar QPushButton#sideGroup { text-align: left; padding: 0 14px; min-height: 42px; max-height: 42px;
    font-size: 15px; font-weight: bold; color: #2f5f82; background: #dde6ee; border: none; border-radius: 0;
    border-bottom: 1px solid #c9d3dd; }
SideBar QPushButton#sideGroup:hover { background: #cfdce8; }
SideBar QPushButton#sideGroup[open="true"] { background: #2f5f82; color: white; }
SideBar QPushButton#sideGroup:disabled { color: #8da2b4; }
SideBar QWidget#sideGroupBody, SideBar QScrollArea { background: #eef2f6; border: none; }
SideBar QToolButton#sideEntry { text-align: left; padding: 6px 10px; font-size: 14px; color: #1f2d3a;
    background: white; border: 1px solid #d5dde5; border-radius: 6px; min-height: 32px; max-height: 44px; }
SideBar QToolButton#sideEntry:hover { background: #e3eef8; border-color: #7fa7c8; }
SideBar QToolButton#sideEntry:pressed { background: #cfe0f0; }
SideBar QToolButton#sideEntry:disabled { color: #9aa6b2; background: #f3f5f7; }
SideBar QToolButton#sideSpacer { background: transparent; border: none; min-height: 6px; max-height: 6px; padding: 0; }
QStackedWidget#PageControl1 { background: white; }
QWidget#HomePage { background: white; }
QStatusBar QLabel { padding: 2px 10px; color: #34495e; }
QMenu { background: white; border: 1px solid #b8c6d3; padding: 4px; }
QMenu::item { padding: 9px 30px 9px 16px; font-size: 14px; color: #1f2d3a; border-radius: 4px; }
QMenu::item:selected { background: #2f5f82; color: white; }
QMenu::item:disabled { color: #a0aab4; }
QMenu::separator { height: 1px; background: #dde3e9; margin: 4px 8px; }
QMenu::right-arrow { width: 10px; height: 10px; }
)"));
}

void TfrmMain::EnDisButtons(bool enabled)
{
    m_sideBar->setEnabled(enabled);
    for (QToolButton* b : std::as_const(m_dropDowns))
        b->setEnabled(enabled);
}

void TfrmMain::enableTopBar()
{
    m_topBar->setEnabled(true);
}

void TfrmMain::setDebtorsEnabled(bool enabled)
{
    // The side-bar entry below is switched even when the menu has no Debtors action.
    if (m_debtorsEntry) {
        // The sub-menu itself is switched: a menu's action follows its menu,
        // which would otherwise be enabled again with the drop-down.
        if (QMenu* menu = m_debtorsEntry->menu())
            menu->setEnabled(enabled);
        m_debtorsEntry->setEnabled(enabled);
    }
    // entry() may give null; group 0 is the side-bar group tied to the first drop-down.
    if (QToolButton* side = m_sideBar->entry(0, Navigation::kDebtors))
        side->setEnabled(enabled);
}

void TfrmMain::showHomePage()
{
    // Only the side bar is enabled here; the drop-downs stay as they were.
    m_sideBar->setEnabled(true);
    m_pages->setCurrentWidget(m_home);
    m_home->refresh();
}

void TfrmMain::openFirstGroup()
{
    m_sideBar->setOpenGroup(0);
}

void TfrmMain::setStatusPanels(const QString& today, const QString& computer)
{
    // m_status was filled with kStatusPanels labels by makeStatusBar, so indexes 0 and 1 exist.
    m_status[0]->setText(today);
    m_status[1]->setText(computer);
}

void TfrmMain::showLogo(const QImage& logo)
{
    m_home->setLogo(logo);
}

QWidget* TfrmMain::currentPage() const
{
    return m_pages->currentWidget();
}

void TfrmMain::showPage(const QString& caption)
{
    Page* p = page(caption);
    if (!p) {
        kit::notAvailable(m_ctx.notifier);
        return;
    }
    // Navigation is disabled before tryEnter runs. A refusal goes through returnHome, which
    // enables it again.
    EnDisButtons(false);
    m_pages->setCurrentWidget(p);
    try {
        if (!p->tryEnter())
            returnHome();
    } catch (...) {
        // A page that cannot open leaves the user at home with the navigation usable.
        returnHome();
        // The exception still reaches the caller after the window is back at home.
        throw;
    }
}

void TfrmMain::openRequested(const PageRequest& request)
{
    Page* target = page(request.page);
    if (!target) {
        kit::notAvailable(m_ctx.notifier);
        return;
    }
    // If openFor refuses, the requesting page stays current and the navigation stays disabled as
    // it was.
    if (!target->openFor(request))
        return;
    EnDisButtons(false);
    m_pages->setCurrentWidget(target);
}

void TfrmMain::returnHome()
{
    // leave() is called only when the current widget is a Page, before the stack switches to home.
    if (auto* p = qobject_cast<Page*>(m_pages->currentWidget()))
        p->leave();
    m_pages->setCurrentWidget(m_home);
    m_home->refresh();
    EnDisButtons(true);
    // The "Parameters" page may have switched the debtors module.
    setDebtorsEnabled(m_ctx.run.useDebtors);
}

void TfrmMain::runAction(const NavAction& action)
{
    // Kind::None, and a command id with no handler or an empty one, both break out to the "Not
    // available" notice.
    switch (action.kind) {
    case NavAction::Kind::None:
        break;
    case NavAction::Kind::Page:
        showPage(action.target);
        return;
    case NavAction::Kind::Command:
        if (auto it = m_commands.constFind(action.target); it != m_commands.constEnd() && *it) {
            // The command gets a way to show a page and a way to end the program. The page
            // callback returns the page only if it actually became current. For example, if
            // tryEnter refuses, showPage falls back to home, and the callback returns nullptr.
            CommandContext ctx{m_ctx, this,
                               [this](const QString& caption) -> Page* {
                                   showPage(caption);
                                   Page* shown = page(caption);
                                   return shown && currentPage() == shown ? shown : nullptr;
                               },
                               [this] { endProgram(); }};
            (*it)(ctx);
            // A dialog or report may have changed what the home page shows (the trading date).
            if (currentPage() == m_home)
                m_home->refresh();
            return;
        }
        break;
    }
    // An entry or command whose work is not built yet.
    kit::notAvailable(m_ctx.notifier);
}

void TfrmMain::setCommand(const QString& id, CommandHandler handler)
{
    // An id already present gets the new handler.
    m_commands.insert(id, std::move(handler));
}

void TfrmMain::endProgram()
{
    // m_ending makes closeEvent accept without asking the closing question.
    m_ending = true;
    close();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // m_shown keeps a later show, after a hide, from emitting firstShown again.
    if (m_shown)
        return;
    m_shown = true;
    // The zero-delay timer emits firstShown once control is back in the event loop, so the
    // start-up runs with the window already shown.
    QTimer::singleShot(0, this, &TfrmMain::firstShown);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (m_ending || Closing::confirmAndClose(m_ctx.dm, m_ctx.notifier, m_closingHooks)) {
        event->accept();
        return;
    }
    // An ignored event keeps the window open and the program running.
    event->ignore();
}
