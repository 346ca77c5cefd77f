#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The debtor account reports: the list of debtors, one debtor's payments and
// invoices over a period, and the statement of account. The period is
// request.sel.RangeFrom to RangeTo and includes the whole of its last day.
namespace DebtorReports {
// TfrmDebtorList, "List of Debtors": every debtor with limit and credit available.
ReportDef debtorList(const ReportRequest& request);
// TfrmDebtorPayment: the payments of request.account in the period.
ReportDef debtorPayments(const ReportRequest& request);
// TfrmDebtorSummary: the invoices of request.account in the period.
ReportDef debtorInvoices(const ReportRequest& request);
// The statement of account: the balance brought forward, each invoice and
// payment of the period in date order with the running balance, the closing
// balance and what is outstanding by age at the end of the period.
ReportDef statement(const ReportRequest& request);
} // namespace DebtorReports
