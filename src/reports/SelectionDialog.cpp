/*
 * Builds a form dialog from a SelectionForm's rows and keeps the two in step: a period row gets
 * two date edits, a time-window row two time edits, and each choice row an "all or one" control
 * with a list. Each user change to a choice goes into the form's choice and then refills every
 * list from the form. load() copies the form into the widgets, and the dialog shows nothing of the
 * form until it is called. okClicked() copies the dates and times back and closes only if the form
 * accepts. Widgets are found by object names taken from each choice's field.
 */
#include "reports/SelectionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// The object name lets okClicked move focus here when the form names "FromDate" or "ToDate".
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

QTimeEdit* timeEdit(const QString& name, QWidget* parent)
{
    auto* e = new QTimeEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}
} // namespace

SelectionDialog::SelectionDialog(std::unique_ptr<SelectionForm> form, QWidget* parent)
    : QDialog(parent), m_form(std::move(form))
{
    auto* layout = new QFormLayout(this);
    for (const SelectionForm::Row& row : m_form->rows()) {
        switch (row.kind) {
        case SelectionForm::RowKind::Period:
            addPeriodRows(layout);
            break;
        case SelectionForm::RowKind::TimeWindow:
            addTimeRows(layout);
            break;
        case SelectionForm::RowKind::Choice:
            addChoiceRow(layout, row.choice);
            break;
        }
    }
    // The buttons are added after every selection row, so they come last. OK goes to okClicked
    // rather than straight to accept, so the form can refuse the input.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SelectionDialog::okClicked);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SelectionDialog::~SelectionDialog() = default;

void SelectionDialog::addPeriodRows(QFormLayout* form)
{
    m_fromDate = dateEdit(QStringLiteral("FromDate"), this);
    m_toDate = dateEdit(QStringLiteral("ToDate"), this);
    form->addRow(QStringLiteral("From Date"), m_fromDate);
    form->addRow(QStringLiteral("To Date"), m_toDate);
}

void SelectionDialog::addTimeRows(QFormLayout* form)
{
    m_fromTime = timeEdit(QStringLiteral("FromTime"), this);
    m_toTime = timeEdit(QStringLiteral("ToTime"), this);
    form->addRow(QStringLiteral("From Time"), m_fromTime);
    form->addRow(QStringLiteral("To Time"), m_toTime);
}

void SelectionDialog::addChoiceRow(QFormLayout* form, int index)
{
    const AllOrOne::Setup& setup = m_form->choice(index).setup();
    // fillLists and load pair m_choices[i] with m_form->choice(i), so the choice rows must carry
    // indices 0, 1, 2… in row order.
    ChoiceControls c;
    c.panel = new QWidget(this);
    c.list = new QComboBox(c.panel);
    c.list->setObjectName(setup.field);
    c.list->setMinimumWidth(220); // department, item and waiter names are read in full
    // An empty oneText gives a check box beside the list. Otherwise there are two radio buttons.
    // The second radio button is not connected: because radio buttons in one parent are
    // auto-exclusive, checking it unchecks "all", which sends toggled(false).
    if (setup.oneText.isEmpty()) {
        // "All" beside the list, on the choice's labelled row.
        auto* line = new QHBoxLayout(c.panel);
        line->setContentsMargins(0, 0, 0, 0);
        c.all = new QCheckBox(setup.allText, c.panel);
        line->addWidget(c.all);
        line->addWidget(c.list, 1);
        form->addRow(setup.label, c.panel);
        connect(c.all, &QAbstractButton::toggled, this, [this, index](bool all) { allToggled(index, all); });
    } else {
        // Two radio buttons above the list.
        auto* column = new QVBoxLayout(c.panel);
        column->setContentsMargins(0, 0, 0, 0);
        c.all = new QRadioButton(setup.allText, c.panel);
        auto* one = new QRadioButton(setup.oneText, c.panel);
        column->addWidget(c.all);
        column->addWidget(one);
        column->addWidget(c.list);
        form->addRow(c.panel);
        connect(c.all, &QAbstractButton::toggled, this, [this, index](bool all) { allToggled(index, all); });
    }
    // allButton() searches by this name, for example "DeptAll" for the field "Dept".
    c.all->setObjectName(setup.field + QStringLiteral("All"));
    // textActivated fires only on a user's choice, not when the list is changed in code. The lists
    // are refilled because another choice's entries can depend on this one.
    connect(c.list, &QComboBox::textActivated, this, [this, index](const QString& text) {
        m_form->choice(index).choose(text);
        fillLists();
    });
    m_choices << c;
}

void SelectionDialog::allToggled(int index, bool all)
{
    m_form->choice(index).setAll(all);
    fillLists();
}

// Each list holds the entries only while it is enabled, and keeps its choice
// while that is still offered (the items of another department are not).
void SelectionDialog::fillLists()
{
    for (int i = 0; i < m_choices.size(); ++i) {
        AllOrOne& choice = m_form->choice(i);
        QComboBox* list = m_choices[i].list;
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(choice.entries());
        list->setEnabled(choice.listEnabled());
        // For example, if "Bar" was chosen but the new entries no longer contain it, findText
        // gives -1. The choice is then cleared and the list shows nothing selected.
        const int at = choice.chosen().isEmpty() ? -1 : list->findText(choice.chosen());
        if (at < 0)
            choice.choose(QString());
        list->setCurrentIndex(at);
    }
}

void SelectionDialog::load()
{
    setWindowTitle(m_form->caption());
    for (int i = 0; i < m_choices.size(); ++i) {
        // The blocker stops setChecked from calling allToggled and refilling the lists once per
        // choice. fillLists runs once, after the loop.
        const QSignalBlocker block(m_choices[i].all);
        m_choices[i].all->setChecked(m_form->choice(i).all());
        if (auto* rows = qobject_cast<QFormLayout*>(layout()))
            rows->setRowVisible(m_choices[i].panel, m_form->choice(i).isVisible());
    }
    fillLists();
    // These are null when the form has no period row. The "to" edit is always created together
    // with the "from" edit.
    if (m_fromDate) {
        m_fromDate->setDate(m_form->from);
        m_toDate->setDate(m_form->to);
    }
    if (m_fromTime) {
        m_fromTime->setTime(m_form->timeFrom);
        m_toTime->setTime(m_form->timeTo);
    }
    adjustSize();
}

void SelectionDialog::okClicked()
{
    if (m_fromDate) {
        m_form->from = m_fromDate->date();
        m_form->to = m_toDate->date();
    }
    if (m_fromTime) {
        m_form->timeFrom = m_fromTime->time();
        m_form->timeTo = m_toTime->time();
    }
    if (m_form->accept()) {
        accept();
        return;
    }
    // When the form refuses, the dialog stays open and focus moves to the widget whose object name
    // the form gives. An empty name moves nothing.
    if (auto* target = findChild<QWidget*>(m_form->focus()); target && !m_form->focus().isEmpty())
        target->setFocus();
}

QComboBox* SelectionDialog::list(const QString& field) const
{
    return findChild<QComboBox*>(field);
}

QAbstractButton* SelectionDialog::allButton(const QString& field) const
{
    return findChild<QAbstractButton*>(field + QStringLiteral("All"));
}

// Both layouts put the list directly in the choice's panel, so the list's parent is the panel
// shown or hidden by load().
QWidget* SelectionDialog::choicePanel(const QString& field) const
{
    QComboBox* l = list(field);
    return l ? l->parentWidget() : nullptr;
}
