/*
 * Lays out the stock grouping page over StockGroups: a read-only list of masters, the linked items
 * of the current master with an editable quantity, and a searchable read-only list of available
 * items that can be dragged onto the links. A search timer on the search box reruns the
 * available-items search; drops and delete clicks on the links go straight to the logic. Exit
 * closes the page and returns to the Stock page or to home, depending on how the page was opened.
 */
#include "inventory/StockGroupPage.h"

#include "data/Values.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SearchTimer.h"
#include "ui/kit/SpinDelegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

StockGroupPage::StockGroupPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier), m_masters(new kit::DataGrid(this)),
      m_links(new kit::DataGrid(this)), m_available(new kit::DataGrid(this)), m_search(new QLineEdit(this)),
      m_timer(new kit::SearchTimer(500, this)), m_exit(new QPushButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("StockGroup"));
    m_masters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_masters->setDataset(&m_logic.masters(), {{QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    // Quantities show with two decimals, e.g. 1 as 1.00.
    auto qty = [](const QVariant& v) { return QString::number(Values::toDouble(v), 'f', 2); };
    m_links->setDataset(&m_logic.links(), {{QStringLiteral("StkSlvCode"), QStringLiteral("Code")},
                                           {QStringLiteral("StkDesc"), QStringLiteral("Description")},
                                           {QStringLiteral("StkSlvQty"), QStringLiteral("Qty"), true, qty,
                                            Qt::AlignRight | Qt::AlignVCenter}});
    // Column 2 is Qty, edited in a spin box from 0 to 9999.99 in steps of 0.01.
    m_links->setItemDelegateForColumn(2, new kit::SpinDelegate(0, 9999.99, 0.01, 2, m_links));
    m_links->addDeleteColumn();
    m_available->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_available->setDataset(&m_logic.available(),
                            {{QStringLiteral("StkCode"), QStringLiteral("Code")},
                             {QStringLiteral("StkDesc"), QStringLiteral("Description")}});
    m_available->setDragSource(true);
    m_links->acceptDropsFrom(m_available);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Stock Grouping"), this), 0, 0);
    // Masters and links span rows 1 and 2, beside the search row and the available list; only row
    // 2 stretches.
    grid->addWidget(m_masters, 1, 0, 2, 1);
    grid->addWidget(m_links, 1, 1, 2, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search"), this));
    search->addWidget(m_search);
    grid->addWidget(new QLabel(QStringLiteral("Available Stock Items"), this), 0, 2);
    grid->addLayout(search, 1, 2);
    grid->addWidget(m_available, 2, 2);
    grid->setRowStretch(2, 1);
    grid->addWidget(m_exit, 3, 2, Qt::AlignRight);

    m_timer->watch(m_search);
    // Each firing searches with the box's current text and then stops the timer.
    connect(m_timer, &kit::SearchTimer::fired, this, [this] {
        m_logic.searchAvailable(m_search->text());
        m_timer->stop();
    });
    connect(m_links, &kit::DataGrid::recordDropped, this, [this] { m_logic.dropCurrentAvailable(); });
    connect(m_links, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteLink(row); });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        // Read before leave() closes the logic, so the target page is decided from how the page
        // was opened.
        const bool toList = m_logic.openedFromStockList();
        leave();
        if (toList)
            Q_EMIT pageRequested({QStringLiteral("Stock"), {}, {}});
        else
            Q_EMIT exitRequested();
    });
}

bool StockGroupPage::open(bool fromStockList)
{
    // Cleared before the logic opens, so a new visit starts without the last search; a refused
    // open returns false and the page is not shown.
    m_search->clear();
    if (!m_logic.open(fromStockList))
        return false;
    m_masters->setFocus();
    return true;
}

void StockGroupPage::leave()
{
    // Stopped before the logic closes, so no pending search runs after the lists are closed.
    m_timer->stop();
    m_logic.close();
}
