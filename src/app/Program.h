#pragma once

#include "app/Closing.h"
#include "app/Startup.h"
#include "data/ConnectionStore.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QPointer>

class AboutBox;
class ConnectionStore;
class KnownServers;
class QSettings;
class TDM;
class TfrmMain;
class TfrmSplash;
class TOpenSQLServerForm;

// The login dialog as the program runs it: true when a user logged in.
using LoginFunction = std::function<bool(TDM&, Notifier&, RunValues&, QWidget* parent)>;

// The program from its entry to the main window's loop: the splash, the data
// module, the main window and the dialogs made once, and the start-up on the
// main window's first show.
class Program : public QObject {
    Q_OBJECT
public:
    Program(Notifier& notifier, LoginFunction login, std::unique_ptr<ConnectionStore> store = {});
    ~Program() override;

    // Creates everything and shows the main window; false (after "Critical
    // Error") when something could not be created.
    bool start();

    TfrmMain* mainWindow() const { return m_main.get(); }
    TDM& dm() { return *m_dm; }
    RunValues& run() { return m_run; }
    TOpenSQLServerForm* serverForm() const { return m_serverForm.get(); }

Q_SIGNALS:
    // The start-up ended: ready with a logged-in user, or the program is to end with the exit code.
    void started();
    void ended(int exitCode);

private:
    void create();
    void runStartup();
    bool setupServer();

    Notifier& m_notifier;
    LoginFunction m_login;
    std::unique_ptr<ConnectionStore> m_store;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<KnownServers> m_known;
    RunValues m_run;
    QPointer<TfrmSplash> m_splash;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<PageContext> m_ctx;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TOpenSQLServerForm> m_serverForm;
};
