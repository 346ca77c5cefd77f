#pragma once

#include "reports/ReportRequest.h"
#include "reports/ReportSelection.h"
#include "reports/SelectionForm.h"

#include <memory>

class Database;

// The four selection dialogs as declarations over the shared core: what each
// asks for, its texts and what it stores. Their lists are read through their
// own queries when offered; no shared query is opened or rewritten.

// The object names of the controls a refusal focuses.
namespace SelectionField {
inline const QString FromDate = QStringLiteral("FromDate");
inline const QString FromTime = QStringLiteral("FromTime");
inline const QString Departments = QStringLiteral("DepartmentList");
inline const QString Items = QStringLiteral("ItemList");
inline const QString Tills = QStringLiteral("TillList");
inline const QString Waiters = QStringLiteral("WaiterList");
} // namespace SelectionField

// TfrmDateRange: a period and, in department mode, a department (which may
// stay unchosen).
class DateRangeSelection : public SelectionForm {
public:
    DateRangeSelection(Database& db, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, bool withDepartment, const QDate& today = QDate::currentDate());
    AllOrOne& department() { return *m_department; }

private:
    void store() override;
    ReportSelection& m_sel;
    AllOrOne* m_department;
};

// TfrmReportFilter: period, time window, department, item and till. The items
// offered are the chosen department's, or all.
class ReportFilterSelection : public SelectionForm {
public:
    ReportFilterSelection(Database& db, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, const QDate& today = QDate::currentDate());
    AllOrOne& department() { return *m_department; }
    AllOrOne& item() { return *m_item; }
    AllOrOne& till() { return *m_till; }

private:
    void store() override;
    ReportSelection& m_sel;
    AllOrOne *m_department, *m_item, *m_till;
};

// TfrmWaiterFilter: a waiter or all, and a period.
class WaiterFilterSelection : public SelectionForm {
public:
    WaiterFilterSelection(Database& db, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, const QDate& today = QDate::currentDate());
    AllOrOne& waiter() { return *m_waiter; }

private:
    void store() override;
    ReportSelection& m_sel;
    AllOrOne* m_waiter;
};

// TfrmStockFilter: "All Departments" or one department.
class StockFilterSelection : public SelectionForm {
public:
    StockFilterSelection(Database& db, Notifier& notifier);
    void show(const QString& reportName);
    AllOrOne& department() { return *m_department; }
    // "All" or the chosen department's name once accepted.
    QString result() const { return m_result; }

private:
    void store() override;
    AllOrOne* m_department;
    QString m_result;
};

// The rules of the dialog a selection kind shows, started as the dialog
// starts, for a selection made without a window (the command-line tool): the
// same checks in the same order with the same texts. Null for the kinds that
// show no dialog.
std::unique_ptr<SelectionForm> selectionRules(SelectionKind kind, const QString& dialogName, Database& db,
                                              Notifier& notifier, ReportSelection& sel);
