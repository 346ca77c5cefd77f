/*
 * Builds the payment page over a DebtorPayments run and a PaymentModel that shows its invoices.
 * enter fills the debtor box from debtorChoices with nothing chosen. A choice from the user, or
 * one passed by openFor, goes through choose, and showChoice then reloads the model, the address,
 * the account and the Debtor column. Signal blockers stop changes the code makes to the box from
 * being taken as a choice. Save commits any open cell and records the run, then goes home. Exit
 * goes back to the list only when the list opened the page.
 */
#include "debtors/DebtorPaymentPage.h"

#include "debtors/DebtorListPage.h"
#include "debtors/DebtorWidgets.h"
#include "debtors/PaymentModel.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SpinDelegate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DebtorPaymentPage::DebtorPaymentPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_payments(ctx.dm, ctx.notifier), m_model(new PaymentModel(m_payments, this))
{
    setObjectName(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(
        QStringLiteral("Debtor Payment"),
        QStringLiteral("Capture and record payments made to a Debtor invoice/account"), this));
    layout->addLayout(buildChoice());
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdInvoices"));
    m_grid->setModel(m_model);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setItemDelegateForColumn(PaymentModel::Tendered,
                                     new kit::SpinDelegate(-99999999.99, 99999999.99, 1, 2, m_grid));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < PaymentModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, c == PaymentModel::Debtor ? 240 : 110);
    layout->addWidget(m_grid, 1);
    layout->addLayout(saveExitRow(this, &m_save, &m_exit));
    connect(m_save, &QPushButton::clicked, this, &DebtorPaymentPage::saveClicked);
    connect(m_exit, &QPushButton::clicked, this, &DebtorPaymentPage::exitClicked);
}

QLayout* DebtorPaymentPage::buildChoice()
{
    auto* grid = new QGridLayout;
    m_debtor = new QComboBox(this);
    m_debtor->setObjectName(QStringLiteral("cmbDebtors"));
    m_debtor->setMinimumWidth(320);
    grid->addWidget(new QLabel(QStringLiteral("Debtor"), this), 0, 0);
    grid->addWidget(m_debtor, 0, 1);
    for (int i = 0; i < 3; ++i) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("lblAddress%1").arg(i + 1));
        grid->addWidget(line, i + 1, 1);
        m_address << line;
    }
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("lblAccount"));
    grid->addWidget(new QLabel(QStringLiteral("Acc No"), this), 0, 2);
    grid->addWidget(m_account, 0, 3);
    grid->setColumnStretch(4, 1);
    // activated fires only on a user's pick, not on setCurrentIndex, so the code's own changes
    // never reach choose this way.
    connect(m_debtor, &QComboBox::activated, this, [this](int i) { choose(m_debtor->itemText(i)); });
    return grid;
}

void DebtorPaymentPage::enter()
{
    // Entered directly, the page returns home on Exit; openFor sets this again when the list sent
    // it.
    m_fromList = false;
    m_payments.clear();
    {
        // No signal from the box while it is cleared and filled again.
        const QSignalBlocker block(m_debtor);
        m_debtor->clear();
        m_debtor->addItems(m_payments.debtorChoices());
        // Index -1 leaves the box showing no debtor until one is picked.
        m_debtor->setCurrentIndex(-1);
    }
    showChoice();
}

bool DebtorPaymentPage::openFor(const PageRequest& request)
{
    enter();
    if (request.action == kForDebtor) {
        m_fromList = true;
        // The debtor is matched in the box by name; a name that is not found gives index -1, and
        // choose then works on that name directly.
        const QString name = request.value.toStringList().value(1);
        {
            const QSignalBlocker block(m_debtor);
            m_debtor->setCurrentIndex(m_debtor->findText(name));
        }
        choose(name);
    }
    return true;
}

void DebtorPaymentPage::choose(const QString& choice)
{
    // The open tender editor is closed before the invoice list it edits is replaced.
    m_grid->setCurrentIndex({}); // closes a tender being typed: it belongs to the run now left
    m_payments.choose(choice);
    // On a failed choice the run is cleared, so the box is blanked to match it.
    if (!m_payments.hasList()) {
        const QSignalBlocker block(m_debtor);
        m_debtor->setCurrentIndex(-1);
    }
    showChoice();
}

void DebtorPaymentPage::showChoice()
{
    m_model->reload();
    for (int i = 0; i < 3; ++i)
        m_address[i]->setText(m_payments.address().value(i));
    m_account->setText(m_payments.account());
    m_grid->setColumnHidden(PaymentModel::Debtor, !m_payments.showsDebtorColumn());
    // The cursor goes to the first invoice's tender, ready for typing.
    if (m_payments.hasList())
        m_grid->setCurrentIndex(m_model->index(0, PaymentModel::Tendered));
}

void DebtorPaymentPage::saveClicked()
{
    // The tender still being typed counts.
    m_grid->setCurrentIndex(m_grid->currentIndex().siblingAtColumn(0)); // commits an open cell
    m_payments.save();
    // The run was cleared by save, so leaving here only empties the grid again.
    leave();
    // After a save the page always goes home, even when it was opened from the list.
    Q_EMIT exitRequested();
}

void DebtorPaymentPage::exitClicked()
{
    leave();
    if (m_fromList)
        Q_EMIT pageRequested({DebtorListPage::kCaption, {}, {}});
    else
        Q_EMIT exitRequested();
}

void DebtorPaymentPage::leave()
{
    // The model is reloaded after clearing, so the grid shows no invoices.
    m_payments.clear();
    m_model->reload();
}
