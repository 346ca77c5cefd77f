/*
 * Shows one supplier's GRVs and payments for a date range in two tabbed grids backed by
 * SupplierHistory. openFor takes the account and company from the shared SupplierList, sets the
 * range to the current month and loads. Refresh reloads for the edited dates. Print List prints
 * the report that matches the visible tab. Exit closes both datasets before asking for the
 * supplier page.
 */
#include "purchasing/SupplierHistoryPage.h"

#include "purchasing/GridColumns.h"
#include "purchasing/SupplierPage.h"
#include "purchasing/Suppliers.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    // Dates are picked from a calendar and shown day first.
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}
} // namespace

SupplierHistoryPage::SupplierHistoryPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_history(ctx.dm), m_accountEdit(new QLineEdit(this)),
      m_company(new QLineEdit(this)), m_from(dateEdit(QStringLiteral("From"), this)),
      m_to(dateEdit(QStringLiteral("To"), this)), m_tabs(new QTabWidget(this))
{
    setObjectName(kCaption);
    m_accountEdit->setReadOnly(true);
    m_company->setReadOnly(true);
    kit::DataGrid* purchases = kit::listGrid(QStringLiteral("PurchaseHistory"), this);
    purchases->setDataset(&m_history.purchases(),
                          {GridColumns::text("PurNo", "Invoice/GRV No"), GridColumns::date("PurDate"),
                           GridColumns::amount("PurTotal", "Total"), GridColumns::amount("PurVAT", "VAT"),
                           GridColumns::amount("PurPaid", "Paid")});
    kit::DataGrid* payments = kit::listGrid(QStringLiteral("PaymentHistory"), this);
    payments->setDataset(&m_history.payments(), {GridColumns::date("PayHistDate"),
                                                 GridColumns::text("PayHistInvNo", "Invoice/GRV No"),
                                                 GridColumns::amount("PayHistAmount", "Amount")});
    for (kit::DataGrid* grid : {purchases, payments})
        grid->setColumnWidths({150, 150, 130, 130, 130});
    // The tab order matters: reportForm treats index 1 as the payments tab.
    m_tabs->addTab(purchases, QStringLiteral("Purchase History"));
    m_tabs->addTab(payments, QStringLiteral("Payment History"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Account No"), this));
    top->addWidget(m_accountEdit);
    top->addWidget(new QLabel(QStringLiteral("Company"), this));
    top->addWidget(m_company, 1);
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("To"), this));
    top->addWidget(m_to);
    QPushButton* refreshButton = kit::touchButton(QStringLiteral("Refresh"), this);
    top->addWidget(refreshButton);
    QPushButton* print = kit::touchButton(QStringLiteral("Print List"), this);
    QPushButton* exit = kit::touchButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Supplier GRV/Invoice and Payment"),
                                       QStringLiteral("Show purchase and payment history for a Supplier"),
                                       this));
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(refreshButton, &QPushButton::clicked, this, &SupplierHistoryPage::refresh);
    connect(print, &QPushButton::clicked, this, &SupplierHistoryPage::printList);
    // leave() closes both datasets before the supplier page is requested.
    connect(exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT pageRequested({SupplierPage::kCaption, {}, {}});
    });
}

bool SupplierHistoryPage::openFor(const PageRequest& request)
{
    Q_UNUSED(request);
    SupplierList& list = m_ctx.shared<SupplierList>();
    // With no open list or an empty one there is no current supplier, so the page refuses the
    // request by returning false.
    if (!list.suppliers().isOpen() || list.isEmpty())
        return false;
    // The account is kept here, so later refreshes keep querying this supplier even if the list's
    // current row moves.
    m_account = list.currentAccount();
    m_accountEdit->setText(m_account);
    m_company->setText(list.currentCompany());
    const QDate today = QDate::currentDate();
    // Any day in a 30-day month gives the 1st to the 30th, since monthEnd is the 1st of the next
    // month less one day.
    m_from->setDate(SupplierHistory::monthStart(today));
    m_to->setDate(SupplierHistory::monthEnd(today));
    // Starts on the purchases tab, so Print List first gives the summary report.
    m_tabs->setCurrentIndex(0);
    refresh();
    return true;
}

void SupplierHistoryPage::refresh()
{
    // Reads the dates as they are typed; the "to" day is included.
    m_history.openPeriod(m_account, m_from->date(), m_to->date());
}

void SupplierHistoryPage::leave()
{
    m_history.close();
}

QString SupplierHistoryPage::reportForm() const
{
    // Any index other than 1, including the purchases tab at 0, gives the summary report.
    return m_tabs->currentIndex() == 1 ? QStringLiteral("TfrmPurchPayment")
                                       : QStringLiteral("TfrmPurchSummary");
}

ReportRequest SupplierHistoryPage::reportRequest() const
{
    ReportRequest r;
    r.account = m_account;
    // The report gets the same dates as both its range and its filter bounds.
    r.sel.RangeFrom = r.sel.FilterFrom = m_from->date();
    r.sel.RangeTo = r.sel.FilterTo = m_to->date();
    return r;
}

void SupplierHistoryPage::printList()
{
    // A form that is not in the catalog prints nothing.
    if (const ReportEntry* entry = ReportCatalog::find(reportForm()))
        printReport(*entry, reportRequest(), m_ctx, this);
}
