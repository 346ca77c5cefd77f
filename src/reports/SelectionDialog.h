#pragma once

#include "reports/SelectionForm.h"

#include <memory>
#include <QDialog>
#include <QHash>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QFormLayout;
class QTimeEdit;

// The window of a selection dialog, built from its declaration: the rows in
// their order ("From Date"/"To Date", "From Time"/"To Time", each "All or one"
// choice as an "All" check box beside its list or as a pair of radio
// buttons above it), then OK and Cancel. Ticking "All" disables and empties
// the list; a list is filled when it is enabled and keeps its choice while
// the choice is still offered. OK runs the form's checks and focuses the
// control a refusal names.
class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    SelectionDialog(std::unique_ptr<SelectionForm> form, QWidget* parent = nullptr);
    ~SelectionDialog() override;

    SelectionForm& form() { return *m_form; }
    // Shows the form's state (after the form was started).
    void load();
    void okClicked();

    QDateEdit* fromDate() const { return m_fromDate; }
    QDateEdit* toDate() const { return m_toDate; }
    QTimeEdit* fromTime() const { return m_fromTime; }
    QTimeEdit* toTime() const { return m_toTime; }
    // By the choice's field (the list's object name).
    QComboBox* list(const QString& field) const;
    QAbstractButton* allButton(const QString& field) const;
    QWidget* choicePanel(const QString& field) const;
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    struct ChoiceControls {
        QWidget* panel = nullptr;
        QAbstractButton* all = nullptr;
        QComboBox* list = nullptr;
    };
    void addPeriodRows(QFormLayout* form);
    void addTimeRows(QFormLayout* form);
    void addChoiceRow(QFormLayout* form, int index);
    void allToggled(int index, bool all);
    void fillLists();

    std::unique_ptr<SelectionForm> m_form;
    QDateEdit* m_fromDate = nullptr;
    QDateEdit* m_toDate = nullptr;
    QTimeEdit* m_fromTime = nullptr;
    QTimeEdit* m_toTime = nullptr;
    QList<ChoiceControls> m_choices;
    QDialogButtonBox* m_buttons = nullptr;
};
