#pragma once

#include <functional>
#include <QImage>
#include <QString>

class ConnectionStore;
class Notifier;
class TDM;
struct RunValues;

// What the start-up asks of the main window, in the order it asks.
class StartupView {
public:
    virtual ~StartupView() = default;
    virtual void EnDisButtons(bool enabled) = 0;
    virtual void enableTopBar() = 0;
    virtual void setDebtorsEnabled(bool enabled) = 0;
    // Enables the side bar and shows the home page.
    virtual void showHomePage() = 0;
    virtual void openFirstGroup() = 0;
    virtual void setStatusPanels(const QString& today, const QString& computer) = 0;
    virtual void showLogo(const QImage& logo) = 0;
};

// The parts of the start-up that are dialogs of their own.
struct StartupHooks {
    std::function<bool()> setupServer; // SetupServer: false when cancelled; throws on failure
    std::function<bool()> login;       // the login dialog: true with a logged-in user
    std::function<void()> closeSplash;
};

// The start-up that runs when the main window is first shown: connection,
// schema, login and the values held for the run. Failures of the connection
// part end it with their message; later errors are thrown to the caller
// (the general error display) and the remaining steps do not run.
class Startup {
public:
    enum class Outcome { Ready, Cancelled, Failed };

    Startup(TDM& dm, Notifier& notifier, ConnectionStore& store, RunValues& run, StartupHooks hooks);
    Outcome run(StartupView& view);

private:
    Outcome connect();
    void afterLogin(StartupView& view);
    void closeSplash();

    TDM& m_dm;
    Notifier& m_notifier;
    ConnectionStore& m_store;
    RunValues& m_run;
    StartupHooks m_hooks;
    bool m_splashClosed = false;
};
