/*
 * Binds each of the four selection declarations to the shared dialog window and gives the
 * launchers one free function per dialog. Each constructor hands its own SelectionForm subclass to
 * SelectionDialog, which keeps it; logic() casts it back to that subclass. start() has the form
 * reset itself and set its caption through show(), then load() copies the form's state into the
 * widgets, so start() has to come before the window is shown. run() adds a modal exec() and
 * reports whether the user accepted.
 */
#include "reports/SelectionDialogs.h"

TfrmDateRange::TfrmDateRange(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : SelectionDialog(std::make_unique<DateRangeSelection>(db, notifier, sel), parent)
{
    // All four dialogs share one window class, so the object name is what sets each one apart.
    setObjectName(QStringLiteral("TfrmDateRange"));
}

void TfrmDateRange::start(const QString& reportName, bool withDepartment)
{
    // show() comes before load(): show() puts every choice back to All and the dates back to
    // today, and load() draws the window from that state.
    logic().show(reportName, withDepartment);
    load();
}

bool TfrmDateRange::run(const QString& reportName, bool withDepartment)
{
    start(reportName, withDepartment);
    return exec() == QDialog::Accepted;
}

TfrmReportFilter::TfrmReportFilter(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : SelectionDialog(std::make_unique<ReportFilterSelection>(db, notifier, sel), parent)
{
    setObjectName(QStringLiteral("TfrmReportFilter"));
}

void TfrmReportFilter::start(const QString& reportName)
{
    logic().show(reportName);
    load();
}

bool TfrmReportFilter::run(const QString& reportName)
{
    start(reportName);
    return exec() == QDialog::Accepted;
}

TfrmWaiterFilter::TfrmWaiterFilter(Database& db, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : SelectionDialog(std::make_unique<WaiterFilterSelection>(db, notifier, sel), parent)
{
    setObjectName(QStringLiteral("TfrmWaiterFilter"));
}

void TfrmWaiterFilter::start(const QString& reportName)
{
    logic().show(reportName);
    load();
}

bool TfrmWaiterFilter::run(const QString& reportName)
{
    start(reportName);
    return exec() == QDialog::Accepted;
}

TfrmStockFilter::TfrmStockFilter(Database& db, Notifier& notifier, QWidget* parent)
    : SelectionDialog(std::make_unique<StockFilterSelection>(db, notifier), parent)
{
    setObjectName(QStringLiteral("TfrmStockFilter"));
}

void TfrmStockFilter::start(const QString& reportName)
{
    logic().show(reportName);
    load();
}

bool TfrmStockFilter::run(const QString& reportName, QString* department)
{
    start(reportName);
    // The department is read only after exec() returns. store() sets the result only when OK
    // passed, and a cancel writes an empty string, so the caller never keeps an earlier value.
    const bool ok = exec() == QDialog::Accepted;
    if (department)
        *department = ok ? logic().result() : QString();
    return ok;
}

bool SelectDateRange(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName,
                     bool withDepartment)
{
    // The first three helpers build a dialog on the stack over the program-wide ReportSelection,
    // so an accepted run writes its fields there before the dialog is destroyed on return.
    TfrmDateRange d(db, notifier, ReportSelection::instance(), parent);
    return d.run(reportName, withDepartment);
}

bool SelectReportFilters(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName)
{
    TfrmReportFilter d(db, notifier, ReportSelection::instance(), parent);
    return d.run(reportName);
}

bool SelectWaiterFilters(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName)
{
    TfrmWaiterFilter d(db, notifier, ReportSelection::instance(), parent);
    return d.run(reportName);
}

bool SelectStockDepartment(Database& db, Notifier& notifier, QWidget* parent, const QString& reportName,
                           QString* department)
{
    // The stock dialog writes no ReportSelection. Its only output is the department copied out
    // through the pointer, which may be null.
    TfrmStockFilter d(db, notifier, parent);
    return d.run(reportName, department);
}
