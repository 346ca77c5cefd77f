#pragma once

#include "reports/ReportDef.h"
#include "reports/ReportRequest.h"

// The sales and turnover reports. Each builder turns the request into the
// report's statement (values bound), headers, columns and totals.
namespace SalesReports {
// TfrmItmTurnList, "Item Turnover": items sold in the period and time window,
// filtered by department, item and till.
ReportDef itemTurnoverList(const ReportRequest& request);
// TfrmItmTurnInv, "Item Turnover": every sales line of the period, per invoice.
ReportDef itemTurnoverByInvoice(const ReportRequest& request);
// From how many invoices a period's invoices (the invoice summary) and lines
// by invoice are read in the invoices' own order rather than sorted (tests
// lower it).
int& invoiceOrderFrom();
// TfrmItmTurnDept, "Item Turnover": items sold in the period, per department.
ReportDef itemTurnoverByDepartment(const ReportRequest& request);
// TfrmInvSummary, "Invoice Summary": one line per invoice of the period.
ReportDef invoiceSummary(const ReportRequest& request);
// TfrmWtrSummary, "Invoice Summary": items and turnover per waiter and day,
// for all waiters or the one of the selection.
ReportDef waiterSummary(const ReportRequest& request);
// TfrmDiscSummary, "Discount Summary": the sales lines of the request's mode,
// "D" discounts or "V" voids.
ReportDef discountSummary(const ReportRequest& request);
// TfrmPOverideSummary, "Price Override": sales lines sold at other than their price.
ReportDef priceOverrides(const ReportRequest& request);
// TfrmOrderTypeRep: invoices and turnover per order type.
ReportDef orderTypes(const ReportRequest& request);
// TfrmTopItemsRep: the 30 items sold most in the period, ties by PLU.
ReportDef topItems(const ReportRequest& request);
// TfrmDormantRep, "Dormant Items": stock items without a sales line in the period.
ReportDef dormantItems(const ReportRequest& request);
// TfrmRoyalty, "Royalty Declaration": the period's turnover and the royalty on it
// (reads them through request.db).
ReportDef royalty(const ReportRequest& request);
// TfrmSlaveSales: what the combo, grouped and linked items sold used of their linked items.
ReportDef comboSales(const ReportRequest& request);
// The printed name of an order type (InvHead.InvStat).
QString orderTypeName(const QString& invStat);
} // namespace SalesReports
