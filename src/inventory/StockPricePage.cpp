/*
 * Builds the "Quick Edit" page: two grids over one item dataset, shown side by side as one table.
 * The left grid has description, department and cost; the right has editable prices and print
 * routing. Each grid sits on its own GroupedRowsModel over one shared RowGroups, so "Group by
 * Department" groups both alike and clicking a group line toggles it in both. Scroll position,
 * current row and row height are tied together, and wheel events are swallowed, so the rows stay
 * aligned. enter opens the data and rebuilds the right columns with the printer hints; the timer
 * reruns the search.
 */
#include "inventory/StockPricePage.h"

#include "data/Values.h"
#include "inventory/GroupedRows.h"
#include "inventory/ItemQueries.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SearchTimer.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/RunValues.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QString money(const QVariant& v)
{
    return QString::number(Values::toDouble(v), 'f', 2);
}
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// m_groups is built on the same items dataset that both grids show.
StockPricePage::StockPricePage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_logic(ctx.dm), m_left(kit::listGrid(QStringLiteral("grdStockLeft"), this)),
      m_right(new kit::DataGrid(this)), m_search(new QLineEdit(this)),
      m_group(new QCheckBox(QStringLiteral("Group by Department"), this)),
      m_groups(new RowGroups(&m_logic.items(), this)), m_timer(new kit::SearchTimer(200, this))
{
    setObjectName(kCaption);
    m_right->setObjectName(QStringLiteral("grdStockRight"));
    m_right->setAlternatingRowColors(true);
    m_search->setObjectName(QStringLiteral("Search"));
    m_search->setMaxLength(30);
    m_left->setDataset(&m_logic.items(),
                       {{QStringLiteral("StkDesc"), QStringLiteral("Description")},
                        {QStringLiteral("StkDept"), QStringLiteral("Department")},
                        {QStringLiteral("StkCost"), QStringLiteral("Cost"), false, money, kRight}});
    m_left->setColumnWidths({260, 150, 80});
    // The right grid needs a model before groupInStep wraps both grids' models, and keepInStep
    // then uses the resulting selection models, so this order is required.
    setRightColumns({});
    groupInStep();
    keepInStep();

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search"), this));
    search->addWidget(m_search);
    search->addStretch(1);
    m_group->setObjectName(QStringLiteral("GroupByDept"));
    search->addWidget(m_group);
    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    grids->addWidget(m_left, 1);
    grids->addWidget(m_right, 1);
    QPushButton* exit = kit::touchButton(QStringLiteral("Exit"), this);
    auto* page = new QVBoxLayout(this);
    page->addLayout(
        kit::pageHeading(QStringLiteral("Quick Edit"), QStringLiteral("Prices and print routing"), this));
    page->addLayout(search);
    page->addLayout(grids, 1);
    page->addWidget(exit, 0, Qt::AlignRight);

    m_timer->watch(m_search);
    connect(m_timer, &kit::SearchTimer::fired, this, [this] {
        // Stopped first, so one pause in typing runs one search.
        m_timer->stop();
        m_logic.search(m_search->text()); // StockEditTimerTimer
    });
    connect(exit, &QPushButton::clicked, this, [this] { Q_EMIT exitRequested(); }); // btnCloseStockClick
}

// The prices by price mode and the six print sections; "Department" stays
// hidden, for grouping in step with the left grid.
void StockPricePage::setRightColumns(const QStringList& hints)
{
    const bool levels = m_ctx.run.retailPriceMode == 1;
    QList<DatasetModel::Column> cols{
        {QStringLiteral("StkPrice1"), levels ? QStringLiteral("Price 1") : QStringLiteral("Retail"), true,
         money, kRight},
        {QStringLiteral("StkPrice2"), QStringLiteral("Price 2"), true, money, kRight},
        {QStringLiteral("StkPrice3"), QStringLiteral("Price 3"), true, money, kRight}};
    cols.append(printRoutingColumns(hints, true));
    // Department comes last so that hiding it below uses cols.size() - 1.
    cols.append({QStringLiteral("StkDept"), QStringLiteral("Department")});
    if (m_right->datasetModel())
        m_right->datasetModel()->setColumns(cols);
    else
        m_right->setDataset(&m_logic.items(), cols);
    for (int col = 0; col < 3; ++col)
        m_right->setItemDelegateForColumn(col, new kit::SpinDelegate(0, 99999999.99, 0.01, 2, m_right));
    m_right->setColumnWidths({80, 80, 80, 40, 40, 40, 40, 40, 40}); // the prices, then Pr1 to Pr6
    // Price 2 and Price 3 show only when retailPriceMode is 1.
    m_right->setColumnHidden(1, !levels);
    m_right->setColumnHidden(2, !levels);
    m_right->setColumnHidden(cols.size() - 1, true);
}

// Both grids show the lines of one grouping: the left grid grouped by its
// "Department" column, the right one by its hidden one.
void StockPricePage::groupInStep()
{
    for (kit::DataGrid* g : {m_left, m_right}) {
        // Each grid gets its own proxy over its own model, but both share m_groups, so grouping
        // and expansion match.
        auto* lines = new GroupedRowsModel(m_groups, g->datasetModel(), g);
        g->setRowProxy(lines);
        // Group lines move on each reset, so their spans are rebuilt after each one.
        connect(lines, &QAbstractItemModel::modelReset, g, [this, g] { spanGroupLines(g); });
        // A click on a group's line expands or collapses it in both.
        connect(g, &QAbstractItemView::clicked, this, [this, lines](const QModelIndex& i) {
            // A click on an item line does nothing here; only group lines toggle.
            if (lines->isGroupLine(i.row()))
                m_groups->toggle(lines->groupAt(i.row()));
        });
    }
    connect(m_group, &QCheckBox::toggled, this,
            [this](bool on) { m_groups->setGroupField(on ? QStringLiteral("StkDept") : QString()); });
}

void StockPricePage::spanGroupLines(kit::DataGrid* grid)
{
    grid->clearSpans();
    // The cast relies on groupInStep having set a GroupedRowsModel as the grid's row proxy.
    auto* lines = static_cast<GroupedRowsModel*>(grid->model());
    for (int line = 0; line < lines->rowCount(); ++line)
        if (lines->isGroupLine(line))
            grid->setSpan(line, 0, 1, lines->columnCount());
}

void StockPricePage::keepInStep()
{
    for (kit::DataGrid* g : {m_left, m_right}) {
        g->viewport()->installEventFilter(this);
        // Both grids take the left grid's row height, and resizing is fixed so the rows cannot
        // drift apart.
        g->verticalHeader()->setDefaultSectionSize(m_left->verticalHeader()->defaultSectionSize());
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Equal viewports: both show a horizontal bar, only the right one a vertical bar.
    for (kit::DataGrid* g : {m_left, m_right})
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both grids always show a horizontal bar, so their viewports are the same height. Only the
    // right grid keeps a vertical bar, which scrolls both.
    m_left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_right->verticalHeader()->hide();
    QScrollBar* left = m_left->verticalScrollBar();
    QScrollBar* right = m_right->verticalScrollBar();
    // QScrollBar::setValue emits valueChanged only when the value changes, so the two connections
    // do not loop.
    connect(left, &QScrollBar::valueChanged, right, &QScrollBar::setValue);
    connect(right, &QScrollBar::valueChanged, left, &QScrollBar::setValue);
    // The current line, a group's line too, is the same in both.
    for (auto [from, to] : {std::pair{m_left, m_right}, std::pair{m_right, m_left}})
        connect(from->selectionModel(), &QItemSelectionModel::currentRowChanged, to,
                [to](const QModelIndex& cur) {
                    // The row check stops the two grids from echoing back and forth. The target
                    // keeps its own column, or column 0 when it has no current index.
                    if (cur.isValid() && to->currentIndex().row() != cur.row())
                        to->setCurrentIndex(
                            to->model()->index(cur.row(), std::max(0, to->currentIndex().column())));
                });
}

bool StockPricePage::eventFilter(QObject* watched, QEvent* event)
{
    // Wheel events on either viewport are consumed, so the wheel never scrolls the grids.
    if (event->type() == QEvent::Wheel && (watched == m_left->viewport() || watched == m_right->viewport()))
        return true;
    return Page::eventFilter(watched, event);
}

void StockPricePage::enter()
{
    m_search->clear();
    m_logic.open();
    // The right columns are rebuilt after opening so the print-routing captions come from the
    // current printer hints.
    setRightColumns(m_logic.printerHints());
    m_search->setFocus();
}

void StockPricePage::leave()
{
    // The timer is stopped before closing, so no search runs against a closed dataset.
    m_timer->stop();
    m_logic.close();
}
