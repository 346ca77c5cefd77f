/*
 * Lays out the two kitchen-instruction pages as grids over the datasets of their Modifiers and
 * GlobalInstructions objects, and routes each grid's delete request and the Exit button to that
 * object. Entering a page calls the object's open(); Exit first commits any cell being typed, then
 * closes the lists through leave() and asks to leave the page. leave() checks that the list is
 * still open, so it does its work once whether the page is left by Exit or some other way.
 */
#include "inventory/ModifiersPage.h"

#include "data/TDM.h"
#include "data/Values.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/SpinDelegate.h"
#include "ui/kit/TextDelegate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A charge as ###,##0.00.
QString charge(const QVariant& v)
{
    // A null charge shows as an empty cell rather than 0.00; any other value is shown with two
    // decimals and the locale's grouping, so 1234.5 shows as 1,234.50 in an English locale.
    return v.isNull() ? QString() : QLocale().toString(Values::toDouble(v), 'f', 2);
}
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

ModifiersPage::ModifiersPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_logic(ctx.dm, ctx.notifier), m_groups(new kit::DataGrid(this)),
      m_instructions(new kit::DataGrid(this))
{
    setObjectName(QStringLiteral("Modifiers"));
    m_groups->setDataset(&m_logic.groups(),
                         {{QStringLiteral("ModName"), QStringLiteral("Modifier Group"), true}});
    m_groups->setItemDelegateForColumn(0, new kit::TextDelegate(10, false, m_groups));
    m_groups->addDeleteColumn();
    // The Charge column is drawn through charge() and aligned right, the same as on the global
    // page.
    m_instructions->setDataset(
        &m_logic.instructions(),
        {{QStringLiteral("ModDDesc"), QStringLiteral("Modifier Items Description"), true},
         {QStringLiteral("ModAmt"), QStringLiteral("Charge"), true, charge, kRight}});
    m_instructions->setItemDelegateForColumn(0, new kit::TextDelegate(25, false, m_instructions));
    m_instructions->setItemDelegateForColumn(
        1, new kit::SpinDelegate(-99999999.99, 99999999.99, 1, 2, m_instructions));
    m_instructions->addDeleteColumn();
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Setup Kitchen instructions for Items"), this), 0, 0, 1, 2);
    layout->addWidget(m_groups, 1, 0);
    layout->addWidget(m_instructions, 1, 1);
    // Only column 1 is given a stretch, so the instructions grid takes the width left over after
    // the groups grid.
    layout->setColumnStretch(1, 2);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    layout->addWidget(exit, 2, 1, Qt::AlignRight);
    // Both grids commit first so that a value still being typed is in the datasets when leave()
    // posts and closes them.
    connect(exit, &QPushButton::clicked, this, [this] {
        m_groups->commitEdit();
        m_instructions->commitEdit();
        leave();
        Q_EMIT exitRequested();
    });
    // Deleting only forwards the row; the logic asks for confirmation and decides whether anything
    // is removed.
    connect(m_groups, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteGroup(row); });
    connect(m_instructions, &kit::DataGrid::deleteRequested, this,
            [this](int row) { m_logic.deleteInstruction(row); });
}

void ModifiersPage::enter()
{
    m_logic.open();
}

void ModifiersPage::leave()
{
    // The check makes leave() do nothing after Exit has already closed the lists, so a second call
    // does not reach exit() on closed datasets.
    if (m_logic.groups().isOpen())
        m_logic.exit();
}

GlobalInstructionsPage::GlobalInstructionsPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_logic(ctx.dm, ctx.notifier), m_grid(new kit::DataGrid(this))
{
    setObjectName(QStringLiteral("Global Instructions"));
    m_grid->setDataset(&m_logic.instructions(),
                       {{QStringLiteral("InDesc"), QStringLiteral("Instruction"), true},
                        {QStringLiteral("InAmt"), QStringLiteral("Charge"), true, charge, kRight}});
    m_grid->setItemDelegateForColumn(0, new kit::TextDelegate(25, false, m_grid));
    m_grid->setItemDelegateForColumn(1, new kit::SpinDelegate(-99999999.99, 99999999.99, 1, 2, m_grid));
    m_grid->addDeleteColumn();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Setup global Kitchen instructions for Items"), this));
    layout->addWidget(m_grid, 1);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    layout->addWidget(exit, 0, Qt::AlignRight);
    // The grid commits before leave() so that a half-typed instruction is posted along with the
    // rest.
    connect(exit, &QPushButton::clicked, this, [this] {
        m_grid->commitEdit();
        leave();
        Q_EMIT exitRequested();
    });
    connect(m_grid, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteRow(row); });
}

void GlobalInstructionsPage::enter()
{
    m_logic.open();
}

void GlobalInstructionsPage::leave()
{
    // As on the Modifiers page, the open check keeps a second leave() from calling exit() again.
    if (m_logic.instructions().isOpen())
        m_logic.exit();
}
