#pragma once

#include "app/Closing.h"
#include "app/Navigation.h"
#include "app/PageRegistry.h"
#include "app/Startup.h"

#include <QHash>
#include <QList>
#include <QMainWindow>

class HomePage;
class QAction;
class QLabel;
class QStackedWidget;
class QToolButton;
class SideBar;

// The main window: top bar with "Close" and six drop-down menus, the side
// bar, the page area and the status bar. It routes the entries to pages and
// commands and keeps the navigation rule; the pages do their own work.
class TfrmMain : public QMainWindow, public StartupView {
    Q_OBJECT
public:
    static constexpr int kStatusPanels = 4;

    explicit TfrmMain(PageContext& context, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // StartupView
    void EnDisButtons(bool enabled) override;
    void enableTopBar() override;
    void setDebtorsEnabled(bool enabled) override;
    void showHomePage() override;
    void openFirstGroup() override;
    void setStatusPanels(const QString& today, const QString& computer) override;
    void showLogo(const QImage& logo) override;

    // Showing a page disables the navigation; the page's "Exit" returns home.
    // A page, entry or command that is not built yet gives the "Not available"
    // notice and leaves the window as it was.
    void showPage(const QString& caption);
    void returnHome();
    // A page asked for another (Page::pageRequested).
    void openRequested(const PageRequest& request);
    void runAction(const NavAction& action);
    void setCommand(const QString& id, CommandHandler handler);
    void setClosingHooks(ClosingHooks hooks) { m_closingHooks = std::move(hooks); }
    // Ends the program without the closing question (start-up failed or was abandoned).
    void endProgram();

    // The built page with that caption; nullptr for one not built yet.
    Page* page(const QString& caption) const { return m_pageByCaption.value(caption); }
    QWidget* currentPage() const;
    HomePage* homePage() const { return m_home; }
    SideBar* sideBar() const { return m_sideBar; }
    QToolButton* closeButton() const { return m_close; }
    const QList<QToolButton*>& dropDowns() const { return m_dropDowns; }
    QAction* debtorsMenuEntry() const { return m_debtorsEntry; }
    QLabel* statusPanel(int i) const { return m_status.value(i); }

Q_SIGNALS:
    // Emitted once, after the window was first shown: the start-up runs then.
    void firstShown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeTopBar();
    void makePages();
    void makeStatusBar();
    void applyFrameStyle();

    PageContext& m_ctx;
    QHash<QString, CommandHandler> m_commands;
    ClosingHooks m_closingHooks;
    QWidget* m_topBar = nullptr;
    QToolButton* m_close = nullptr;
    QList<QToolButton*> m_dropDowns;
    QAction* m_debtorsEntry = nullptr;
    SideBar* m_sideBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    HomePage* m_home = nullptr;
    QHash<QString, Page*> m_pageByCaption;
    QList<QLabel*> m_status;
    bool m_shown = false;
    bool m_ending = false;
};
