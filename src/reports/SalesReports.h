#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The sales and turnover reports. Each builder turns the request into the
// report's statement (values bound), headers, columns and totals.
namespace SalesReports {
// TfrmItmTurnList, "Item Turnover": items sold in the period and time window,
// filtered by department, item and till.
ReportDef itemTurnoverList(const ReportRequest& request);
// TfrmInvSummary, "Invoice Summary": one line per invoice of the period.
ReportDef invoiceSummary(const ReportRequest& request);
} // namespace SalesReports
