#include "reports/SelectionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
QDateEdit* dateEdit(QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QTimeEdit* timeEdit(QWidget* parent)
{
    auto* e = new QTimeEdit(parent);
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

QDialogButtonBox* okCancel(QDialog* d)
{
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

// A list with nothing chosen, holding the entries only while it is enabled.
void fillList(QComboBox* list, const QStringList& entries, bool enabled)
{
    list->blockSignals(true);
    list->clear();
    if (enabled)
        list->addItems(entries);
    list->setCurrentIndex(-1);
    list->setEnabled(enabled);
    list->blockSignals(false);
}

// A row: "All" check box and its list.
QWidget* allAndList(QWidget* parent, QCheckBox* all, QComboBox* list)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(all);
    l->addWidget(list, 1);
    return w;
}

void focusOn(SelectionFocus f, const QMap<SelectionFocus, QWidget*>& controls)
{
    if (QWidget* w = controls.value(f))
        w->setFocus();
}
} // namespace

TfrmDateRange::TfrmDateRange(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : QDialog(parent), m_logic(dm, notifier, sel)
{
    setObjectName(QStringLiteral("TfrmDateRange"));
    auto* form = new QFormLayout(this);
    fromDate = dateEdit(this);
    toDate = dateEdit(this);
    form->addRow(QStringLiteral("From Date"), fromDate);
    form->addRow(QStringLiteral("To Date"), toDate);
    departmentPanel = new QWidget(this);
    auto* dl = new QFormLayout(departmentPanel);
    dl->setContentsMargins(0, 0, 0, 0);
    allDepartments = new QCheckBox(QStringLiteral("All"), departmentPanel);
    departments = new QComboBox(departmentPanel);
    dl->addRow(QStringLiteral("Department"), allAndList(departmentPanel, allDepartments, departments));
    form->addRow(departmentPanel);
    buttons = okCancel(this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDateRange::okClicked);
    connect(allDepartments, &QCheckBox::toggled, this, [this](bool all) {
        m_logic.setAllDepartments(all);
        fillList(departments, m_logic.departments(), m_logic.listEnabled());
    });
    connect(departments, &QComboBox::textActivated, this,
            [this](const QString& t) { m_logic.chooseDepartment(t); });
    connect(this, &QDialog::finished, this, [this] { m_logic.close(); });
}

void TfrmDateRange::start(const QString& reportName, bool withDepartment)
{
    m_logic.show(reportName, withDepartment);
    setWindowTitle(m_logic.caption());
    departmentPanel->setVisible(withDepartment);
    allDepartments->blockSignals(true);
    allDepartments->setChecked(true);
    allDepartments->blockSignals(false);
    fillList(departments, {}, false);
    fromDate->setDate(m_logic.from);
    toDate->setDate(m_logic.to);
    adjustSize();
}

bool TfrmDateRange::run(const QString& reportName, bool withDepartment)
{
    start(reportName, withDepartment);
    return exec() == QDialog::Accepted;
}

void TfrmDateRange::okClicked()
{
    m_logic.from = fromDate->date();
    m_logic.to = toDate->date();
    if (m_logic.accept())
        accept();
}

TfrmReportFilter::TfrmReportFilter(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : QDialog(parent), m_logic(dm, notifier, sel)
{
    setObjectName(QStringLiteral("TfrmReportFilter"));
    auto* form = new QFormLayout(this);
    fromDate = dateEdit(this);
    toDate = dateEdit(this);
    fromTime = timeEdit(this);
    toTime = timeEdit(this);
    allDepartments = new QCheckBox(QStringLiteral("All"), this);
    allItems = new QCheckBox(QStringLiteral("All"), this);
    allTills = new QCheckBox(QStringLiteral("All"), this);
    departments = new QComboBox(this);
    items = new QComboBox(this);
    tills = new QComboBox(this);
    form->addRow(QStringLiteral("From Date"), fromDate);
    form->addRow(QStringLiteral("To Date"), toDate);
    form->addRow(QStringLiteral("From Time"), fromTime);
    form->addRow(QStringLiteral("To Time"), toTime);
    form->addRow(QStringLiteral("Department"), allAndList(this, allDepartments, departments));
    form->addRow(QStringLiteral("Item"), allAndList(this, allItems, items));
    form->addRow(QStringLiteral("Till Point"), allAndList(this, allTills, tills));
    buttons = okCancel(this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmReportFilter::okClicked);
    connect(allDepartments, &QCheckBox::toggled, this, [this](bool all) {
        m_logic.setAllDepartments(all);
        fillList(departments, m_logic.departments(), !all);
        fillItems();
    });
    connect(allItems, &QCheckBox::toggled, this, [this](bool all) {
        m_logic.setAllItems(all);
        fillItems();
    });
    connect(allTills, &QCheckBox::toggled, this, [this](bool all) {
        m_logic.setAllTills(all);
        fillList(tills, m_logic.tills(), !all);
    });
    connect(departments, &QComboBox::textActivated, this, [this](const QString& t) {
        m_logic.chooseDepartment(t);
        fillItems();
    });
    connect(items, &QComboBox::textActivated, this, [this](const QString& t) { m_logic.chooseItem(t); });
    connect(tills, &QComboBox::textActivated, this, [this](const QString& t) { m_logic.chooseTill(t); });
    connect(this, &QDialog::rejected, this, [this] { m_logic.close(); });
}

void TfrmReportFilter::fillItems()
{
    const QString chosen = m_logic.item();
    fillList(items, m_logic.items(), !m_logic.allItems());
    const int i = items->findText(chosen);
    if (i >= 0)
        items->setCurrentIndex(i);
    else
        m_logic.chooseItem(QString());
}

void TfrmReportFilter::start(const QString& reportName)
{
    m_logic.show(reportName);
    setWindowTitle(m_logic.caption());
    for (QCheckBox* b : {allDepartments, allItems, allTills}) {
        b->blockSignals(true);
        b->setChecked(true);
        b->blockSignals(false);
    }
    for (QComboBox* c : {departments, items, tills})
        fillList(c, {}, false);
    fromDate->setDate(m_logic.from);
    toDate->setDate(m_logic.to);
    fromTime->setTime(m_logic.timeFrom);
    toTime->setTime(m_logic.timeTo);
}

bool TfrmReportFilter::run(const QString& reportName)
{
    start(reportName);
    return exec() == QDialog::Accepted;
}

void TfrmReportFilter::okClicked()
{
    m_logic.from = fromDate->date();
    m_logic.to = toDate->date();
    m_logic.timeFrom = fromTime->time();
    m_logic.timeTo = toTime->time();
    if (m_logic.accept())
        accept();
    else
        focusOn(m_logic.focus(), {{SelectionFocus::DepartmentList, departments},
                                  {SelectionFocus::ItemList, items},
                                  {SelectionFocus::TillList, tills},
                                  {SelectionFocus::FromDate, fromDate},
                                  {SelectionFocus::FromTime, fromTime}});
}

TfrmWaiterFilter::TfrmWaiterFilter(TDM& dm, Notifier& notifier, ReportSelection& sel, QWidget* parent)
    : QDialog(parent), m_logic(dm, notifier, sel)
{
    setObjectName(QStringLiteral("TfrmWaiterFilter"));
    auto* form = new QFormLayout(this);
    fromDate = dateEdit(this);
    toDate = dateEdit(this);
    allWaiters = new QCheckBox(QStringLiteral("All"), this);
    waiters = new QComboBox(this);
    form->addRow(QStringLiteral("Waiter"), allAndList(this, allWaiters, waiters));
    form->addRow(QStringLiteral("From Date"), fromDate);
    form->addRow(QStringLiteral("To Date"), toDate);
    buttons = okCancel(this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmWaiterFilter::okClicked);
    connect(allWaiters, &QCheckBox::toggled, this, [this](bool all) {
        m_logic.setAllWaiters(all);
        fillList(waiters, m_logic.waiters(), !all);
    });
    connect(waiters, &QComboBox::textActivated, this, [this](const QString& t) { m_logic.chooseWaiter(t); });
    connect(this, &QDialog::finished, this, [this] { m_logic.close(); });
}

void TfrmWaiterFilter::start(const QString& reportName)
{
    m_logic.show(reportName);
    setWindowTitle(m_logic.caption());
    allWaiters->blockSignals(true);
    allWaiters->setChecked(true);
    allWaiters->blockSignals(false);
    fillList(waiters, {}, false);
    fromDate->setDate(m_logic.from);
    toDate->setDate(m_logic.to);
}

bool TfrmWaiterFilter::run(const QString& reportName)
{
    start(reportName);
    return exec() == QDialog::Accepted;
}

void TfrmWaiterFilter::okClicked()
{
    m_logic.from = fromDate->date();
    m_logic.to = toDate->date();
    if (m_logic.accept())
        accept();
    else
        focusOn(m_logic.focus(),
                {{SelectionFocus::WaiterList, waiters}, {SelectionFocus::FromDate, fromDate}});
}

TfrmStockFilter::TfrmStockFilter(TDM& dm, Notifier& notifier, QWidget* parent)
    : QDialog(parent), m_logic(dm, notifier)
{
    setObjectName(QStringLiteral("TfrmStockFilter"));
    auto* layout = new QVBoxLayout(this);
    allDepartments = new QRadioButton(QStringLiteral("All Departments"), this);
    oneDepartment = new QRadioButton(QStringLiteral("Select Department"), this);
    departments = new QComboBox(this);
    layout->addWidget(allDepartments);
    layout->addWidget(oneDepartment);
    layout->addWidget(departments);
    buttons = okCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmStockFilter::okClicked);
    connect(allDepartments, &QRadioButton::toggled, this, [this](bool all) {
        m_logic.setAllDepartments(all);
        fillList(departments, m_logic.departments(), !all);
    });
    connect(departments, &QComboBox::textActivated, this,
            [this](const QString& t) { m_logic.chooseDepartment(t); });
}

void TfrmStockFilter::start(const QString& reportName)
{
    m_logic.show(reportName);
    setWindowTitle(m_logic.caption());
    allDepartments->blockSignals(true);
    allDepartments->setChecked(true);
    allDepartments->blockSignals(false);
    fillList(departments, {}, false);
}

bool TfrmStockFilter::run(const QString& reportName, QString* department)
{
    start(reportName);
    const bool ok = exec() == QDialog::Accepted;
    if (department)
        *department = ok ? m_logic.result() : QString();
    return ok;
}

void TfrmStockFilter::okClicked()
{
    if (m_logic.accept())
        accept();
    else
        departments->setFocus();
}

bool SelectDateRange(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName,
                     bool withDepartment)
{
    TfrmDateRange d(dm, notifier, ReportSelection::instance(), parent);
    return d.run(reportName, withDepartment);
}

bool SelectReportFilters(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName)
{
    TfrmReportFilter d(dm, notifier, ReportSelection::instance(), parent);
    return d.run(reportName);
}

bool SelectWaiterFilters(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName)
{
    TfrmWaiterFilter d(dm, notifier, ReportSelection::instance(), parent);
    return d.run(reportName);
}

bool SelectStockDepartment(TDM& dm, Notifier& notifier, QWidget* parent, const QString& reportName,
                           QString* department)
{
    TfrmStockFilter d(dm, notifier, parent);
    return d.run(reportName, department);
}
