/*
 * Declares the four selection dialogs over SelectionForm. Each constructor adds its rows in window
 * order, with the texts of their refusals and a Source that queries the database whenever the list
 * is filled. show() starts a run with a caption built from the report name, and store() copies the
 * accepted values into ReportSelection or, for the stock dialog, into its result. selectionRules
 * builds and starts the same forms without a window, so the same checks and texts apply.
 */
#include "reports/SelectionLogic.h"

#include "data/Database.h"

namespace {
// One column of a statement's rows, in the order read.
QStringList column(Database& db, const QString& sql, const Params& params = {})
{
    // Only the first column of each row is read, as text; no rows give an empty list.
    QStringList out;
    Database::Rows rows = db.select(sql, params);
    while (rows.next())
        out << rows.value(0).toString();
    return out;
}

AllOrOne::Source departmentNames(Database& db)
{
    // The lambda holds the database by reference, so the Database must outlive the form. The query
    // runs again each time the list is filled.
    return [&db] { return column(db, QStringLiteral("select DeptName from Dept")); };
}

// Shared by the report and waiter filters: a To Date before the From Date is refused with this
// text, and the focus moves to the From Date control.
const SelectionForm::PeriodCheck kDateSequence{QStringLiteral("Incorrect date sequence"),
                                               SelectionField::FromDate};
} // namespace

// Rows are declared in the order the window shows them.

DateRangeSelection::DateRangeSelection(Database& db, Notifier& notifier, ReportSelection& sel)
    : SelectionForm(notifier), m_sel(sel)
{
    // This period check has an empty focus, so its refusal leaves the focus where it is. The
    // department has no missing text, so it may stay unchosen.
    addPeriod({QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date"), {}});
    m_department =
        &addChoice({SelectionField::Departments, QStringLiteral("Department"), {}}, departmentNames(db));
}

void DateRangeSelection::show(const QString& reportName, bool withDepartment, const QDate& today)
{
    // For example, report name Sales with withDepartment true gives the caption "Select date
    // range/dept for Sales".
    start((withDepartment ? QStringLiteral("Select date range/dept for ")
                          : QStringLiteral("Select date range for ")) +
              reportName,
          today);
    // Hiding the department also makes isMissing() false for it.
    m_department->setVisible(withDepartment);
}

void DateRangeSelection::store()
{
    m_sel.RangeFrom = from;
    m_sel.RangeTo = to;
    // An empty department stands for all departments. The chosen name is stored whole, not cut as
    // value() would cut it.
    m_sel.RangeDepartment = m_department->all() ? QString() : m_department->chosen();
}

ReportFilterSelection::ReportFilterSelection(Database& db, Notifier& notifier, ReportSelection& sel)
    : SelectionForm(notifier), m_sel(sel)
{
    addPeriod(kDateSequence);
    // The default window runs from 00:01 to 23:00. A To Time before the From Time is refused, and
    // the focus moves to the From Time control.
    addTimeWindow({QStringLiteral("Incorrect time sequence"), SelectionField::FromTime}, QTime(0, 1),
                  QTime(23, 0));
    // The true flag sorts the department names without regard to case.
    m_department = &addChoice({SelectionField::Departments, QStringLiteral("Department"),
                               QStringLiteral("Please select a Department"), true},
                              departmentNames(db));
    m_item =
        &addChoice({SelectionField::Items, QStringLiteral("Item"),
                    QStringLiteral("Please select an Inventory item"), true},
                   [this, &db] {
                       // Only the chosen department's items, once one is chosen.
                       if (m_department->all() || m_department->chosen().isEmpty())
                           return column(db, QStringLiteral("select StkDesc from Stock"));
                       // The chosen department is passed as a bound parameter rather than joined
                       // into the statement text.
                       return column(db, QStringLiteral("select StkDesc from Stock where StkDept = :dept"),
                                     {{QStringLiteral("dept"), m_department->chosen()}});
                   });
    // The till choice is not sorted, so tills keep the order the query returns.
    m_till = &addChoice(
        {SelectionField::Tills, QStringLiteral("Till Point"), QStringLiteral("Please select a Till Point")},
        [&db] {
            // Stations without a station number are not offered.
            QStringList tills = column(
                db, QStringLiteral("select PosStn from PosCfg where coalesce(PosStn, '') not in ('', '0')"));
            // For example, station 3 is offered as TILL3, and that prefixed text is what value()
            // stores.
            for (QString& t : tills)
                t.prepend(QStringLiteral("TILL"));
            return tills;
        });
}

void ReportFilterSelection::show(const QString& reportName, const QDate& today)
{
    start(QStringLiteral("Select filters for ") + reportName, today);
}

void ReportFilterSelection::store()
{
    // Each filter gets either "All" or its choice cut to the filter length by value().
    m_sel.FilterDepartment = m_department->value();
    m_sel.FilterItem = m_item->value();
    m_sel.FilterTill = m_till->value();
    m_sel.FilterFrom = from;
    m_sel.FilterTo = to;
    m_sel.FilterTimeFrom = timeFrom;
    m_sel.FilterTimeTo = timeTo;
}

WaiterFilterSelection::WaiterFilterSelection(Database& db, Notifier& notifier, ReportSelection& sel)
    : SelectionForm(notifier), m_sel(sel)
{
    // The waiter row is declared first, so it shows above the period. accept() still checks
    // choices before the period whatever the row order.
    m_waiter = &addChoice(
        {SelectionField::Waiters, QStringLiteral("Waiter"), QStringLiteral("Please select a Waitron"), true},
        [&db] { return column(db, QStringLiteral("select Name from Users")); });
    addPeriod(kDateSequence);
}

void WaiterFilterSelection::show(const QString& reportName, const QDate& today)
{
    start(QStringLiteral("Select filters for ") + reportName, today);
}

void WaiterFilterSelection::store()
{
    m_sel.FilterWaiter = m_waiter->value();
    m_sel.FilterFrom = from;
    m_sel.FilterTo = to;
}

StockFilterSelection::StockFilterSelection(Database& db, Notifier& notifier) : SelectionForm(notifier)
{
    // With no label and the two texts, this choice takes the radio form. Because it has a missing
    // text, picking Select Department without choosing one is refused.
    m_department = &addChoice({SelectionField::Departments,
                               {},
                               QStringLiteral("Please select a Department"),
                               false,
                               QStringLiteral("All Departments"),
                               QStringLiteral("Select Department")},
                              departmentNames(db));
}

void StockFilterSelection::show(const QString& reportName)
{
    start(QStringLiteral("Select department for ") + reportName);
    // Clearing the result means a cancelled run reports nothing from an earlier acceptance.
    m_result.clear();
}

void StockFilterSelection::store()
{
    // Unlike value(), the chosen name is kept whole here.
    m_result = m_department->all() ? QStringLiteral("All") : m_department->chosen();
}

std::unique_ptr<SelectionForm> selectionRules(SelectionKind kind, const QString& dialogName, Database& db,
                                              Notifier& notifier, ReportSelection& sel)
{
    // Both date-range kinds build the same form; they differ only in whether the department is
    // shown.
    switch (kind) {
    case SelectionKind::DateRange:
    case SelectionKind::DateRangeWithDepartment: {
        auto f = std::make_unique<DateRangeSelection>(db, notifier, sel);
        f->show(dialogName, kind == SelectionKind::DateRangeWithDepartment);
        return f;
    }
    case SelectionKind::SalesFilters: {
        auto f = std::make_unique<ReportFilterSelection>(db, notifier, sel);
        f->show(dialogName);
        return f;
    }
    case SelectionKind::WaiterFilter: {
        auto f = std::make_unique<WaiterFilterSelection>(db, notifier, sel);
        f->show(dialogName);
        return f;
    }
    case SelectionKind::StockDepartment: {
        auto f = std::make_unique<StockFilterSelection>(db, notifier);
        f->show(dialogName);
        return f;
    }
    // These kinds show no dialog, so no rules are built.
    case SelectionKind::None:
    case SelectionKind::Account:
        break;
    }
    return nullptr;
}
