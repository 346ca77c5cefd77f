/*
 * Lists the saved GRVs in a multi-select grid with Add New, Print List and Exit buttons. The data
 * and rules come from a GrvList. enter opens the list and enables the buttons from its rights. Add
 * asks for the capture page with the "new" action that its openFor accepts. Print turns the
 * selected rows into GRV numbers and hands them to the invoice report.
 */
#include "purchasing/GrvListPage.h"

#include "purchasing/GridColumns.h"
#include "purchasing/GrvCapturePage.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/RunValues.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

GrvListPage::GrvListPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_list(ctx.dm, ctx.notifier, ctx.run),
      m_grid(kit::listGrid(QStringLiteral("GRVs"), this))
{
    setObjectName(kCaption);
    m_grid->setDataset(&m_list.grvs(), {GridColumns::text("PurNo", "Doc No"), GridColumns::date("PurDate"),
                                        GridColumns::text("PurName", "Supplier"),
                                        GridColumns::amount("PurTotal", "Total Amount"),
                                        GridColumns::amount("PurVAT", "VAT Amount"),
                                        GridColumns::amount("PurPaid", "Paid to Date")});
    // Extended selection lets several GRVs be chosen for one print run.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setColumnWidths({140, 110, 260, 130, 130, 130});
    m_add = kit::touchButton(QStringLiteral("Add New"), this);
    m_print = kit::touchButton(QStringLiteral("Print List"), this);
    m_exit = kit::touchButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("GRV Information"),
                                       QStringLiteral("Maintain Supplier invoice information"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, [this] {
        // The kNew action is the only request that GrvCapturePage::openFor accepts.
        Q_EMIT pageRequested({GrvCapturePage::kCaption, GrvCapturePage::kNew, {}});
    });
    connect(m_print, &QPushButton::clicked, this, &GrvListPage::printChosen);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

void GrvListPage::enter()
{
    m_list.open();
    m_add->setEnabled(m_list.canAdd());
    m_print->setEnabled(m_list.canPrint());
    // A selection left from an earlier visit would otherwise still be printed.
    m_grid->clearSelection();
}

void GrvListPage::leave()
{
    m_list.close();
}

QStringList GrvListPage::chosenNumbers() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        rows << i.row();
    QStringList numbers;
    // When nothing valid is chosen, checkPrint shows the error itself and this returns an empty
    // list.
    m_list.checkPrint(rows, &numbers);
    return numbers;
}

void GrvListPage::printChosen()
{
    const QStringList numbers = chosenNumbers();
    const ReportEntry* entry = ReportCatalog::find(QStringLiteral("TfrmInvoiceRep"));
    // If the report is not in the catalog, nothing is printed and no message is shown.
    if (numbers.isEmpty() || !entry)
        return;
    ReportRequest r;
    r.documents = numbers;
    r.documentFooter = m_ctx.run.docFooter;
    printReport(*entry, r, m_ctx, this);
}
