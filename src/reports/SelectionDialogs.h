#pragma once

#include "reports/SelectionDialog.h"
#include "reports/SelectionLogic.h"

class Database;
class Notifier;

// The four selection dialogs: their declarations (SelectionLogic) in the
// shared window. run() shows the dialog modally and is false when the user
// cancels; start() fills it without showing it.

class TfrmDateRange : public SelectionDialog {
    Q_OBJECT
public:
    TfrmDateRange(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    DateRangeSelection& logic() { return static_cast<DateRangeSelection&>(form()); }
    void start(const QString& reportName, bool withDepartment);
    bool run(const QString& reportName, bool withDepartment);
};

class TfrmReportFilter : public SelectionDialog {
    Q_OBJECT
public:
    TfrmReportFilter(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    ReportFilterSelection& logic() { return static_cast<ReportFilterSelection&>(form()); }
    void start(const QString& reportName);
    bool run(const QString& reportName);
};

class TfrmWaiterFilter : public SelectionDialog {
    Q_OBJECT
public:
    TfrmWaiterFilter(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    WaiterFilterSelection& logic() { return static_cast<WaiterFilterSelection&>(form()); }
    void start(const QString& reportName);
    bool run(const QString& reportName);
};

class TfrmStockFilter : public SelectionDialog {
    Q_OBJECT
public:
    TfrmStockFilter(Database& db, Notifier& notifier, QWidget* parent = nullptr);
    StockFilterSelection& logic() { return static_cast<StockFilterSelection&>(form()); }
    void start(const QString& reportName);
    // Department: "All" or the chosen name; empty when cancelled.
    bool run(const QString& reportName, QString* department);
};

// The selection functions the launchers call; the first three write the program's one ReportSelection.
bool SelectDateRange(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName,
                     bool withDepartment);
bool SelectReportFilters(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName);
bool SelectWaiterFilters(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName);
bool SelectStockDepartment(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName,
                           QString* department);
