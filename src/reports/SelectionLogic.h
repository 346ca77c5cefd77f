#pragma once

#include "reports/ReportSelection.h"

#include <QStringList>

class TDM;
class Notifier;

// The control a failed check puts the focus on.
enum class SelectionFocus { None, DepartmentList, ItemList, TillList, WaiterList, FromDate, FromTime };

// The rules of the selection dialogs, without a window: what each shows,
// enables and offers, how its OK checks the choice, and what it stores in
// the report selection.

// TfrmDateRange: a period, and in department mode a department.
class DateRangeSelection {
public:
    DateRangeSelection(TDM& dm, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, bool withDepartment, const QDate& today = QDate::currentDate());
    QString caption() const { return m_caption; }
    bool departmentVisible() const { return m_withDepartment; }
    bool allDepartments() const { return m_all; }
    void setAllDepartments(bool all);
    bool listEnabled() const { return !m_all; }
    QStringList departments() const; // offered only while the list is enabled
    QString department() const { return m_department; }
    void chooseDepartment(const QString& name) { m_department = name; }
    bool accept(); // false keeps the dialog open
    void close();

    QDate from, to;

private:
    TDM& m_dm;
    Notifier& m_notifier;
    ReportSelection& m_sel;
    QString m_caption;
    bool m_withDepartment = false;
    bool m_all = true;
    QString m_department;
};

// TfrmReportFilter: period, time window, department, item and till.
class ReportFilterSelection {
public:
    ReportFilterSelection(TDM& dm, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, const QDate& today = QDate::currentDate());
    QString caption() const { return m_caption; }

    bool allDepartments() const { return m_allDept; }
    bool allItems() const { return m_allItem; }
    bool allTills() const { return m_allTill; }
    void setAllDepartments(bool all);
    void setAllItems(bool all);
    void setAllTills(bool all);
    QStringList departments() const; // sorted case-insensitively
    QStringList items() const;       // the chosen department's items, or all; sorted
    QStringList tills() const;       // "TILL" + station number of the stations that have one
    void chooseDepartment(const QString& name);
    void chooseItem(const QString& name);
    void chooseTill(const QString& name) { m_till = name; }
    QString department() const { return m_department; }
    QString item() const { return m_item; }
    QString till() const { return m_till; }

    bool accept();
    SelectionFocus focus() const { return m_focus; }
    void close();

    QDate from, to;
    QTime timeFrom, timeTo;

private:
    void queryItems();
    bool fail(const QString& message, SelectionFocus focus);

    TDM& m_dm;
    Notifier& m_notifier;
    ReportSelection& m_sel;
    QString m_caption;
    bool m_allDept = true, m_allItem = true, m_allTill = true;
    QString m_department, m_item, m_till;
    SelectionFocus m_focus = SelectionFocus::None;
};

// TfrmWaiterFilter: a waiter or all, and a period.
class WaiterFilterSelection {
public:
    WaiterFilterSelection(TDM& dm, Notifier& notifier, ReportSelection& sel);
    void show(const QString& reportName, const QDate& today = QDate::currentDate());
    QString caption() const { return m_caption; }
    bool allWaiters() const { return m_all; }
    void setAllWaiters(bool all);
    QStringList waiters() const;
    void chooseWaiter(const QString& name) { m_waiter = name; }
    QString waiter() const { return m_waiter; }
    bool accept();
    SelectionFocus focus() const { return m_focus; }
    void close();

    QDate from, to;

private:
    TDM& m_dm;
    Notifier& m_notifier;
    ReportSelection& m_sel;
    QString m_caption;
    bool m_all = true;
    QString m_waiter;
    SelectionFocus m_focus = SelectionFocus::None;
};

// TfrmStockFilter: all departments or one. The caller opens DM.qDept first.
class StockFilterSelection {
public:
    StockFilterSelection(TDM& dm, Notifier& notifier);
    void show(const QString& reportName);
    QString caption() const { return m_caption; }
    bool allDepartments() const { return m_all; }
    void setAllDepartments(bool all);
    QStringList departments() const;
    void chooseDepartment(const QString& name) { m_department = name; }
    bool accept();
    SelectionFocus focus() const { return m_focus; }
    // "All" or the chosen department's name once accepted.
    QString result() const { return m_all ? QStringLiteral("All") : m_department; }

private:
    TDM& m_dm;
    Notifier& m_notifier;
    QString m_caption;
    bool m_all = true;
    QString m_department;
    SelectionFocus m_focus = SelectionFocus::None;
};
