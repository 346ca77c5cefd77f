/*
 * Edits one supplier through a SupplierEditor built on the shared supplier list. A FieldBinder
 * ties the General tab's line edits to the editor's supplier record, and two grids show that
 * supplier's purchases and payments. openFor starts a new or current-record edit and shows the
 * form. Save hands the record to the editor and returns to the "Supplier" page on success; Exit
 * and leave() end the edit.
 */
#include "purchasing/EditSupplierPage.h"

#include "purchasing/FormButtons.h"
#include "purchasing/GridColumns.h"
#include "purchasing/SupplierPage.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/EnterNavigator.h"
#include "ui/kit/FieldBinder.h"
#include "ui/kit/PageParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

EditSupplierPage::EditSupplierPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_editor(ctx.shared<SupplierList>()),
      m_binder(new kit::FieldBinder(&m_editor.supplier(), this)), m_tabs(new QTabWidget(this))
{
    setObjectName(kCaption);
    m_tabs->addTab(buildGeneral(), QStringLiteral("General"));
    SupplierHistory& h = m_editor.history();
    // showForm addresses the tabs by SupplierEditor's tab indices, so the add order General,
    // Purchase History, Payment History must match those values.
    m_tabs->addTab(historyTab(QStringLiteral("PurchaseHistory"), &h.purchases(),
                              {GridColumns::text("PurNo", "Invoice/GRV No"), GridColumns::date("PurDate"),
                               GridColumns::amount("PurTotal", "Total"), GridColumns::amount("PurVAT", "VAT"),
                               GridColumns::amount("PurPaid", "Paid")}),
                   QStringLiteral("Purchase History"));
    m_tabs->addTab(
        historyTab(QStringLiteral("PaymentHistory"), &h.payments(),
                   {GridColumns::date("PayHistDate"), GridColumns::text("PayHistInvNo", "Invoice/GRV No"),
                    GridColumns::amount("PayHistAmount", "Amount")}),
        QStringLiteral("Payment History"));
    const FormButtons buttons(this);
    m_save = buttons.save;
    m_exit = buttons.exit;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Supplier Details"),
                                       QStringLiteral("Maintain supplier information"), this));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons.row);
    connect(m_save, &QPushButton::clicked, this, &EditSupplierPage::saveClicked);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_editor.exit();
        backToList();
    });
}

QWidget* EditSupplierPage::buildGeneral()
{
    auto* w = new QWidget(this);
    auto* form = new QFormLayout(w);
    const struct {
        const char* column;
        const char* caption;
        int length;
    } fields[] = {{"SuppAcc", "Account No", 15},
                  {"SuppCompany", "Company", 30},
                  {"SuppAdd1", "Address", 30},
                  {"SuppAdd2", "", 30},
                  {"SuppAdd3", "", 30},
                  {"SuppPAdd", "Postal code", 4},
                  {"SuppTel", "Telephone", 10},
                  {"SuppMobile", "Mobile", 10},
                  {"SuppFax", "Fax", 10},
                  {"SuppContact", "Contact Person", 20},
                  {"SuppEmail", "e-mail address", 50}};
    for (const auto& f : fields) {
        auto* e = new QLineEdit(w);
        // The column name is also the object name: the binder binds by it and field() finds the
        // edit by it.
        e->setObjectName(QString::fromLatin1(f.column));
        e->setMaxLength(f.length);
        m_binder->bind(e, e->objectName());
        form->addRow(QString::fromLatin1(f.caption), e);
        m_fields << e;
    }
    kit::EnterNavigator::install(w);
    return w;
}

QWidget* EditSupplierPage::historyTab(const QString& name, Dataset* ds,
                                      const QList<DatasetModel::Column>& columns)
{
    kit::DataGrid* grid = kit::listGrid(name, this);
    grid->setDataset(ds, columns);
    // Widths go to the columns in order, so the purchase grid's five columns get 150, 150, 130,
    // 130 and 130.
    grid->setColumnWidths({150, 150, 130, 130, 130});
    return grid;
}

QLineEdit* EditSupplierPage::field(const QString& column) const
{
    // A linear search that gives nullptr when no name matches; showForm dereferences the result,
    // so it must ask for a column listed in buildGeneral.
    for (QLineEdit* e : m_fields)
        if (e->objectName() == column)
            return e;
    return nullptr;
}

bool EditSupplierPage::openFor(const PageRequest& request)
{
    // Any action other than kNew edits the current supplier. When the editor refuses, the form is
    // not reloaded and false goes back to the caller.
    const bool adding = request.action == kNew;
    if (!(adding ? m_editor.newSupplier() : m_editor.editCurrent()))
        return false;
    showForm(adding);
    return true;
}

void EditSupplierPage::showForm(bool adding)
{
    // The binder fills every field from the editor's record. The history tabs show only for an
    // existing supplier, and the account number can be edited only while adding, when it also
    // takes the focus.
    m_binder->load();
    m_tabs->setCurrentIndex(SupplierEditor::GeneralTab);
    m_tabs->setTabVisible(SupplierEditor::PurchaseTab, !adding);
    m_tabs->setTabVisible(SupplierEditor::PaymentTab, !adding);
    field(QStringLiteral("SuppAcc"))->setEnabled(adding);
    field(adding ? QStringLiteral("SuppAcc") : QStringLiteral("SuppCompany"))->setFocus();
}

void EditSupplierPage::saveClicked()
{
    if (m_editor.save()) {
        m_editor.history().close();
        backToList();
    } else if (m_editor.refusal()) {
        kit::focusRefusal(*m_editor.refusal(), this, m_tabs);
    }
}

void EditSupplierPage::backToList()
{
    Q_EMIT pageRequested({SupplierPage::kCaption, {}, {}});
}

void EditSupplierPage::leave()
{
    m_editor.exit();
}
