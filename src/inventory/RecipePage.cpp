/*
 * Builds the bill-of-materials page: a list of retail items, the recipe lines of the chosen item,
 * and a searchable raw-material list whose rows are dragged onto the recipe. A drop, a delete
 * request and each search-timer firing are forwarded to the recipe logic. Save and Exit commit the
 * cell being typed first and leave only when the logic says so; leave() stops the timer and closes
 * the logic.
 */
#include "inventory/RecipePage.h"

#include "data/Values.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SearchTimer.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/kit/TextDelegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString twoDecimals(const QVariant& v)
{
    return QString::number(Values::toDouble(v), 'f', 2);
}
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

RecipePage::RecipePage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_logic(ctx.dm, ctx.notifier),
      m_items(kit::listGrid(QStringLiteral("RecipeItems"), this)), m_lines(new kit::DataGrid(this)),
      m_materials(kit::listGrid(QStringLiteral("RawMaterials"), this)), m_search(new QLineEdit(this)),
      m_timer(new kit::SearchTimer(500, this)), m_save(kit::touchButton(QStringLiteral("Save"), this)),
      m_exit(kit::touchButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("RM Compose"));
    // The retail item list shows descriptions only; the recipe lines shown are those the logic
    // loads for the chosen item.
    m_items->setDataset(&m_logic.items(),
                        {{QStringLiteral("StkDesc"), QStringLiteral("Retail Stock items")}});
    m_lines->setObjectName(QStringLiteral("RecipeLines"));
    // Description and quantity are editable, while the cost column is shown with two decimals and
    // aligned right.
    m_lines->setDataset(
        &m_logic.lines(),
        {{QStringLiteral("RMRawDesc"), QStringLiteral("Description"), true},
         {QStringLiteral("RMQty"), QStringLiteral("Qty Req"), true, twoDecimals, kRight},
         {QStringLiteral("RMCost"), QStringLiteral("Cost Price"), false, twoDecimals, kRight}});
    m_lines->setItemDelegateForColumn(0, new kit::TextDelegate(25, true, m_lines));
    m_lines->setItemDelegateForColumn(1, new kit::SpinDelegate(0, 999999.99, 0.01, 2, m_lines));
    m_lines->addDeleteColumn();
    m_lines->setColumnWidths({220, 80, 90});
    m_materials->setDataset(&m_logic.materials(),
                            {{QStringLiteral("StkDesc"), QStringLiteral("Recipe Stock Items")}});
    // The materials list is the only drag source the recipe grid accepts, so a drop always means a
    // raw material to add.
    m_materials->setDragSource(true);
    m_lines->acceptDropsFrom(m_materials);
    buildLayout();

    m_timer->watch(m_search);
    // Each firing searches with the box's current text and then stops the timer, so the search
    // runs once for that text.
    connect(m_timer, &kit::SearchTimer::fired, this, [this] {
        m_logic.searchMaterials(m_search->text());
        m_timer->stop();
    });
    // The drop carries no data; the logic adds the material at the materials list's current row.
    connect(m_lines, &kit::DataGrid::recordDropped, this, [this] { m_logic.dropCurrentMaterial(); });
    connect(m_lines, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteLine(row); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_lines->commitEdit();
        if (m_logic.save())
            Q_EMIT exitRequested();
    });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_lines->commitEdit();
        if (m_logic.exit())
            Q_EMIT exitRequested();
    });
}

void RecipePage::buildLayout()
{
    // The item list and the recipe grid span rows 1 and 2, while the right column holds the search
    // box above the materials list. Row 2 takes the extra height.
    auto* grids = new QGridLayout;
    grids->addWidget(m_items, 1, 0, 2, 1);
    grids->addWidget(m_lines, 1, 1, 2, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search"), this));
    search->addWidget(m_search);
    grids->addLayout(search, 1, 2);
    grids->addWidget(m_materials, 2, 2);
    grids->setRowStretch(2, 1);
    // The stretches 1, 2 and 1 give the recipe grid half the width and each side list a quarter.
    grids->setColumnStretch(1, 2);
    grids->setColumnStretch(0, 1);
    grids->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(
        kit::pageHeading(QStringLiteral("Bill of Materials"),
                         QStringLiteral("Drag raw materials onto the recipe of the chosen item"), this));
    layout->addLayout(grids, 1);
    layout->addLayout(kit::buttonRow({m_save, m_exit}));
}

// Setup1Click
bool RecipePage::tryEnter()
{
    // The search box is cleared before the logic opens, so a new visit starts with no filter.
    m_search->clear();
    if (!m_logic.open())
        return false;
    m_items->setFocus();
    return true;
}

// Leaving by any way but Save drops the held changes.
void RecipePage::leave()
{
    // The timer is stopped before the logic closes, so no pending search runs against closed
    // lists.
    m_timer->stop();
    m_logic.close();
}
