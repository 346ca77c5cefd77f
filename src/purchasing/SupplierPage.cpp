/*
 * Lists the suppliers in a grid and routes its buttons. Add and Edit ask for the edit page,
 * History asks for the history page, Delete removes the current supplier, Print List prints the
 * creditor list, and Exit closes the list. The SupplierList is shared through the page context, so
 * the history page reads the current row selected here. enter opens the list and sets the buttons;
 * leave closes it.
 */
#include "purchasing/SupplierPage.h"

#include "purchasing/EditSupplierPage.h"
#include "purchasing/SupplierHistoryPage.h"
#include "purchasing/SupplierSheet.h"
#include "reports/ImportDialog.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/RunValues.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SupplierPage::SupplierPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_list(ctx.shared<SupplierList>()),
      m_grid(kit::listGrid(QStringLiteral("Suppliers"), this))
{
    setObjectName(kCaption);
    m_grid->setDataset(&m_list.suppliers(), {{QStringLiteral("SuppAcc"), QStringLiteral("Acc No")},
                                             {QStringLiteral("SuppCompany"), QStringLiteral("Company")},
                                             {QStringLiteral("SuppTel"), QStringLiteral("Telephone")},
                                             {QStringLiteral("SuppFax"), QStringLiteral("Fax")},
                                             {QStringLiteral("SuppMobile"), QStringLiteral("Mobile")},
                                             {QStringLiteral("SuppContact"), QStringLiteral("Contact")}});
    m_grid->setColumnWidths({110, 260, 120, 120, 120, 180});
    m_add = kit::touchButton(QStringLiteral("Add new"), this);
    m_edit = kit::touchButton(QStringLiteral("Edit"), this);
    m_delete = kit::touchButton(QStringLiteral("Delete"), this);
    m_print = kit::touchButton(QStringLiteral("Print List"), this);
    m_history = kit::touchButton(QStringLiteral("History"), this);
    m_exit = kit::touchButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_print, m_history})
        buttons->addWidget(b);
    // The sheet buttons are given enter() as their callback, which reopens the list and resets the
    // buttons.
    for (QPushButton* b : SheetActions::buttons(this, ctx, SupplierSheet::suppliers(), [this] { enter(); }))
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Creditor Information"),
                                       QStringLiteral("List of Suppliers on file"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    m_rights = {m_add, {m_edit}, m_delete, m_print};

    // Each request carries only a page caption and an action; the third part stays empty.
    const auto request = [this](const QString& page, const QString& action) {
        Q_EMIT pageRequested({page, action, {}});
    };
    connect(m_add, &QPushButton::clicked, this,
            [request] { request(EditSupplierPage::kCaption, EditSupplierPage::kNew); });
    connect(m_edit, &QPushButton::clicked, this,
            [request] { request(EditSupplierPage::kCaption, EditSupplierPage::kEdit); });
    connect(m_grid, &kit::DataGrid::rowActivated, this, [this, request] {
        // Activating a row edits only when the Edit button is enabled, so it follows the same
        // rights.
        if (m_edit->isEnabled())
            request(EditSupplierPage::kCaption, EditSupplierPage::kEdit);
    });
    connect(m_history, &QPushButton::clicked, this,
            [request] { request(SupplierHistoryPage::kCaption, SupplierHistoryPage::kFromList); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        m_list.deleteCurrent();
        // The buttons are set again because the delete may leave the list empty.
        setButtonsByRights();
    });
    connect(m_print, &QPushButton::clicked, this, &SupplierPage::printList);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

void SupplierPage::enter()
{
    // The list is opened before the rights are applied, because both checks read whether it is
    // empty.
    m_list.open();
    setButtonsByRights();
    m_grid->setFocus();
}

void SupplierPage::leave()
{
    m_list.close();
}

void SupplierPage::setButtonsByRights()
{
    m_rights.apply(m_ctx.run, m_list.isEmpty());
    // History needs a supplier to show and the print right, which matches openFor's refusal on an
    // empty list.
    m_history->setEnabled(!m_list.isEmpty() && m_ctx.run.canPrint());
}

// The creditor list report.
void SupplierPage::printList()
{
    // Printed with a default request, which carries no account or dates.
    if (const ReportEntry* entry = ReportCatalog::find(QStringLiteral("TfrmCreditorList")))
        printReport(*entry, {}, m_ctx, this);
}
