#include "reports/SelectionLogic.h"

#include "data/Notifier.h"
#include "data/TDM.h"

namespace {
const QString kAll = QStringLiteral("All");

QStringList column(Dataset& ds, const QString& field, bool sorted)
{
    QStringList out;
    if (!ds.isOpen())
        return out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    if (sorted)
        out.sort(Qt::CaseInsensitive);
    return out;
}

QString cut(const QString& s)
{
    return s.left(ReportSelection::kFilterLength);
}
} // namespace

DateRangeSelection::DateRangeSelection(TDM& dm, Notifier& notifier, ReportSelection& sel)
    : m_dm(dm), m_notifier(notifier), m_sel(sel)
{
}

void DateRangeSelection::show(const QString& reportName, bool withDepartment, const QDate& today)
{
    m_withDepartment = withDepartment;
    m_caption = (withDepartment ? QStringLiteral("Select date range/dept for ")
                                : QStringLiteral("Select date range for ")) +
                reportName;
    m_all = true;
    m_department.clear();
    m_dm.qDept.open();
    from = to = today;
}

void DateRangeSelection::setAllDepartments(bool all)
{
    m_all = all;
    if (all)
        m_department.clear();
}

QStringList DateRangeSelection::departments() const
{
    return column(m_dm.qDept, QStringLiteral("DeptName"), false);
}

bool DateRangeSelection::accept()
{
    if (to < from) {
        m_notifier.errorCloses(
            QStringLiteral("Invalid date range chosen\r\rFROM date cannot be greater that TO date"));
        return false;
    }
    m_sel.RangeFrom = from;
    m_sel.RangeTo = to;
    m_sel.RangeDepartment = m_all ? QString() : m_department;
    return true;
}

void DateRangeSelection::close()
{
    m_dm.qDept.close();
}

ReportFilterSelection::ReportFilterSelection(TDM& dm, Notifier& notifier, ReportSelection& sel)
    : m_dm(dm), m_notifier(notifier), m_sel(sel)
{
}

void ReportFilterSelection::show(const QString& reportName, const QDate& today)
{
    m_caption = QStringLiteral("Select filters for ") + reportName;
    m_allDept = m_allItem = m_allTill = true;
    m_department.clear();
    m_item.clear();
    m_till.clear();
    m_focus = SelectionFocus::None;
    from = to = today;
    timeFrom = QTime(0, 1);
    timeTo = QTime(23, 0);
    // Only stations with a station number are offered.
    m_dm.qPosCfg.close();
    m_dm.qPosCfg.setSql(QStringLiteral("select * from PosCfg where coalesce(PosStn, '') not in ('', '0')"));
    m_dm.qPosCfg.open();
    m_dm.qDept.open();
    queryItems();
}

void ReportFilterSelection::queryItems()
{
    m_dm.qStock.close();
    if (m_allDept || m_department.isEmpty()) {
        m_dm.qStock.setSql(QStringLiteral("select * from Stock"));
        m_dm.qStock.setParams({});
    } else {
        m_dm.qStock.setSql(QStringLiteral("select * from Stock where StkDept = :dept"));
        m_dm.qStock.setParams({{QStringLiteral("dept"), m_department}});
    }
    m_dm.qStock.open();
}

void ReportFilterSelection::setAllDepartments(bool all)
{
    m_allDept = all;
    if (all) {
        m_department.clear();
        queryItems();
    }
}

void ReportFilterSelection::setAllItems(bool all)
{
    m_allItem = all;
}
void ReportFilterSelection::setAllTills(bool all)
{
    m_allTill = all;
}

QStringList ReportFilterSelection::departments() const
{
    return column(m_dm.qDept, QStringLiteral("DeptName"), true);
}
QStringList ReportFilterSelection::items() const
{
    return column(m_dm.qStock, QStringLiteral("StkDesc"), true);
}
QStringList ReportFilterSelection::tills() const
{
    return column(m_dm.qPosCfg, QStringLiteral("StnName"), false);
}

void ReportFilterSelection::chooseDepartment(const QString& name)
{
    m_department = name;
    queryItems();
}

void ReportFilterSelection::chooseItem(const QString& name)
{
    m_item = name;
    if (m_allDept)
        queryItems();
}

bool ReportFilterSelection::fail(const QString& message, SelectionFocus focus)
{
    m_notifier.errorCloses(message);
    m_focus = focus;
    return false;
}

bool ReportFilterSelection::accept()
{
    m_focus = SelectionFocus::None;
    if (!m_allDept && m_department.isEmpty())
        return fail(QStringLiteral("Please select a Department"), SelectionFocus::DepartmentList);
    if (!m_allItem && m_item.isEmpty())
        return fail(QStringLiteral("Please select an Inventory item"), SelectionFocus::ItemList);
    if (!m_allTill && m_till.isEmpty())
        return fail(QStringLiteral("Please select a Till Point"), SelectionFocus::TillList);
    if (to < from)
        return fail(QStringLiteral("Incorrect date sequence"), SelectionFocus::FromDate);
    if (timeTo < timeFrom)
        return fail(QStringLiteral("Incorrect time sequence"), SelectionFocus::FromTime);
    m_sel.FilterDepartment = m_allDept ? kAll : cut(m_department);
    m_sel.FilterItem = m_allItem ? kAll : cut(m_item);
    m_sel.FilterTill = m_allTill ? kAll : cut(m_till);
    m_sel.FilterFrom = from;
    m_sel.FilterTo = to;
    m_sel.FilterTimeFrom = timeFrom;
    m_sel.FilterTimeTo = timeTo;
    close();
    return true;
}

void ReportFilterSelection::close()
{
    // The shared queries get their own statements back.
    m_dm.qStock.close();
    m_dm.qStock.setSql(QStringLiteral("select * from Stock"));
    m_dm.qStock.setParams({});
    m_dm.qPosCfg.close();
    m_dm.qPosCfg.setSql(QStringLiteral("select * from PosCfg"));
    m_dm.qDept.close();
}

WaiterFilterSelection::WaiterFilterSelection(TDM& dm, Notifier& notifier, ReportSelection& sel)
    : m_dm(dm), m_notifier(notifier), m_sel(sel)
{
}

void WaiterFilterSelection::show(const QString& reportName, const QDate& today)
{
    m_caption = QStringLiteral("Select filters for ") + reportName;
    m_all = true;
    m_waiter.clear();
    m_focus = SelectionFocus::None;
    from = to = today;
    m_dm.qUsers.open();
}

void WaiterFilterSelection::setAllWaiters(bool all)
{
    m_all = all;
    if (all)
        m_waiter.clear();
}

QStringList WaiterFilterSelection::waiters() const
{
    return column(m_dm.qUsers, QStringLiteral("Name"), true);
}

bool WaiterFilterSelection::accept()
{
    m_focus = SelectionFocus::None;
    if (!m_all && m_waiter.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("Please select a Waitron"));
        m_focus = SelectionFocus::WaiterList;
        return false;
    }
    if (to < from) {
        m_notifier.errorCloses(QStringLiteral("Incorrect date sequence"));
        m_focus = SelectionFocus::FromDate;
        return false;
    }
    m_sel.FilterWaiter = m_all ? kAll : cut(m_waiter);
    m_sel.FilterFrom = from;
    m_sel.FilterTo = to;
    return true;
}

void WaiterFilterSelection::close()
{
    m_dm.qUsers.close();
}

StockFilterSelection::StockFilterSelection(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

void StockFilterSelection::show(const QString& reportName)
{
    m_caption = QStringLiteral("Select department for ") + reportName;
    m_all = true;
    m_department.clear();
    m_focus = SelectionFocus::None;
}

void StockFilterSelection::setAllDepartments(bool all)
{
    m_all = all;
    if (all)
        m_department.clear();
}

QStringList StockFilterSelection::departments() const
{
    return column(m_dm.qDept, QStringLiteral("DeptName"), false);
}

bool StockFilterSelection::accept()
{
    m_focus = SelectionFocus::None;
    if (!m_all && m_department.isEmpty()) {
        m_notifier.errorCloses(QStringLiteral("Please select a Department"));
        m_focus = SelectionFocus::DepartmentList;
        return false;
    }
    return true;
}
