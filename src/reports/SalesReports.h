#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportSelection.h"

// The sales and turnover reports. Each builder turns the selection into the
// report's statement (values bound), headers, columns and totals.
namespace SalesReports {
// TfrmItmTurnList, "Item Turnover": items sold in the period and time window,
// filtered by department, item and till.
ReportDef itemTurnoverList(const ReportSelection& sel, const QString& businessName);
// TfrmInvSummary, "Invoice Summary": one line per invoice of the period.
ReportDef invoiceSummary(const ReportSelection& sel, const QString& businessName);
} // namespace SalesReports
