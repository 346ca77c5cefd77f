#pragma once

#include "data/DatasetModel.h"
#include "purchasing/Suppliers.h"
#include "ui/Page.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace kit {
class DataGrid;
class FieldBinder;
} // namespace kit

// The supplier form "EditClientPage": the General tab and, while editing,
// the supplier's purchase and payment history.
class EditSupplierPage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("EditClientPage");
    static inline const QString kNew = QStringLiteral("new");
    static inline const QString kEdit = QStringLiteral("edit");

    explicit EditSupplierPage(PageContext& ctx, QWidget* parent = nullptr);

    // NewClientClick or EditClientClick, as the "Supplier" page asks.
    bool openFor(const PageRequest& request) override;
    void leave() override;

    SupplierEditor& logic() { return m_editor; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* field(const QString& column) const;
    QPushButton* saveButton() const { return m_save; }

private:
    QWidget* buildGeneral();
    QWidget* historyTab(const QString& name, Dataset* ds, const QList<DatasetModel::Column>& columns);
    void showForm(bool adding);
    void saveClicked();
    void backToList();

    SupplierEditor m_editor;
    kit::FieldBinder* m_binder;
    QTabWidget* m_tabs;
    QList<QLineEdit*> m_fields;
    QPushButton *m_save, *m_exit;
};
