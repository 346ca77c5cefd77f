/*
 * Implements the state of an All-or-one choice and of the shared form. Rows are recorded in the
 * order they are declared, start() resets each run, and accept() runs the checks in a fixed order
 * before calling the subclass's store().
 */
#include "reports/SelectionForm.h"

#include "data/Notifier.h"
#include "reports/ReportSelection.h"

void AllOrOne::reset()
{
    // A reset choice stands at All with nothing chosen, as start() needs for each run.
    m_all = true;
    m_chosen.clear();
}

void AllOrOne::setAll(bool all)
{
    m_all = all;
    // Unticking keeps the former choice; only ticking All discards it.
    if (all)
        m_chosen.clear();
}

QStringList AllOrOne::entries() const
{
    // Nothing is offered while All is ticked or there is no source, so the source, a database
    // query in the declared dialogs, runs only for an enabled list.
    if (m_all || !m_source)
        return {};
    QStringList out = m_source();
    if (m_setup.sorted)
        out.sort(Qt::CaseInsensitive);
    return out;
}

QString AllOrOne::value() const
{
    // A chosen text longer than ReportSelection::kFilterLength is cut to that many characters
    // here, while chosen() still returns it whole.
    return m_all ? QStringLiteral("All") : m_chosen.left(ReportSelection::kFilterLength);
}

AllOrOne& SelectionForm::addChoice(AllOrOne::Setup setup, AllOrOne::Source source)
{
    m_choices.push_back(std::make_unique<AllOrOne>(std::move(setup), std::move(source)));
    // The row keeps the choice's index. Choices are only ever appended, so the index stays valid.
    m_rows.push_back({RowKind::Choice, int(m_choices.size()) - 1});
    return *m_choices.back();
}

void SelectionForm::addPeriod(PeriodCheck check)
{
    m_period = std::move(check);
    m_rows.push_back({RowKind::Period});
}

void SelectionForm::addTimeWindow(PeriodCheck check, QTime from, QTime to)
{
    m_time = std::move(check);
    m_defaultFrom = from;
    m_defaultTo = to;
    m_rows.push_back({RowKind::TimeWindow});
}

AllOrOne* SelectionForm::choice(const QString& field)
{
    for (auto& c : m_choices)
        if (c->setup().field == field)
            return c.get();
    return nullptr;
}

void SelectionForm::start(const QString& caption, const QDate& today)
{
    m_caption = caption;
    for (auto& c : m_choices)
        c->reset();
    from = to = today;
    timeFrom = m_defaultFrom;
    timeTo = m_defaultTo;
    m_focus.clear();
}

bool SelectionForm::refuse(const QString& message, const QString& focus)
{
    m_notifier.errorCloses(message);
    m_focus = focus;
    return false;
}

bool SelectionForm::accept()
{
    // Clearing the focus first means a passing OK leaves no stale target behind.
    m_focus.clear();
    // Choices are checked in the order they were declared, so the first missing one wins. For
    // example, with department and item both missing, the department's message shows and the focus
    // goes to its list.
    for (const auto& c : m_choices)
        if (c->isMissing())
            return refuse(c->setup().missing, c->setup().field);
    if (m_period && to < from)
        return refuse(m_period->message, m_period->focus);
    if (m_time && timeTo < timeFrom)
        return refuse(m_time->message, m_time->focus);
    // store() runs only after every check passed, so a refused OK writes nothing.
    store();
    return true;
}
