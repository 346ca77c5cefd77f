#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The purchase and creditor reports: the GRV print, purchases by GRV, the
// supplier payments, and the creditor list.
namespace PurchaseReports {
// TfrmInvoiceRep: the GRVs of request.documents, one per page.
ReportDef grvPrint(const ReportRequest& request);
// TfrmPurchSummary: the GRVs of the period, of one supplier when request.account is set.
ReportDef purchasesByInvoice(const ReportRequest& request);
// TfrmPurchPayment: the payments to the supplier request.account in the period.
ReportDef supplierPayments(const ReportRequest& request);
// TfrmCreditorList: every supplier.
ReportDef creditorList(const ReportRequest& request);
} // namespace PurchaseReports
