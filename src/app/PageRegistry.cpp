// The one place that says which widget each page and command of the main
// window is. A new page is one line here.
#include "app/PageRegistry.h"

#include "app/AboutBox.h"
#include "app/AppWiring.h"
#include "app/MainLogo.h"
#include "app/Navigation.h"
#include "app/TfrmMain.h"
#include "data/Backup.h"
#include "data/Notifier.h"
#include "data/TDM.h"
#include "dayend/DayEndPage.h"
#include "dayend/TfrmPettyCash.h"
#include "dayend/TfrmPrintDailys.h"
#include "dayend/TfrmTradDate.h"
#include "debtors/DebtorHistoryPage.h"
#include "debtors/DebtorListPage.h"
#include "debtors/DebtorPaymentPage.h"
#include "debtors/EditDebtorPage.h"
#include "inventory/DepartmentPage.h"
#include "inventory/EditStockPage.h"
#include "inventory/ModifiersPage.h"
#include "inventory/ProductionPage.h"
#include "inventory/RecipePage.h"
#include "inventory/SpecialsPage.h"
#include "inventory/StockGroupPage.h"
#include "inventory/StockPage.h"
#include "inventory/StockPricePage.h"
#include "purchasing/EditSupplierPage.h"
#include "purchasing/GrvCapturePage.h"
#include "purchasing/GrvListPage.h"
#include "purchasing/GrvPaymentPage.h"
#include "purchasing/SupplierHistoryPage.h"
#include "purchasing/SupplierPage.h"
#include "reports/ReportLauncher.h"
#include "stock/StockAdjustPage.h"
#include "stock/StockCountHistoryDialog.h"
#include "stock/StockTakePage.h"
#include "tillsetup/ParametersPage.h"
#include "tillsetup/PosLogins.h"
#include "tillsetup/QuickDeptPage.h"
#include "tillsetup/QuickTouchPage.h"
#include "tillsetup/RestorePage.h"
#include "ui/LogPage.h"
#include "ui/UserProfilePage.h"
#include "ui/UsersPage.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
// Builds the Users page and then hands it the program-wide fingerprint reader, so the page enrols
// with the same reader as the rest of the program; it has the PageFactory signature so it can
// stand in the table where makePage would otherwise go.
Page* makeUsersPage(PageContext& ctx, QWidget* parent)
{
    auto* page = new UsersPage(ctx, parent);
    page->setFingerprintReader(programFingerprintReader());
    return page;
}

// Parameters: the main window's logo follows a Save at once.
Page* makeParametersPage(PageContext& ctx, QWidget* parent)
{
    auto* page = new ParametersPage(ctx, parent);
    // The main window is found as the parent's top-level window; without a parent, or when that
    // window is not a TfrmMain, no connection is made and a saved logo is not shown at once.
    if (auto* main = qobject_cast<TfrmMain*>(parent ? parent->window() : nullptr))
        QObject::connect(page, &ParametersPage::logoSaved, main,
                         [main](const QByteArray& logo) { main->showLogo(mainScreenLogo(logo)); });
    return page;
}

// RestoreDB: the program starts again on the restored data.
Page* makeRestorePage(PageContext& ctx, QWidget* parent)
{
    auto* page = new RestorePage(ctx, parent);
    // The page is the context, so the connection ends with the page; ctx is captured by reference,
    // so the PageContext must outlive the page.
    QObject::connect(page, &RestorePage::restartRequested, page,
                     [page, &ctx] { restartProgram(page->window(), ctx.notifier); });
    return page;
}

// DayEnd1Click: the day end runs on its page; once it has completed the program ends.
void dayEnd(CommandContext& c)
{
    // showPage gives nullptr when the page is not built or refused to open, and qobject_cast gives
    // nullptr for any page that is not a DayEndPage; either way no day end runs. The program ends
    // only when runDayEnd returns true and endProgram was set, since CommandContext leaves it
    // empty by default.
    auto* page = qobject_cast<DayEndPage*>(c.showPage(DayEndPage::kCaption));
    if (page && page->runDayEnd() && c.endProgram)
        c.endProgram();
}

// Update1Click: the trading-date dialog.
void updateTradingDate(CommandContext& c)
{
    // The dialog lives on this function's stack and is destroyed when the function returns, so all
    // of its work happens inside run().
    TfrmTradDate dialog(c.page, c.window);
    dialog.run();
}
} // namespace

// Backup Data: into the folder saved on the "Parameters" page, the navigation
// off meanwhile.
void backupData(PageContext& ctx, QWidget* window)
{
    // The backup works on the data module's open connection and reports through the page context's
    // notifier.
    Database& db = ctx.dm.DBConnect();
    DatabaseBackup backup(db, ctx.notifier);
    // Only a TfrmMain gets the hook that switches its buttons; with any other window the backup
    // runs and the navigation stays as it is.
    if (auto* main = qobject_cast<TfrmMain*>(window))
        backup.enableNavigation = [main](bool on) { main->EnDisButtons(on); };
    backup.run(DatabaseBackup::configuredFolder(db));
}

std::function<bool()>& programRelauncher()
{
    // A function-local static is made once, on the first call, and the reference returned lets
    // tests assign their own function. mid(1) drops the first argument, the program's own path, so
    // the new process gets only the arguments after it.
    static std::function<bool()> relaunch = [] {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                       QCoreApplication::arguments().mid(1));
    };
    return relaunch;
}

void restartProgram(QWidget* window, Notifier& notifier)
{
    // A failed start still ends this run below; the notice asks the user to start the program by
    // hand.
    if (!programRelauncher()())
        notifier.errorStays(QStringLiteral("The program could not start again: please start it yourself."));
    // Only a TfrmMain is ended; with any other window this run goes on.
    if (auto* main = qobject_cast<TfrmMain*>(window))
        main->endProgram();
}

const std::vector<PageRegistration>& pageRegistry()
{
    // A function-local static, so the table is built once and the same vector is returned by every
    // call; each caption is matched against the target of a page action.
    static const std::vector<PageRegistration> pages = {
        {ParametersPage::kCaption, makeParametersPage},
        {QuickTouchPage::kCaption, makePage<QuickTouchPage>},
        {QuickDeptPage::kCaption, makePage<QuickDeptPage>},
        {QStringLiteral("NewSuppInv"), makePage<GrvCapturePage>},
        {QStringLiteral("SuppInvList"), makePage<GrvListPage>},
        {QStringLiteral("StockAdjust"), makePage<StockAdjustPage>},
        {QStringLiteral("Specials"), makePage<SpecialsPage>},
        {QStringLiteral("GRV Payment"), makePage<GrvPaymentPage>},
        {QStringLiteral("Supplier Pay/Grv Hist"), makePage<SupplierHistoryPage>},
        {QStringLiteral("EditDebtorPage"), makePage<EditDebtorPage>},
        {QStringLiteral("Debtors"), makePage<DebtorListPage>},
        {QStringLiteral("Stock Price"), makePage<StockPricePage>},
        {RestorePage::kCaption, makeRestorePage},
        {QStringLiteral("Log File"), makePage<LogPage>},
        {QStringLiteral("Stock"), makePage<StockPage>},
        {QStringLiteral("EditStockPage"), makePage<EditStockPage>},
        {QStringLiteral("EditClientPage"), makePage<EditSupplierPage>},
        {QStringLiteral("Supplier"), makePage<SupplierPage>},
        {QStringLiteral("User Profile"), makePage<UserProfilePage>},
        {QStringLiteral("Users"), makeUsersPage},
        {QStringLiteral("StockGroup"), makePage<StockGroupPage>},
        {QStringLiteral("Department"), makePage<DepartmentPage>},
        {QStringLiteral("Stock Take"), makePage<StockTakePage>},
        {QStringLiteral("RM Compose"), makePage<RecipePage>},
        {QStringLiteral("RM Production"), makePage<ProductionPage>},
        {QStringLiteral("Modifiers"), makePage<ModifiersPage>},
        {QStringLiteral("Global Instructions"), makePage<GlobalInstructionsPage>},
        {QStringLiteral("DebtorPayment"), makePage<DebtorPaymentPage>},
        {QStringLiteral("Dbt Pay History"), makePage<DebtorHistoryPage>},
        {DayEndPage::kCaption, makePage<DayEndPage>},
    };
    return pages;
}

// Unlike the page table, a fresh hash is built on every call. QHash::insert replaces any handler
// already under the same id, so the consolidated turnover inserted last takes the place of a
// catalog entry with the id "report:TfrmConsTurnList". Catalog handlers capture their entry by
// reference, so they rely on the entries returned by ReportCatalog::all() staying alive as long as
// the hash.
QHash<QString, CommandHandler> commandRegistry()
{
    QHash<QString, CommandHandler> commands{
        {Navigation::Cmd::About, [](CommandContext& c) { showAboutBox(c.page.dm, c.window); }},
        {Navigation::Cmd::DayEnd, dayEnd},
        {Navigation::Cmd::UpdateTradingDate, updateTradingDate},
        {Navigation::Cmd::StockCountHistory,
         [](CommandContext& c) { showStockCountHistory(c.page, c.window); }},
        {Navigation::Cmd::Backup, [](CommandContext& c) { backupData(c.page, c.window); }},
        {Navigation::Cmd::ClearPosLogins,
         [](CommandContext& c) { PosLogins(c.page.dm, c.page.notifier).clear(c.page.run.userName); }},
    };
    // The reprints of the stored day reports: cash-ups, POS X-readings, day ends.
    const std::pair<QString, QString> reprints[] = {{Navigation::Cmd::ReprintCashup, QStringLiteral("C")},
                                                    {Navigation::Cmd::ReprintXReading, QStringLiteral("X")},
                                                    {Navigation::Cmd::ReprintDayEnd, QStringLiteral("D")}};
    // Each handler captures its type letter by value; for example "reprint:X" runs
    // ReprintDailyReports with "X".
    for (const auto& [id, type] : reprints)
        commands.insert(id, [type](CommandContext& c) { ReprintDailyReports(c.page, c.window, type); });
    // Every report of the catalog, under the id its menu entries name.
    for (const ReportEntry& entry : ReportCatalog::all())
        commands.insert(Navigation::Cmd::report(entry.id()),
                        [&entry](CommandContext& c) { launchReport(entry, c.page, c.window); });
    // Petty cash, and the consolidated turnover, which prints only a period with sales.
    commands.insert(Navigation::Cmd::PettyCash, [](CommandContext& c) { ShowPettyCash(c.page, c.window); });
    commands.insert(Navigation::Cmd::report(QStringLiteral("TfrmConsTurnList")),
                    [](CommandContext& c) { RunConsolidatedTurnover(c.page, c.window); });
    return commands;
}
