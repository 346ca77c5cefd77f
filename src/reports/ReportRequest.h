#pragma once

#include "reports/ReportSelection.h"

#include <QDate>
#include <QFlags>
#include <QStringList>

class Database;

// What one run of a report is asked for: the selection dialog's values and
// what its launcher adds. Builders read only what their report honours.
struct ReportRequest {
    ReportSelection sel = {};
    QString businessName = {};
    // The form's mode letter where one form prints two reports ("D" discounts, "V" voids).
    QString mode = {};
    // The stock department dialog's choice: "All" or a department name.
    QString department = QStringLiteral("All");
    // The system's retail price mode (System.RetailPriceMode): 0 one retail price, else three.
    int retailPriceMode = 0;
    // The day the report is printed on, for a title that names it (the re-order list).
    QDate today = QDate::currentDate();
    // One debtor or supplier account.
    QString account = {};
    // The documents a print covers (GRV numbers) and the footer printed under them.
    QStringList documents = {};
    QString documentFooter = {};
    // One applied stock count (StkTakeHead.StMID).
    int stockCount = 0;
    // The petty cash reason ("All" or a PettyReason.PDesc) and one voucher's tracking number.
    QString reason = QStringLiteral("All");
    QString voucher = {};
    // The database, for a builder that computes its rows itself instead of
    // giving a statement (the consolidated turnover's days), or that sizes
    // the period before choosing its statement (the turnover by invoice).
    Database* db = nullptr;
};

// The selection dialog a report's launcher shows before it runs.
enum class SelectionKind {
    None,                    // nothing to choose (the lists of accounts)
    DateRange,               // TfrmDateRange
    DateRangeWithDepartment, // TfrmDateRange in department mode
    SalesFilters,            // TfrmReportFilter: period, time window, department, item, till
    WaiterFilter,            // TfrmWaiterFilter: a waiter and a period
    StockDepartment,         // TfrmStockFilter: all departments or one
    Account,                 // one account and a period, chosen on the page that prints it
};

// What a report narrows its rows by; the command line offers exactly the
// options of the filters a report honours.
enum class ReportFilter : unsigned {
    Period = 1u << 0,     // --from, --to
    TimeWindow = 1u << 1, // --time-from, --time-to
    Department = 1u << 2,
    Item = 1u << 3,
    Till = 1u << 4,
    Waiter = 1u << 5,
    Account = 1u << 6,
    Supplier = 1u << 7,
    Document = 1u << 8,   // --grv, repeatable
    StockCount = 1u << 9, // --count
    Reason = 1u << 10,    // --reason, a petty cash reason
    Voucher = 1u << 11,   // --track, a petty cash voucher's tracking number
};
Q_DECLARE_FLAGS(ReportFilters, ReportFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReportFilters)

// The filters a selection kind lets the user set.
ReportFilters filtersOf(SelectionKind kind);
