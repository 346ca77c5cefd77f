// The one place that says which widget each page and command of the main
// window is. A new page is one line here.
#include "app/PageRegistry.h"

#include "app/AboutBox.h"
#include "app/AppWiring.h"
#include "app/Navigation.h"
#include "inventory/DepartmentPage.h"
#include "inventory/EditStockPage.h"
#include "inventory/ModifiersPage.h"
#include "inventory/ProductionPage.h"
#include "inventory/RecipePage.h"
#include "inventory/StockGroupPage.h"
#include "inventory/StockPage.h"
#include "reports/ReportLauncher.h"
#include "stock/StockAdjustPage.h"
#include "stock/StockCountHistoryDialog.h"
#include "stock/StockTakePage.h"
#include "ui/LogPage.h"
#include "ui/UserProfilePage.h"
#include "ui/UsersPage.h"

namespace {
Page* makeUsersPage(PageContext& ctx, QWidget* parent)
{
    auto* page = new UsersPage(ctx, parent);
    page->setFingerprintReader(programFingerprintReader());
    return page;
}
} // namespace

const std::vector<PageRegistration>& pageRegistry()
{
    static const std::vector<PageRegistration> pages = {
        {QStringLiteral("Parameters"), {}},
        {QStringLiteral("QuickTouch"), {}},
        {QStringLiteral("QuickDept"), {}},
        {QStringLiteral("NewSuppInv"), {}},
        {QStringLiteral("SuppInvList"), {}},
        {QStringLiteral("StockAdjust"), makePage<StockAdjustPage>},
        {QStringLiteral("Specials"), {}},
        {QStringLiteral("GRV Payment"), {}},
        {QStringLiteral("Supplier Pay/Grv Hist"), {}},
        {QStringLiteral("EditDebtorPage"), {}},
        {QStringLiteral("Debtors"), {}},
        {QStringLiteral("Stock Price"), {}},
        {QStringLiteral("RestoreDB"), {}},
        {QStringLiteral("Log File"), makePage<LogPage>},
        {QStringLiteral("Stock"), makePage<StockPage>},
        {QStringLiteral("EditStockPage"), makePage<EditStockPage>},
        {QStringLiteral("EditClientPage"), {}},
        {QStringLiteral("Supplier"), {}},
        {QStringLiteral("User Profile"), makePage<UserProfilePage>},
        {QStringLiteral("Users"), makeUsersPage},
        {QStringLiteral("StockGroup"), makePage<StockGroupPage>},
        {QStringLiteral("Department"), makePage<DepartmentPage>},
        {QStringLiteral("Stock Take"), makePage<StockTakePage>},
        {QStringLiteral("RM Compose"), makePage<RecipePage>},
        {QStringLiteral("RM Production"), makePage<ProductionPage>},
        {QStringLiteral("Modifiers"), makePage<ModifiersPage>},
        {QStringLiteral("Global Instructions"), makePage<GlobalInstructionsPage>},
        {QStringLiteral("DebtorPayment"), {}},
        {QStringLiteral("Dbt Pay History"), {}},
        {QStringLiteral("Day End"), {}},
    };
    return pages;
}

QHash<QString, CommandHandler> commandRegistry()
{
    QHash<QString, CommandHandler> commands{
        {Navigation::Cmd::About, [](CommandContext& c) { showAboutBox(c.page.dm, c.window); }},
        {Navigation::Cmd::StockCountHistory,
         [](CommandContext& c) { showStockCountHistory(c.page, c.window); }},
    };
    // Every report of the catalog, under the id its menu entries name.
    for (const ReportEntry& entry : ReportCatalog::all())
        commands.insert(Navigation::Cmd::report(entry.id()),
                        [&entry](CommandContext& c) { launchReport(entry, c.page, c.window); });
    return commands;
}
