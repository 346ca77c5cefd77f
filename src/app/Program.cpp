/*
 * Takes the program from its entry to a running main window. start() shows the splash, then
 * create() builds the settings, the data module, the page context, the main window and the server
 * dialog; any exception closes the splash, shows "Critical Error" and makes start() return false.
 * The main window's first show runs the start-up, which ends in started() or in ended() with an
 * exit code. mainWindow(), dm() and serverForm() have nothing to give until start() has called
 * create().
 */
#include "app/Program.h"

#include "app/PageRegistry.h"
#include "app/ServerSetup.h"
#include "app/TfrmMain.h"
#include "app/TfrmSplash.h"
#include "app/TOpenSQLServerForm.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "tillsetup/TfrmEndBackup.h"

#include <exception>
#include <QApplication>
#include <QSettings>

// The store may be empty here; create() then makes a default ConnectionStore.
Program::Program(Notifier& notifier, LoginFunction login, std::unique_ptr<ConnectionStore> store)
    : m_notifier(notifier), m_login(std::move(login)), m_store(std::move(store))
{
}

Program::~Program()
{
    // The splash has no owner and is held through a QPointer, which becomes null if the splash is
    // deleted elsewhere, so this check avoids touching a destroyed widget.
    if (m_splash)
        m_splash->close();
}

bool Program::start()
{
    m_splash = new TfrmSplash;
    m_splash->show();
    QApplication::setApplicationDisplayName(QStringLiteral("Brinvolt POS"));
    try {
        create();
    } catch (const std::exception& e) {
        // The message of a DbError is shown in preference to what(); any other std::exception
        // shows its what() text.
        const QString text = dynamic_cast<const DbError*>(&e) ? static_cast<const DbError&>(e).message()
                                                              : QString::fromUtf8(e.what());
        if (m_splash)
            m_splash->close();
        m_notifier.errorCloses(QStringLiteral("Critical Error\r\r") + text);
        return false;
    }
    m_main->showMaximized();
    return true;
}

void Program::create()
{
    if (!m_store)
        m_store = std::make_unique<ConnectionStore>();
    m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Brinvolt"), QStringLiteral("Brinvolt"));
    m_known = std::make_unique<KnownServers>(*m_settings);
    m_dm = std::make_unique<TDM>(m_notifier);
    m_ctx = std::make_unique<PageContext>(*m_dm, m_notifier, m_run);
    m_main = std::make_unique<TfrmMain>(*m_ctx);
    // The closing hooks capture this; Program owns the main window, so it outlives them.
    ClosingHooks closing;
    closing.backupReminder = [this] { return TfrmEndBackup::ask(m_main.get()); };
    closing.backup = [this] { backupData(*m_ctx, m_main.get()); };
    m_main->setClosingHooks(std::move(closing));
    // m_serverForm is declared after m_known, so it is destroyed first, and the pointer captured
    // here stays valid for the dialog's whole life.
    KnownServers* known = m_known.get();
    m_serverForm = std::make_unique<TOpenSQLServerForm>(
        m_notifier, [known] { return ServerDiscovery::serverNames(*known); }, m_main.get());
    // The start-up is tied to the first show, so it runs only after showMaximized() in start().
    connect(m_main.get(), &TfrmMain::firstShown, this, &Program::runStartup);
}

bool Program::setupServer()
{
    // The splash steps aside while the user chooses.
    if (m_splash)
        m_splash->hide();
    const bool chosen = SetupServer(*m_store, m_known.get(), [this] { return m_serverForm->choose(); });
    if (m_splash)
        m_splash->show();
    return chosen;
}

void Program::runStartup()
{
    StartupHooks hooks;
    hooks.setupServer = [this] { return setupServer(); };
    // Without a login function this is false, the same as a login that did not succeed.
    hooks.login = [this] { return m_login && m_login(*m_dm, m_notifier, m_run, m_main.get()); };
    hooks.closeSplash = [this] {
        if (m_splash)
            m_splash->close();
    };
    Startup startup(*m_dm, m_notifier, *m_store, m_run, hooks);
    const Startup::Outcome outcome = startup.run(*m_main);
    if (outcome == Startup::Outcome::Ready) {
        Q_EMIT started();
        return;
    }
    // Failed gives exit code 1; any other outcome that is not Ready gives 0.
    const int code = outcome == Startup::Outcome::Failed ? 1 : 0;
    m_main->endProgram();
    Q_EMIT ended(code);
}
