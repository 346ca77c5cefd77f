/*
 * Builds the shared page frame and routes its buttons to the subclass's open, save and close
 * hooks. Save commits the open cell, calls saveItems and exits only on success. Exit writes
 * pending edits through leave before exiting. showItems binds the grid to the page's dataset and
 * blanks repeated department names.
 */
#include "stock/ItemGridPage.h"

#include "stock/StockColumns.h"
#include "ui/kit/DataGrid.h"
#include "ui/kit/PageParts.h"

#include <QFont>
#include <QPushButton>
#include <QVBoxLayout>

ItemGridPage::ItemGridPage(const QString& caption, const QString& title, const QString& subTitle,
                           QWidget* parent)
    : Page(parent), m_grid(new kit::DataGrid(this)), m_save(kit::touchButton(QStringLiteral("Save"), this)),
      m_exit(kit::touchButton(QStringLiteral("Exit"), this, QStringLiteral("Exit to main screen"))),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(caption);
    m_grid->setObjectName(QString(caption).remove(u' ') + QStringLiteral("Grid"));
    m_layout->addLayout(kit::pageHeading(title, subTitle, this));
    m_layout->addWidget(m_grid, 1);
    m_layout->addLayout(kit::buttonRow({m_save, m_exit}));

    connect(m_save, &QPushButton::clicked, this, [this] {
        // Committing first puts the text of a cell still being edited into the model before the
        // save reads it.
        m_grid->commitEdit();
        if (saveItems())
            Q_EMIT exitRequested();
    });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        leave();
        Q_EMIT exitRequested();
    });
}

void ItemGridPage::showItems(Dataset& items, const QList<DatasetModel::Column>& typed)
{
    m_items = &items;
    DatasetModel* model = m_grid->setDataset(&items, stockColumns::itemColumns() + typed);
    m_grid->setColumnWidths(stockColumns::kWidths);
    // Grouped by department: its name shows, in bold, on the first item of each.
    model->extraData = [&items](int row, int column, int role) -> QVariant {
        if (column != 0 || (role != Qt::DisplayRole && role != Qt::FontRole))
            return {};
        const int dept = items.fieldIndex(QStringLiteral("StkDept"));
        // Comparing each row with the one above groups correctly only when the dataset is ordered
        // by department.
        const bool first = row == 0 || items.valueAt(row, dept) != items.valueAt(row - 1, dept);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return first ? QVariant(bold) : QVariant();
        }
        // An empty string blanks the department on later rows of a group, while an empty QVariant
        // leaves the model's own value.
        return first ? QVariant() : QVariant(QString());
    };
}

void ItemGridPage::addAboveGrid(QWidget* w)
{
    // Index 1 is just after the heading; each call inserts there, so a later widget sits above an
    // earlier one.
    m_layout->insertWidget(1, w);
}

bool ItemGridPage::tryEnter()
{
    if (!openItems())
        return false;
    m_grid->setFocus();
    return true;
}

void ItemGridPage::leave()
{
    m_grid->commitEdit();
    // The pending row is posted before closeItems, so closing the page's data does not drop it.
    if (m_items && m_items->isEditing())
        m_items->post();
    closeItems();
}
