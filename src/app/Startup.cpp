/*
 * Runs the program's start-up in a fixed order: read or choose the connection, connect, upgrade
 * the schema, open the system dataset, log in, then load the run values and fill the main window.
 * Dialogs and the splash are reached only through StartupHooks, and the window only through
 * StartupView, so each step can be swapped out. connect turns its own failures into a closing
 * error message and an Outcome. After that, exceptions go to run's caller, and a guard still
 * closes the splash.
 */
#include "app/Startup.h"

#include "app/MainLogo.h"
#include "app/RunValuesLoader.h"
#include "data/ConnectionStore.h"
#include "data/Notifier.h"
#include "data/SchemaUpgrade.h"
#include "data/TDM.h"
#include "ui/RunValues.h"

#include <exception>
#include <QSysInfo>

Startup::Startup(TDM& dm, Notifier& notifier, ConnectionStore& store, RunValues& run, StartupHooks hooks)
    : m_dm(dm), m_notifier(notifier), m_store(store), m_run(run), m_hooks(std::move(hooks))
{
}

void Startup::closeSplash()
{
    // The flag makes closing idempotent: the hook runs at most once, however many paths call this.
    if (m_splashClosed)
        return;
    m_splashClosed = true;
    if (m_hooks.closeSplash)
        m_hooks.closeSplash();
}

// Reads the stored connection (or lets the user choose one) and connects.
Startup::Outcome Startup::connect()
{
    DbUrl url;
    try {
        // Any earlier connection is dropped first, so connectTo starts from a disconnected TDM.
        m_dm.disconnect();
        m_store.ReadConnectionString();
        if (m_store.connectionString().isEmpty()) {
            // A missing setupServer hook counts the same as the user cancelling.
            if (!m_hooks.setupServer || !m_hooks.setupServer())
                return Outcome::Cancelled;
            if (m_store.connectionString().isEmpty())
                return Outcome::Cancelled;
        }
        QString why;
        const auto parsed = DbUrl::parse(m_store.connectionString(), &why);
        // A parse failure is raised as std::runtime_error so the std::exception handler below
        // reports it with the same heading.
        if (!parsed)
            throw std::runtime_error(why.toStdString());
        url = *parsed;
    } catch (const DbError& e) {
        closeSplash();
        m_notifier.errorCloses(QStringLiteral("Database Create/Initialise Error\r\r") + e.message());
        return Outcome::Failed;
    } catch (const std::exception& e) {
        closeSplash();
        m_notifier.errorCloses(QStringLiteral("Database Create/Initialise Error\r\r") +
                               QString::fromStdString(e.what()));
        return Outcome::Failed;
    }
    try {
        // Another program's file stays as it is: the upgrade would fill it with our tables.
        SchemaUpgrade::refuseForeignFile(url);
        m_dm.connectTo(url);
    } catch (const ForeignDatabase& e) {
        closeSplash();
        m_notifier.errorCloses(e.message());
        return Outcome::Failed;
    } catch (const DbError& e) {
        qWarning("Cannot connect to %s: %s", qPrintable(url.display()), qPrintable(e.message()));
        closeSplash();
        m_notifier.errorCloses(QStringLiteral("Cannot connect to Server"));
        return Outcome::Failed;
    }
    return Outcome::Ready;
}

Startup::Outcome Startup::run(StartupView& view)
{
    const Outcome connected = connect();
    if (connected != Outcome::Ready)
        return connected;
    // The splash must not stay on top of the error display when a later step throws.
    struct SplashGuard {
        // Its destructor runs on every exit from run after this point, including an exception from
        // any later step.
        Startup* s;
        ~SplashGuard() { s->closeSplash(); }
    } guard{this};

    m_dm.upgradeSchema();
    // Buttons stay disabled from here until the end of afterLogin re-enables them.
    view.EnDisButtons(false);
    m_dm.qSystem.open();
    // The splash closes before the login dialog. The guard's later call then does nothing.
    closeSplash();
    m_run.allowPin = RunValuesLoader::allowPin(m_dm.qSystem);
    // The login opens the same fingerprint data file as the users page enrols into.
    RunValuesLoader::loadTradingDateAndFingerprintFolder(m_dm.qSystem, m_run);
    // The trading date and fingerprint folder are loaded before login for the login itself, then
    // loaded again in afterLogin.
    if (!m_hooks.login || !m_hooks.login())
        return Outcome::Cancelled;
    afterLogin(view);
    return Outcome::Ready;
}

void Startup::afterLogin(StartupView& view)
{
    Dataset& system = m_dm.qSystem;
    // The dataset is reopened here if it is not open after login.
    if (!system.isOpen())
        system.open();
    view.enableTopBar();
    m_run.useDebtors = RunValuesLoader::useDebtors(system);
    view.setDebtorsEnabled(m_run.useDebtors);
    RunValuesLoader::loadTradingDateAndFingerprintFolder(system, m_run);
    // setTradingDate must follow the load just above, which fills m_run.tradingDate.
    m_dm.setTradingDate(m_run.tradingDate);
    view.showHomePage();
    RunValuesLoader::loadBusinessNameAndFooter(system, m_run);
    m_run.reportMailList = RunValuesLoader::LoadMailArray(m_dm);
    view.openFirstGroup();
    view.setStatusPanels(QStringLiteral("Date today is ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                         QSysInfo::machineHostName());
    // The Parameters page shows the business name from the run values.
    view.showLogo(LoadMainScrLogo(m_dm));
    view.EnDisButtons(true);
    RunValuesLoader::loadMailAndPriceSettings(system, m_run);
}
