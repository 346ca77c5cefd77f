/*
 * Shows the department list of a Departments object in a one-column grid with a delete column and
 * passes the page's actions to it. Add, Undo and the grid's delete go straight to the logic. Enter
 * goes two ways: in an open cell it arrives through the name delegate's closeEditor, and on the
 * grid through the event filter. enter() sets the buttons from the run's rights and opens the
 * list. leave() commits the open cell before Departments::exit, so the typed name is part of the
 * save-or-drop decision.
 */
#include "inventory/DepartmentPage.h"

#include "data/TDM.h"
#include "inventory/InventorySheets.h"
#include "reports/ImportDialog.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/TextDelegate.h"
#include "ui/RunValues.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

DepartmentPage::DepartmentPage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_logic(ctx.dm, ctx.notifier, ctx.run), m_grid(new kit::DataGrid(this))
{
    setObjectName(QStringLiteral("Department"));
    DatasetModel* model = m_grid->setDataset(
        &m_logic.depts(), {{QStringLiteral("DeptName"), QStringLiteral("DEPARTMENT"), true}});
    // Asked for each cell; the row alone decides, so a row being inserted follows the add right
    // and every other row the edit right.
    model->editableAt = [this](int row, int) { return m_logic.rowEditable(row); };
    m_grid->addDeleteColumn();
    // Parented to the grid, so it is deleted with it.
    auto* names = new kit::TextDelegate(20, true, m_grid);
    m_grid->setItemDelegateForColumn(0, names);
    // Enter in a cell: the row is posted and a blank one follows.
    // Queued: the grid first finishes closing the cell's editor.
    connect(
        names, &QAbstractItemDelegate::closeEditor, this,
        [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Only a commit hint, as Enter gives, posts. Esc or focus leaving the cell closes the
            // editor with another hint and leaves the row in edit. A list already closed, for
            // example by leave(), is skipped.
            if (hint != QAbstractItemDelegate::SubmitModelCache || !m_logic.depts().isOpen())
                return;
            m_logic.enterInCell();
            editCurrent();
        },
        Qt::QueuedConnection);
    m_grid->installEventFilter(this);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setToolTip(QStringLiteral("Add Department"));
    m_undo = new QPushButton(QStringLiteral("Undo"), this);
    m_undo->setToolTip(QStringLiteral("Delete Department"));
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_undo);
    // Whenever the sheet buttons call this callback, the list is closed and opened again, so the
    // grid shows the Dept table as it then stands.
    for (QPushButton* b : SheetActions::buttons(this, ctx, InventorySheets::departments(), [this] {
             m_logic.exit();
             m_logic.open();
         }))
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, [this] {
        m_logic.add();
        editCurrent();
    });
    connect(m_undo, &QPushButton::clicked, this, [this] { m_logic.undo(); });
    connect(m_grid, &kit::DataGrid::deleteRequested, this, [this](int row) { m_logic.deleteRow(row); });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        // The pending row is saved or dropped before the exit request, so the page is left with
        // the list closed.
        leave();
        Q_EMIT exitRequested();
    });
}

void DepartmentPage::enter()
{
    m_add->setEnabled(m_ctx.run.canAdd());
    m_undo->setEnabled(m_ctx.run.canDelete());
    m_logic.open();
    m_grid->setFocus();
}

void DepartmentPage::leave()
{
    // Writes the open cell's text into the dataset first; otherwise exit() would judge the row
    // without what was just typed.
    m_grid->commitEdit();
    if (m_logic.depts().isOpen())
        m_logic.exit();
}

// Puts the cursor into the name of the current row.
void DepartmentPage::editCurrent()
{
    const int row = m_logic.depts().recNo();
    // Negative when there is no current record, and then there is nothing to edit.
    if (row < 0)
        return;
    const QModelIndex i = m_grid->model()->index(row, 0);
    m_grid->setCurrentIndex(i);
    // The flags come from editableAt: without the right, the cursor moves to the row but no editor
    // opens.
    if (i.flags() & Qt::ItemIsEditable)
        m_grid->edit(i);
}

bool DepartmentPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in an open cell reaches the grid too; the cell's own commit handles it.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Not consumed, so the key still reaches the cell editor.
        if (enter && m_grid->isEditingCell())
            return false;
        if (enter) {
            m_logic.enterOnGrid();
            // Consumed, so the grid does not also act on Enter itself.
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}
