/*
 * Builds the "Debtors" page: a paged grid over the shared debtor list and a row of touch buttons.
 * Each button either acts on the list or emits pageRequested with a page caption, an action and a
 * value. enter refreshes the list and sets the buttons by the user's rights and by whether the
 * list is empty. leave closes the list's dataset, which the debtor form also works on.
 */
#include "debtors/DebtorListPage.h"

#include "data/Values.h"
#include "debtors/DebtorPaymentPage.h"
#include "debtors/DebtorSheet.h"
#include "debtors/DebtorWidgets.h"
#include "debtors/EditDebtorPage.h"
#include "debtors/SharedDebtors.h"
#include "reports/ImportDialog.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/RunValues.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

DebtorListPage::DebtorListPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_list(ctx.shared<SharedDebtors>())
{
    setObjectName(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Client/Debtor Information"),
                                       QStringLiteral("List of Clients/Debtors on file"), this));
    m_grid = kit::listGrid(QStringLiteral("grdDebtors"), this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setDataset(&m_list.debtors(), {{QStringLiteral("DbtAcc"), QStringLiteral("Acc No")},
                                           {QStringLiteral("DbtCompany"), QStringLiteral("Name")},
                                           {QStringLiteral("DbtCntact"), QStringLiteral("Contact")},
                                           {QStringLiteral("DbtTel"), QStringLiteral("Telephone")},
                                           {QStringLiteral("DbtBalance"), QStringLiteral("Balance"), false,
                                            debtorMoney, right}});
    // Widths follow the column order set just above.
    m_grid->setColumnWidths({120, 300, 200, 120, 120});
    layout->addWidget(m_grid, 1);
    layout->addLayout(buildButtons());
    // Activating a row goes through the Edit button's state, so rights that disable Edit also
    // block editing by activation.
    connect(m_grid, &kit::DataGrid::rowActivated, this, [this] {
        if (button(QStringLiteral("Edit"))->isEnabled())
            requestEdit();
    });
}

QLayout* DebtorListPage::buildButtons()
{
    auto* row = new QHBoxLayout;
    // The rest of the page finds these buttons by position, from 0 for "Add new" to 6 for "Exit",
    // so this order must stay as it is.
    for (const char* caption : {"Add new", "Edit", "Delete", "Payment", "Print List", "History", "Exit"}) {
        QPushButton* b = kit::touchButton(QString::fromLatin1(caption), this);
        // The stretch goes in just before "Exit" and pushes it to the far end of the row.
        if (m_buttons.size() == 6)
            row->addStretch(1);
        row->addWidget(b);
        m_buttons << b;
    }
    // "Export" and "Import" after "History", before the stretch.
    int at = row->indexOf(m_buttons[5]);
    // enter is handed over as the action to run back on this page, which reruns the list and sets
    // the buttons by rights again.
    for (QPushButton* b : SheetActions::buttons(this, m_ctx, DebtorSheet::debtors(), [this] { enter(); }))
        row->insertWidget(++at, b);
    // RightsButtons takes four groups by position, with Edit and Payment sharing the second one.
    m_rights = {m_buttons[0], {m_buttons[1], m_buttons[3]}, m_buttons[2], m_buttons[4]};
    connect(m_buttons[0], &QPushButton::clicked, this, [this] {
        // A new debtor needs nothing from the list, so the request carries no value.
        Q_EMIT pageRequested({EditDebtorPage::kCaption, EditDebtorPage::kNew, {}});
    });
    connect(m_buttons[1], &QPushButton::clicked, this, &DebtorListPage::requestEdit);
    connect(m_buttons[2], &QPushButton::clicked, this, &DebtorListPage::deleteClicked);
    connect(m_buttons[3], &QPushButton::clicked, this,
            [this] { requestForCurrent(DebtorPaymentPage::kCaption); });
    connect(m_buttons[4], &QPushButton::clicked, this, &DebtorListPage::printClicked);
    connect(m_buttons[5], &QPushButton::clicked, this,
            [this] { requestForCurrent(QStringLiteral("Dbt Pay History")); });
    connect(m_buttons[6], &QPushButton::clicked, this, [this] {
        // The list is closed before the page asks to exit.
        leave();
        Q_EMIT exitRequested();
    });
    return row;
}

QPushButton* DebtorListPage::button(const QString& caption) const
{
    // Buttons are matched on their caption text; an unknown caption gives nullptr.
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void DebtorListPage::enter()
{
    m_list.refresh();
    setButtonsByRights();
    m_grid->setFocus();
}

void DebtorListPage::leave()
{
    m_list.close();
}

void DebtorListPage::setButtonsByRights()
{
    m_rights.apply(m_ctx.run, m_list.isEmpty());
    // "History" is turned on after the rights are applied, so even an empty list leaves it
    // enabled.
    m_buttons[5]->setEnabled(true); // "History" whatever the rights
}

void DebtorListPage::requestEdit()
{
    // No debtor is passed; the form edits whatever row is current in the shared list.
    Q_EMIT pageRequested({EditDebtorPage::kCaption, EditDebtorPage::kEdit, {}});
}

// "Payment" and "History" work on the current debtor: its account and name.
void DebtorListPage::requestForCurrent(const QString& page)
{
    const Dataset& q = m_list.debtors();
    // The name is read only when a row exists; currentAccount already gives an empty account on
    // its own.
    const bool any = !m_list.isEmpty();
    const QStringList debtor{m_list.currentAccount(),
                             any ? Values::toString(q.value(QStringLiteral("DbtCompany"))) : QString()};
    // Both the payment page and the history page get the same action and the same {account, name}
    // value.
    Q_EMIT pageRequested({page, DebtorPaymentPage::kForDebtor, debtor});
}

void DebtorListPage::deleteClicked()
{
    m_list.deleteCurrent();
    setButtonsByRights();
}

void DebtorListPage::printClicked()
{
    if (const ReportEntry* entry = ReportCatalog::find(QStringLiteral("TfrmDebtorList")))
        printReport(*entry, {}, m_ctx, this);
}
