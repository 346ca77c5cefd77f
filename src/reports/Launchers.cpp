/*
 * Builds the preview's context from the values held for the run, and starts two sales reports.
 * Each asks for its selection and returns at once when it is cancelled; otherwise it builds the
 * report from the shared selection and hands it to RunReport with its saved state and the database
 * connection.
 */
#include "reports/Launchers.h"

#include "data/TDM.h"
#include "reports/SalesReports.h"
#include "reports/SelectionDialogs.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

PreviewContext previewContext(PageContext& ctx)
{
    MailSettings mail;
    mail.host = ctx.run.smtpHost;
    mail.user = ctx.run.mailUser;
    mail.password = ctx.run.mailPassword;
    // The last two members, the mail folder and the save-file chooser, stay empty, so the mail
    // attachment goes to the current directory and the standard save dialog is used.
    return PreviewContext{
        ctx.notifier, ctx.run.businessName, mail, parseMailList(ctx.run.reportMailList), {}, {}};
}

void launchItemTurnover(PageContext& ctx, QWidget* parent)
{
    if (!SelectReportFilters(ctx.dm, ctx.notifier, parent, QStringLiteral("Item Sales")))
        return;
    ReportDef def = SalesReports::itemTurnoverList(ReportSelection::instance(), ctx.run.businessName);
    RunReport(std::move(def), ReportCatalog::state(QStringLiteral("TfrmItmTurnList")), ctx.dm.DBConnect(),
              previewContext(ctx), parent);
}

void launchInvoiceSummary(PageContext& ctx, QWidget* parent)
{
    if (!SelectDateRange(ctx.dm, ctx.notifier, parent, QStringLiteral("Invoice Summary"), false))
        return;
    ReportDef def = SalesReports::invoiceSummary(ReportSelection::instance(), ctx.run.businessName);
    RunReport(std::move(def), ReportCatalog::state(QStringLiteral("TfrmInvSummary")), ctx.dm.DBConnect(),
              previewContext(ctx), parent);
}
