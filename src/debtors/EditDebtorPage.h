/*
 * Declares the debtor form page, which owns its DebtorEditor and gives access to its tabs, fields
 * and buttons. The page opens through openFor with kNew or kEdit and goes back to the "Debtors"
 * page after a Save of an edit or an Exit.
 */
#pragma once

#include "debtors/DebtorEditor.h"
#include "ui/Page.h"

class QComboBox;
class QFormLayout;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace kit {
class DataGrid;
class FieldBinder;
} // namespace kit

// The debtor form "EditDebtorPage": the tabs "General", "Invoice History" and
// "Payment History", "Save" and "Exit".
class EditDebtorPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("EditDebtorPage");
    // What the "Debtors" page asks the form for.
    static inline const QString kNew = QStringLiteral("new");
    // These two strings are the only actions openFor accepts.
    static inline const QString kEdit = QStringLiteral("edit");

    explicit EditDebtorPage(PageContext& ctx, QWidget* parent = nullptr);

    bool startNew();
    bool startEdit();
    bool openFor(const PageRequest& request) override;
    // Left by the main window without Exit: what was not saved is dropped.
    void leave() override;

    // These accessors hand out the page's own editor and widgets; the page and its Qt children own
    // them.
    DebtorEditor& logic() { return m_editor; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* field(const QString& column) const;
    QComboBox* limitModeBox() const { return m_mode; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    kit::DataGrid* invoiceGrid() const { return m_invoices; }
    kit::DataGrid* paymentGrid() const { return m_payments; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* exitButton() const { return m_exit; }
    QPushButton* printResultsButton() const { return m_print; }

private:
    QWidget* buildGeneral();
    void buildAccountTerms(QFormLayout* form);
    QWidget* buildInvoices();
    QWidget* buildPayments();
    // A decimals value of -1, the default, is passed to FieldBinder::bind unchanged for the text
    // fields.
    QLineEdit* lineEdit(const QString& column, int maxLength, int decimals = -1);
    void fill();
    void applyFocus();
    void refreshClicked();
    void printClicked();
    void saveClicked();
    void backToList();

    PageContext& m_ctx;
    // Declared before m_binder, which binds this editor's debtor in the constructor's initialiser
    // list, so the order of the two must be kept.
    DebtorEditor m_editor;
    kit::FieldBinder* m_binder;
    QTabWidget* m_tabs = nullptr;
    // Every edit made by lineEdit, in the order made; field() searches this list.
    QList<QLineEdit*> m_fields;
    QComboBox* m_mode = nullptr;
    // Set by the build methods, which the constructor calls; null until then.
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    kit::DataGrid *m_invoices = nullptr, *m_payments = nullptr;
    QPushButton *m_save = nullptr, *m_exit = nullptr, *m_print = nullptr;
};
