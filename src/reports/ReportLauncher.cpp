/*
 * Runs a catalogued report: launchReport asks for the entry's selection through the matching
 * dialog and, only when it is accepted, printReport fills in the request and runs the built
 * report. The run gets the form's kept state and a preview context built from the run values.
 */
#include "reports/ReportLauncher.h"

#include "data/TDM.h"
#include "reports/SelectionDialogs.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

namespace {
// Asks for the entry's selection; false when the user cancelled.
bool askSelection(const ReportEntry& entry, PageContext& ctx, QWidget* parent, ReportRequest& request)
{
    Database& db = ctx.dm.DBConnect();
    // It starts true so that None and Account go ahead without a dialog.
    bool accepted = true;
    switch (entry.selection) {
    case SelectionKind::None:
    case SelectionKind::Account: // chosen on the page that prints it
        break;
    case SelectionKind::DateRange:
    case SelectionKind::DateRangeWithDepartment:
        accepted = SelectDateRange(db, ctx.notifier, parent, entry.dialogName,
                                   entry.selection == SelectionKind::DateRangeWithDepartment);
        break;
    case SelectionKind::SalesFilters:
        accepted = SelectReportFilters(db, ctx.notifier, parent, entry.dialogName);
        break;
    case SelectionKind::WaiterFilter:
        accepted = SelectWaiterFilters(db, ctx.notifier, parent, entry.dialogName);
        break;
    case SelectionKind::StockDepartment:
        accepted = SelectStockDepartment(db, ctx.notifier, parent, entry.dialogName, &request.department);
        break;
    }
    // This is read after the switch in every case, taking whatever the dialogs left in the
    // ReportSelection instance.
    request.sel = ReportSelection::instance();
    return accepted;
}
} // namespace

PreviewContext previewContext(PageContext& ctx)
{
    MailSettings mail;
    mail.host = ctx.run.smtpHost;
    mail.user = ctx.run.mailUser;
    mail.password = ctx.run.mailPassword;
    // The last two fields are left default-initialised.
    return PreviewContext{
        ctx.notifier, ctx.run.businessName, mail, parseMailList(ctx.run.reportMailList), {}, {}};
}

void launchReport(const ReportEntry& entry, PageContext& ctx, QWidget* parent)
{
    ReportRequest request;
    request.mode = entry.mode;
    if (askSelection(entry, ctx, parent, request))
        printReport(entry, std::move(request), ctx, parent);
}

void printReport(const ReportEntry& entry, ReportRequest request, PageContext& ctx, QWidget* parent)
{
    request.businessName = ctx.run.businessName;
    request.retailPriceMode = ctx.run.retailPriceMode;
    request.db = &ctx.dm.DBConnect();
    // The state comes from ReportCatalog for the entry's form, so the zebra toggle and the page
    // count carry on from that form's earlier runs.
    RunReport(entry.build(request), ReportCatalog::state(entry.form), ctx.dm.DBConnect(), previewContext(ctx),
              parent);
}
