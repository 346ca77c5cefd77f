#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The stock reports. The department lists print all departments or the one of
// the request; the history and usage lists print the request's period.
namespace StockReports {
// TfrmItemList: every item with its levels, cost and prices, and the stock
// holding at cost and at the selling prices (landscape).
ReportDef stockHolding(const ReportRequest& request);
// TfrmReorderRep: the items below their re-order level, per department.
ReportDef reorder(const ReportRequest& request);
// TfrmStockTake: the items per department with empty columns to write the counts in.
ReportDef stockTakeSheet(const ReportRequest& request);
// TfrmStkAdjust: the quantity adjustments of the period, per day.
ReportDef adjustmentHistory(const ReportRequest& request);
// TfrmRMUsageList: the raw materials the period's sales used.
ReportDef rawMaterialUsageSales(const ReportRequest& request);
// TfrmProduceList: the raw materials the period's production used, per produced item.
ReportDef rawMaterialUsageProduction(const ReportRequest& request);
} // namespace StockReports
