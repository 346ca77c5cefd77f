/*
 * Builds the two navigation trees, the top menu bar and the side bar, out of NavEntry and
 * NavAction values. Each tree is built once, on first use, and kept in a function-local static. An
 * action either opens a page by its caption or runs a command; reports are commands made by
 * C::report from a form name. Entries made by item without an action still appear, carrying a
 * default NavAction. Both trees share the debtor, creditor, inventory, reprint and stock report
 * lists, so a change there shows in both.
 */
#include "app/Navigation.h"

namespace {

namespace C = Navigation::Cmd;

// A leaf entry; without an action argument it carries a default-constructed NavAction, as Credit
// Note and Statistics do.
NavEntry item(const char* text, NavAction action = {})
{
    NavEntry e;
    e.text = QString::fromUtf8(text);
    e.action = action;
    return e;
}
// A sub-menu entry: it has children and a default action, which fillMenu does not connect.
NavEntry sub(const char* text, std::vector<NavEntry> children)
{
    NavEntry e;
    e.text = QString::fromUtf8(text);
    e.children = std::move(children);
    return e;
}
// The braces fill the entry in order: text, action, pop-up entries, hint and icon name. The icon
// name is what navigationIcon looks up in the desktop theme.
NavEntry side(const char* text, const char* icon, NavAction action, std::vector<NavEntry> popup = {},
              const char* hint = "")
{
    return {QString::fromUtf8(text), action, std::move(popup), QString::fromUtf8(hint),
            QString::fromUtf8(icon)};
}
// A separator; fillMenu turns it into a menu separator and ignores the entry's other fields.
NavEntry spacer()
{
    NavEntry e;
    e.spacer = true;
    return e;
}
NavAction page(const char* caption)
{
    return NavAction::page(QString::fromUtf8(caption));
}
// The whole form string, suffix included, goes to C::report: the Discounts and Voids entries pass
// the same form name with ":D" and ":V".
NavAction report(const char* form)
{
    return NavAction::command(C::report(QLatin1String(form)));
}

std::vector<NavEntry> debtorEntries()
{
    return {item("Maintain", page("Debtors")), item("Payment", page("DebtorPayment")), item("Credit Note"),
            item("Statistics")};
}
std::vector<NavEntry> creditorEntries()
{
    return {item("Maintain", page("Supplier")), item("Payment", page("GRV Payment")), item("Returns"),
            item("Statistics")};
}
// The recipe sub-menu's caption is the only difference between the two trees' inventory lists: the
// top menu passes "Recipe" and the side bar "Bill of Materials", and both lead to the same RM
// Compose and RM Production pages.
std::vector<NavEntry> inventoryEntries(const char* recipeText)
{
    return {item("Department Setup", page("Department")),
            item("Manage Stock Info", page("Stock")),
            item("Combos/Groupings", page("StockGroup")),
            sub(recipeText, {item("Setup", page("RM Compose")), item("Produce", page("RM Production"))}),
            item("Quantity Adjustment", page("StockAdjust")),
            item("Promotions Setup", page("Specials")),
            sub("Stock Count", {item("Capture New", page("Stock Take")),
                                item("View History", NavAction::command(C::StockCountHistory))}),
            item("Quick Edit", page("Stock Price"))};
}
// The Report menu's "End of Day" entries and the side bar's End of Day pop-up
// (EndOfDayClick) run the same commands: one handler serves both.
std::vector<NavEntry> reprintEntries()
{
    return {item("Reprint Cashup", NavAction::command(C::ReprintCashup)),
            item("Reprint Pos X-Reading", NavAction::command(C::ReprintXReading)),
            item("Reprint Day End", NavAction::command(C::ReprintDayEnd))};
}
// Shared by the top menu's Reports > Stock sub-menu and the side bar's Stock pop-up.
std::vector<NavEntry> stockReportEntries()
{
    return {item("Re-Order report", report("TfrmReorderRep")),
            item("Top Sales Items", report("TfrmTopItemsRep")),
            item("Dormant Items", report("TfrmDormantRep")), item("Stock Take", report("TfrmStockTake")),
            item("Qty Adjustment History", report("TfrmStkAdjust"))};
}

// Each NavGroup pairs a top-level caption with its entries; sub nests further levels, which
// fillMenu turns into QMenus.
std::vector<NavGroup> buildTopMenus()
{
    return {
        {QStringLiteral("Master File"),
         {sub("Debtors", debtorEntries()), sub("Creditors", creditorEntries()),
          sub("Inventory", inventoryEntries("Recipe"))}},
        {QStringLiteral("Setup"),
         {sub("Instructions",
              {item("for Items", page("Modifiers")), item("Global", page("Global Instructions"))}),
          sub("QuickTouch", {item("Department", page("QuickDept")), item("Items", page("QuickTouch"))}),
          sub("User", {item("Profiles", page("User Profile")), item("Logins", page("Users"))})}},
        {QStringLiteral("Purchases"),
         {item("GRV/Purchases", page("SuppInvList")), item("Returns/Credit Note")}},
        {QStringLiteral("Reports"),
         {sub("Sales", {item("Summary", report("TfrmInvSummary")),
                        sub("Item Turnover", {item("Department Summary", report("TfrmItmTurnDept")),
                                              item("Detail by Invoice", report("TfrmItmTurnInv")),
                                              item("List by Date", report("TfrmItmTurnList")),
                                              item("Summary by Waiter", report("TfrmWtrSummary")),
                                              item("Consolidated", report("TfrmConsTurnList"))}),
                        sub("Credits", {item("Discounts", report("TfrmDiscSummary:D")),
                                        item("Voids", report("TfrmDiscSummary:V")),
                                        item("Price Overrides", report("TfrmPOverideSummary"))}),
                        item("Combo Items", report("TfrmSlaveSales")),
                        item("Order Type Summary", report("TfrmOrderTypeRep")),
                        item("Royalty Declaration", report("TfrmRoyalty")),
                        sub("Raw Material Usage", {item("from Sales", report("TfrmRMUsageList")),
                                                   item("from Production", report("TfrmProduceList"))})}),
          sub("Purchases", {item("by Invoice", report("TfrmPurchSummary")),
                            item("VAT Summary", report("TfrmSummPurVatRep"))}),
          item("VAT Return", report("TfrmVatReturn")), sub("Stock", stockReportEntries()),
          item("Payouts", NavAction::command(C::PettyCash)), sub("End of Day", reprintEntries())}},
        {QStringLiteral("Process"),
         {item("Day-End", NavAction::command(C::DayEnd)), item("View Log File", page("Log File"))}},
        {QStringLiteral("System"),
         {item("Parameters", page("Parameters")),
          item("Clear POS logins", NavAction::command(C::ClearPosLogins)),
          item("Update Trading Date", NavAction::command(C::UpdateTradingDate)),
          sub("Database",
              {item("Backup Data", NavAction::command(C::Backup)), item("Restore Data", page("RestoreDB"))}),
          item("About", NavAction::command(C::About))}},
    };
}

// The side bar's lists differ from the top menu's in places. Its Sales pop-up adds the Sales VAT
// reports and has no Summary by Waiter or Order Type Summary, and Raw Material Usage is a plain
// entry there rather than a sub-menu. Its System group keeps only Parameters and Database.
std::vector<NavGroup> buildSideBar()
{
    // Raw Materials stays in the Master File group but is marked hidden, which fillMenu skips; it
    // has neither an action nor a pop-up.
    NavEntry rawMaterials = side("Raw Materials", "applications-science-symbolic", {});
    rawMaterials.hidden = true;
    return {
        {QStringLiteral("Master File"),
         {side("Debtors", "x-office-address-book-symbolic", {}, debtorEntries()),
          side("Creditors", "system-users-symbolic", {}, creditorEntries()),
          side("Inventory", "package-x-generic-symbolic", {}, inventoryEntries("Bill of Materials")),
          rawMaterials}},
        {QStringLiteral("Setup"),
         {side("Instructions", "accessories-text-editor-symbolic", {},
               {item("for Items", page("Modifiers")), item("Global", page("Global Instructions"))},
               "Kitchen Instructions"),
          side("Quick Touch", "view-grid-symbolic", {},
               {item("Department", page("QuickDept")), item("Items", page("QuickTouch"))}),
          side("Users", "avatar-default-symbolic", {},
               {item("Profiles", page("User Profile")), item("Login", page("Users"))})}},
        {QStringLiteral("Purchases"),
         {side("Purchases", "document-new-symbolic", page("SuppInvList")),
          side("Payment", "mail-send-symbolic", page("GRV Payment")),
          side("Returns", "edit-undo-symbolic", {})}},
        {QStringLiteral("Reports"),
         {side("Sales", "x-office-spreadsheet-symbolic", {},
               {item("Summary", report("TfrmInvSummary")),
                sub("Item Turnover", {item("Summary by Dept", report("TfrmItmTurnDept")),
                                      item("Detail by Invoice", report("TfrmItmTurnInv")),
                                      item("List by Date", report("TfrmItmTurnList")),
                                      item("Consolidated", report("TfrmConsTurnList"))}),
                sub("Credits", {item("Discounts", report("TfrmDiscSummary:D")),
                                item("Voids", report("TfrmDiscSummary:V")),
                                item("Price Overrides", report("TfrmPOverideSummary"))}),
                sub("Sales VAT", {item("by Department", report("TfrmSalesVatRep")),
                                  item("by Invoice", report("TfrmInvSalesVatRep")),
                                  item("Summary", report("TfrmSummSalesVatRep"))}),
                item("Grouped Items", report("TfrmSlaveSales")), item("Raw Material Usage"),
                item("Royalty Declaration", report("TfrmRoyalty"))}),
          side("Purchase VAT", "x-office-document-symbolic", report("TfrmPurchSummary")),
          side("VAT Return", "accessories-calculator-symbolic", report("TfrmVatReturn")), spacer(),
          side("Payouts", "send-to-symbolic", NavAction::command(C::PettyCash)), spacer(),
          side("Stock", "package-x-generic-symbolic", {}, stockReportEntries()), spacer(),
          side("End of Day", "document-print-symbolic", {}, reprintEntries())}},
        {QStringLiteral("Process"),
         {side("Day End", "weather-clear-night-symbolic", NavAction::command(C::DayEnd)),
          side("View Log File", "text-x-generic-symbolic", page("Log File"))}},
        {QStringLiteral("System"),
         {side("Parameters", "preferences-system-symbolic", page("Parameters")),
          side("Database", "drive-harddisk-symbolic", {},
               {item("Backup", NavAction::command(C::Backup)), item("Restore", page("RestoreDB"))})}},
    };
}
} // namespace

// The tree is built on the first call, and the same vector is returned after that. C++ makes this
// first initialisation thread-safe, and the returned reference stays valid for the rest of the
// program.
const std::vector<NavGroup>& Navigation::topMenus()
{
    static const std::vector<NavGroup> menus = buildTopMenus();
    return menus;
}

// Built once, like topMenus, so every caller sees the same side bar entries.
const std::vector<NavGroup>& Navigation::sideBar()
{
    static const std::vector<NavGroup> groups = buildSideBar();
    return groups;
}
