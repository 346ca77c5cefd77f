/*
 * Shows the production items in a grid where only the Produce column is given a spin editor. Save
 * and Exit commit the cell being typed, then leave the page only when the Production logic reports
 * that the page was left. Entering is refused when the logic refuses to open, and leaving always
 * closes the logic, which discards unsaved quantities.
 */
#include "inventory/ProductionPage.h"

#include "data/Values.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"
#include "ui/kit/SpinDelegate.h"

#include <QPushButton>
#include <QVBoxLayout>

ProductionPage::ProductionPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_logic(ctx.dm, ctx.notifier), m_grid(new kit::DataGrid(this)),
      m_save(kit::touchButton(QStringLiteral("Save"), this)),
      m_exit(kit::touchButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("RM Production"));
    m_grid->setObjectName(QStringLiteral("ProductionGrid"));
    // The level and the quantity to produce are both shown with two decimals, aligned right.
    auto twoDecimals = [](const QVariant& v) { return QString::number(Values::toDouble(v), 'f', 2); };
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m_grid->setDataset(
        &m_logic.items(),
        {{QStringLiteral("StkCode"), QStringLiteral("Stock Code")},
         {QStringLiteral("StkDesc"), QStringLiteral("Description")},
         {QStringLiteral("StkLevel"), QStringLiteral("Current Level"), false, twoDecimals, right},
         {QStringLiteral("StkCount"), QStringLiteral("Produce"), true, twoDecimals, right}});
    // Column 3 is Produce, the StkCount field that holds the quantity being typed.
    m_grid->setItemDelegateForColumn(3, new kit::SpinDelegate(-9999999.99, 9999999.99, 1, 2, m_grid));
    m_grid->setColumnWidths({110, 260, 110, 110});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Inventory Production"),
                                       QStringLiteral("Produce items from their raw materials"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(kit::buttonRow({m_save, m_exit}));

    // The commit puts the typed value into the dataset before save() posts it and reads the
    // quantities.
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_grid->commitEdit();
        // exitRequested is emitted only when save() returns true, which includes the case where
        // there was nothing to produce or the warning was declined.
        if (m_logic.save())
            Q_EMIT exitRequested();
    });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_grid->commitEdit();
        if (m_logic.exit())
            Q_EMIT exitRequested();
    });
}

// Produce1Click
bool ProductionPage::tryEnter()
{
    // A false return from open() keeps the page from being entered.
    if (!m_logic.open())
        return false;
    m_grid->setFocus();
    return true;
}

void ProductionPage::leave()
{
    // Leaving by any way other than a completed save discards the quantities, because close()
    // drops the transaction.
    m_logic.close();
}
