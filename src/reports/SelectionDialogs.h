#pragma once

#include "reports/SelectionLogic.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QRadioButton;
class QDialogButtonBox;

// The four selection dialogs: thin windows over the rules of SelectionLogic.
// Each run() shows the dialog modally and returns false when the user cancels.

class TfrmDateRange : public QDialog {
    Q_OBJECT
public:
    TfrmDateRange(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    void start(const QString& reportName, bool withDepartment); // fills the controls (run() calls it)
    bool run(const QString& reportName, bool withDepartment);
    void okClicked();

    QDateEdit* fromDate;
    QDateEdit* toDate;
    QWidget* departmentPanel;
    QCheckBox* allDepartments;
    QComboBox* departments;
    QDialogButtonBox* buttons;

private:
    DateRangeSelection m_logic;
};

class TfrmReportFilter : public QDialog {
    Q_OBJECT
public:
    TfrmReportFilter(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    void start(const QString& reportName);
    bool run(const QString& reportName);
    void okClicked();

    QDateEdit* fromDate;
    QDateEdit* toDate;
    QTimeEdit* fromTime;
    QTimeEdit* toTime;
    QCheckBox* allDepartments;
    QCheckBox* allItems;
    QCheckBox* allTills;
    QComboBox* departments;
    QComboBox* items;
    QComboBox* tills;
    QDialogButtonBox* buttons;

private:
    void fillItems();
    ReportFilterSelection m_logic;
};

class TfrmWaiterFilter : public QDialog {
    Q_OBJECT
public:
    TfrmWaiterFilter(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent = nullptr);
    void start(const QString& reportName);
    bool run(const QString& reportName);
    void okClicked();

    QDateEdit* fromDate;
    QDateEdit* toDate;
    QCheckBox* allWaiters;
    QComboBox* waiters;
    QDialogButtonBox* buttons;

private:
    WaiterFilterSelection m_logic;
};

class TfrmStockFilter : public QDialog {
    Q_OBJECT
public:
    TfrmStockFilter(TDM& dm, Notifier& notifier, QWidget* parent = nullptr);
    void start(const QString& reportName);
    bool run(const QString& reportName, QString* department);
    void okClicked();
    QString department() const { return m_logic.result(); }

    QRadioButton* allDepartments;
    QRadioButton* oneDepartment;
    QComboBox* departments;
    QDialogButtonBox* buttons;

private:
    StockFilterSelection m_logic;
};

// The selection functions the launchers call.
bool SelectDateRange(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName,
                     bool withDepartment);
bool SelectReportFilters(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName);
bool SelectWaiterFilters(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName);
bool SelectStockDepartment(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName,
                           QString* department);
