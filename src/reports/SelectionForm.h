#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <vector>

class Notifier;

// One "All or one" choice of a selection dialog: while "All" is ticked the
// list is disabled and offers nothing; unticked, it offers its entries and
// one may be chosen.
class AllOrOne {
public:
    struct Setup {
        QString field = {};   // the object name of its list, where a refusal puts the focus
        QString label = {};   // "Department"; empty for the radio form
        QString missing = {}; // the refusal when unticked with nothing chosen; empty when that is allowed
        bool sorted = false;
        // The radio form ("All Departments" / "Select Department") instead of an "All" check box.
        QString allText = QStringLiteral("All");
        QString oneText = {};
    };
    using Source = std::function<QStringList()>;

    AllOrOne(Setup setup, Source source) : m_setup(std::move(setup)), m_source(std::move(source)) {}

    const Setup& setup() const { return m_setup; }
    void reset();
    bool all() const { return m_all; }
    // Ticking "All" clears the choice.
    void setAll(bool all);
    bool listEnabled() const { return !m_all; }
    // What the list offers: nothing while "All" is ticked.
    QStringList entries() const;
    void choose(const QString& text) { m_chosen = text; }
    QString chosen() const { return m_chosen; }
    // "All" when ticked, otherwise the chosen text cut to the filters' length.
    QString value() const;
    bool isMissing() const { return m_visible && !m_all && m_chosen.isEmpty() && !m_setup.missing.isEmpty(); }
    // A choice a dialog shows only in one of its modes.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    Setup m_setup;
    Source m_source;
    bool m_all = true;
    bool m_visible = true;
    QString m_chosen;
};

// The shared core of the selection dialogs: the caption, the "All or one"
// choices, the period (From Date and To Date, both today at the start), the
// time window, and the checks of OK in their order: each choice that is
// missing, then the period, then the time window. The first failure shows
// its error (one that closes by itself), says where the focus goes and keeps
// the dialog open. A dialog is a declaration: what it asks for, in the order
// of its rows, and what it stores on acceptance.
class SelectionForm {
public:
    enum class RowKind { Period, TimeWindow, Choice };
    struct Row {
        RowKind kind;
        int choice = -1; // index into choices() for a choice row
    };
    struct PeriodCheck {
        QString message;
        QString focus; // empty: the focus stays where it is
    };

    explicit SelectionForm(Notifier& notifier) : m_notifier(notifier) {}
    virtual ~SelectionForm() = default;
    SelectionForm(const SelectionForm&) = delete;
    SelectionForm& operator=(const SelectionForm&) = delete;

    // The declaration, in the order of the dialog's rows.
    AllOrOne& addChoice(AllOrOne::Setup setup, AllOrOne::Source source);
    void addPeriod(PeriodCheck check);
    void addTimeWindow(PeriodCheck check, QTime from, QTime to);

    // Each run starts from nothing chosen: "All" everywhere, today, the default times.
    void start(const QString& caption, const QDate& today = QDate::currentDate());
    QString caption() const { return m_caption; }
    const std::vector<Row>& rows() const { return m_rows; }
    bool hasPeriod() const { return m_period.has_value(); }
    bool hasTimeWindow() const { return m_time.has_value(); }
    int choiceCount() const { return int(m_choices.size()); }
    AllOrOne& choice(int i) { return *m_choices.at(std::size_t(i)); }
    // The choice whose list has that object name.
    AllOrOne* choice(const QString& field);

    // OK: false keeps the dialog open, with focus() naming the control to focus.
    bool accept();
    QString focus() const { return m_focus; }

    QDate from, to;
    QTime timeFrom, timeTo;

protected:
    // What the dialog stores once every check passed.
    virtual void store() = 0;

private:
    bool refuse(const QString& message, const QString& focus);

    Notifier& m_notifier;
    QString m_caption;
    std::vector<std::unique_ptr<AllOrOne>> m_choices;
    std::vector<Row> m_rows;
    std::optional<PeriodCheck> m_period, m_time;
    QTime m_defaultFrom, m_defaultTo;
    QString m_focus;
};
