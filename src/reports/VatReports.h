#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The VAT reports: sales VAT by invoice and by department, the sales and
// purchase VAT summaries and the VAT return. The period is request.sel.RangeFrom
// to RangeTo and includes the whole of its last day.
namespace VatReports {
// TfrmInvSalesVatRep, "Sales VAT": one line per invoice of the period.
ReportDef salesVatByInvoice(const ReportRequest& request);
// TfrmSalesVatRep, "Dept Sales VAT": turnover and VAT per department, from
// the sales lines whose item has a stock row.
ReportDef salesVatByDepartment(const ReportRequest& request);
// TfrmSummSalesVatRep, "Sales VAT Summary": the period's turnover, VAT and
// item count (reads them through request.db).
ReportDef salesVatSummary(const ReportRequest& request);
// TfrmSummPurVatRep, "Purchase VAT Summary": the period's purchases, their
// VAT and the number of GRVs (reads them through request.db).
ReportDef purchaseVatSummary(const ReportRequest& request);
// TfrmVatReturn, "VAT Return": sales VAT against purchase VAT, and whether the
// difference is payable or claimable (reads them through request.db).
ReportDef vatReturn(const ReportRequest& request);

// What the VAT return prints under "NETT VAT INDICATION": the difference in
// cents and its caption, "VAT Payable" when it is 0 or more, else "VAT Claimable".
struct NettVat {
    double amount = 0;
    QString caption;
};
NettVat nettVat(double salesVat, double purchaseVat);
} // namespace VatReports
