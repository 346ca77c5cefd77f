/*
 * Builds the page that shows one debtor's invoices and payments over a chosen period. openFor
 * takes the {account, name} pair, fills the two read-only fields, sets the period to the current
 * month and opens the history. Refresh reruns the history with the dates as edited, and Print List
 * picks a report by the tab on show. The two grids are bound once, at construction, to the
 * history's invoice and payment datasets; every later open or close works on those same datasets.
 * Exit closes the history, then asks for the debtor list page.
 */
#include "debtors/DebtorHistoryPage.h"

#include "data/Values.h"
#include "debtors/DebtorListPage.h"
#include "debtors/DebtorWidgets.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// These fields only show values the page fills in; NoFocus keeps the cursor from landing on them.
QLineEdit* readOnly(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

DebtorHistoryPage::DebtorHistoryPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_history(ctx.dm)
{
    setObjectName(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildTop());
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildInvoices(), QStringLiteral("Invoice History"));
    m_tabs->addTab(buildPayments(), QStringLiteral("Payment History"));
    layout->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* print = kit::touchButton(QStringLiteral("Print List"), this);
    QPushButton* exit = kit::touchButton(QStringLiteral("Exit"), this);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &DebtorHistoryPage::printList);
    connect(exit, &QPushButton::clicked, this, [this] {
        leave();
        // Leaves the request's action and value empty, so the list page is asked for with no
        // debtor.
        Q_EMIT pageRequested({DebtorListPage::kCaption, {}, {}});
    });
}

QLayout* DebtorHistoryPage::buildTop()
{
    auto* grid = new QGridLayout;
    m_account = readOnly(QStringLiteral("AccountNo"), this);
    m_company = readOnly(QStringLiteral("Company"), this);
    m_company->setMinimumWidth(320); // a name of 30 characters shows whole
    m_from = periodEdit(QStringLiteral("From"), this);
    m_to = periodEdit(QStringLiteral("To"), this);
    QPushButton* refreshButton = kit::touchButton(QStringLiteral("Refresh"), this);
    grid->addWidget(new QLabel(QStringLiteral("Account No"), this), 0, 0);
    grid->addWidget(m_account, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Company"), this), 1, 0);
    grid->addWidget(m_company, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 2);
    grid->addWidget(m_from, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 1, 2);
    grid->addWidget(m_to, 1, 3);
    // Refresh spans both rows of the grid, beside the two dates.
    grid->addWidget(refreshButton, 0, 4, 2, 1);
    // The spare column takes any extra width, so the fields keep their size when the page widens.
    grid->setColumnStretch(5, 1);
    connect(refreshButton, &QPushButton::clicked, this, &DebtorHistoryPage::refresh);
    return grid;
}

QWidget* DebtorHistoryPage::buildInvoices()
{
    m_invoices = kit::listGrid(QStringLiteral("grdInvoices"), this);
    // Dates and amounts go through the debtor formatters, and the two money columns are
    // right-aligned.
    m_invoices->setDataset(
        &m_history.invoices(),
        {{QStringLiteral("InvNo"), QStringLiteral("Invoice No")},
         {QStringLiteral("InvDate"), QStringLiteral("Date"), false, debtorDate},
         {QStringLiteral("InvTime"), QStringLiteral("Time")},
         {QStringLiteral("InvTotal"), QStringLiteral("Total"), false, debtorMoney, kRight},
         {QStringLiteral("InvVATAmt"), QStringLiteral("VAT"), false, debtorMoney, kRight}});
    return m_invoices;
}

QWidget* DebtorHistoryPage::buildPayments()
{
    m_payments = kit::listGrid(QStringLiteral("grdPayments"), this);
    // The payment grid shows the receipt number each payment was given when it was recorded.
    m_payments->setDataset(
        &m_history.payments(),
        {{QStringLiteral("DbtHistDate"), QStringLiteral("Date"), false, debtorDate},
         {QStringLiteral("DbtHistInvNo"), QStringLiteral("Invoice Number")},
         {QStringLiteral("DbtHistAmount"), QStringLiteral("Amount"), false, debtorMoney, kRight},
         {QStringLiteral("DbtReceipt"), QStringLiteral("Receipt")}});
    return m_payments;
}

bool DebtorHistoryPage::openFor(const PageRequest& request)
{
    // QStringList::value returns an empty string past the end, so a short or empty request leaves
    // the fields blank instead of failing.
    const QStringList debtor = request.value.toStringList();
    m_account->setText(debtor.value(0));
    m_company->setText(debtor.value(1));
    // The period always starts as the month of the system date: any day in February of a leap year
    // gives 1 to 29 February.
    const QDate today = QDate::currentDate();
    m_from->setDate(AccountHistory::monthStart(today));
    m_to->setDate(AccountHistory::monthEnd(today));
    // A reopened page always starts on the invoices, whichever tab was left showing.
    m_tabs->setCurrentIndex(InvoiceTab);
    refresh();
    return true;
}

void DebtorHistoryPage::refresh()
{
    // The account comes from the read-only field, so a refresh keeps the debtor and takes only the
    // new dates.
    m_history.open(m_account->text(), m_from->date(), m_to->date());
}

void DebtorHistoryPage::leave()
{
    m_history.close();
}

QString DebtorHistoryPage::reportForTab() const
{
    // Any tab other than payments prints the summary report.
    return m_tabs->currentIndex() == PaymentTab ? QStringLiteral("TfrmDebtorPayment")
                                                : QStringLiteral("TfrmDebtorSummary");
}

void DebtorHistoryPage::printList()
{
    const ReportEntry* entry = ReportCatalog::find(reportForTab());
    // When the catalog has no such report, nothing is printed and nothing is shown.
    if (!entry)
        return;
    ReportRequest request;
    request.account = m_account->text();
    // The period is passed as both the range and the filter of the selection.
    request.sel.RangeFrom = request.sel.FilterFrom = m_from->date();
    request.sel.RangeTo = request.sel.FilterTo = m_to->date();
    printReport(*entry, request, m_ctx, this);
}
