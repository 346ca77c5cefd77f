/*
 * Shows the count heads over the chosen count's lines and prints the chosen count's report. run
 * brackets the modal loop with StockCountHistory's open and close, so the datasets hold data only
 * while the dialog is shown. Clicking a head row chooses it and reloads the lines.
 */
#include "stock/StockCountHistoryDialog.h"

#include "data/Values.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportLauncher.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/Page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString level(const QVariant& v)
{
    // Unlike the grids' quantity format, this one uses the user's locale for the decimal and group
    // marks.
    return v.isNull() ? QString() : QLocale().toString(Values::toDouble(v), 'f', 2);
}
QString date(const QVariant& v)
{
    return Values::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
}
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

StockCountHistoryDialog::StockCountHistoryDialog(PageContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_logic(ctx.dm),
      m_heads(kit::listGrid(QStringLiteral("CountHeads"), this)),
      m_lines(kit::listGrid(QStringLiteral("CountLines"), this))
{
    setObjectName(QStringLiteral("TfrmStockHistory"));
    setWindowTitle(QStringLiteral("Stock Count History"));
    // StMDept is shown as "Count Name" because StockCountService::insertHead writes the count's
    // name into it.
    m_heads->setDataset(&m_logic.heads(), {{QStringLiteral("StMDept"), QStringLiteral("Count Name")},
                                           {QStringLiteral("StMDate"), QStringLiteral("Date"), false, date},
                                           {QStringLiteral("StMTime"), QStringLiteral("Time")},
                                           {QStringLiteral("StMCountBy"), QStringLiteral("Counted by")},
                                           {QStringLiteral("StMCapBy"), QStringLiteral("Captured by")}});
    m_heads->setColumnWidths({200, 100, 70, 150, 150});
    m_lines->setDataset(&m_logic.lines(),
                        {{QStringLiteral("StDDesc"), QStringLiteral("Description")},
                         {QStringLiteral("StDPrevLev"), QStringLiteral("Old Level"), false, level, kRight},
                         {QStringLiteral("StDCount"), QStringLiteral("Count"), false, level, kRight},
                         {QStringLiteral("StDVariance"), QStringLiteral("Variance"), false, level, kRight}});
    m_lines->setColumnWidths({260, 110, 110, 110});
    m_print = kit::touchButton(QStringLiteral("Print"), this);
    m_close = kit::touchButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heads, 1);
    // The lines get twice the stretch of the heads, so they take two thirds of the spare height.
    layout->addWidget(m_lines, 2);
    layout->addLayout(buttons);
    resize(820, 620);

    connect(m_heads, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { m_logic.choose(index.row()); });
    connect(m_print, &QPushButton::clicked, this, &StockCountHistoryDialog::print);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

int StockCountHistoryDialog::run()
{
    m_logic.open();
    const int result = exec();
    m_logic.close();
    return result;
}

void StockCountHistoryDialog::print()
{
    const int count = m_logic.chosenCount();
    const ReportEntry* entry = ReportCatalog::find(QStringLiteral("TfrmRepStkCount"));
    // Nothing is printed, and no message is shown, when no count is chosen or the catalog has no
    // "TfrmRepStkCount" entry.
    if (count == 0 || !entry)
        return;
    ReportRequest request;
    // The request names the count by its StMID.
    request.stockCount = count;
    printReport(*entry, request, m_ctx, this);
}

void showStockCountHistory(PageContext& ctx, QWidget* parent)
{
    // The dialog lives on the stack for this call, and run closes its datasets before returning.
    StockCountHistoryDialog dialog(ctx, parent);
    dialog.run();
}
