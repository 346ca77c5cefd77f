#include "ui/kit/DataGrid.h"

#include <QAbstractProxyModel>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

namespace kit {

namespace {
// What a grid's model puts on a drag; a drop that does not carry it did not come from a grid.
const QString kGridRows = QStringLiteral("application/x-qabstractitemmodeldatalist");
} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() != m_deleteColumn && datasetRow(i) >= 0)
            Q_EMIT rowActivated(datasetRow(i));
    });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (m_deleteColumn >= 0 && i.column() == m_deleteColumn && datasetRow(i) >= 0)
            Q_EMIT deleteRequested(datasetRow(i));
    });
}

DatasetModel* DataGrid::setDataset(Dataset* ds, QList<DatasetModel::Column> columns)
{
    delete m_model;
    m_deleteColumn = -1;
    m_model = new DatasetModel(ds, std::move(columns), this);
    // Connected before the view: while the dataset inserts or removes a row the view and its selection move
    // the current row by itself; that move must not be sent back into the dataset.
    auto hold = [this] { m_syncing = true; };
    auto release = [this] { m_syncing = false; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_model, &QAbstractItemModel::modelReset, this, release);
    m_proxy = nullptr;
    showModel(m_model);
    connect(ds, &Dataset::currentChanged, this, &DataGrid::followDataset);
    // Through a proxy the lines are known only once the proxy has followed its source (below).
    auto follow = [this] {
        if (!m_proxy)
            followDataset(dataset()->recNo());
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, follow);
    return m_model;
}

void DataGrid::setRowProxy(QAbstractProxyModel* proxy)
{
    m_proxy = proxy;
    // The proxy's own resets (regrouping) move the view's current line by themselves, as the source's do;
    // the grid follows the dataset again once the view has taken the new lines (connected after it).
    connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_syncing = true; });
    showModel(proxy);
    connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
        m_syncing = false;
        followDataset(dataset()->recNo());
    });
}

void DataGrid::showModel(QAbstractItemModel* model)
{
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        const int row = datasetRow(cur);
        if (m_syncing || row < 0 || !dataset() || row == dataset()->recNo())
            return;
        m_syncing = true;
        dataset()->moveTo(row);
        m_syncing = false;
    });
}

int DataGrid::datasetRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    return m_proxy ? m_proxy->mapToSource(index).row() : index.row();
}

void DataGrid::followDataset(int row)
{
    if (m_syncing || !m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex cur = currentIndex();
    if (datasetRow(cur) == row)
        return;
    QModelIndex target = m_model->index(row, std::max(0, cur.column()));
    if (m_proxy)
        target = m_proxy->mapFromSource(target);
    if (!target.isValid())
        return; // a line the proxy does not show (a collapsed group)
    m_syncing = true;
    setCurrentIndex(target);
    m_syncing = false;
}

void DataGrid::addDeleteColumn(const QString& text)
{
    if (!m_model)
        return;
    auto cols = m_model->columns();
    cols.append({QString(), QString(), false, {}, Qt::AlignCenter});
    m_deleteColumn = int(cols.size()) - 1;
    m_deleteText = text;
    m_model->setColumns(cols);
    m_model->extraData = [this](int, int column, int role) -> QVariant {
        if (column != m_deleteColumn)
            return {};
        if (role == Qt::DisplayRole)
            return m_deleteText;
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Delete this row");
        return {};
    };
    // The data columns share the width (the delete column no longer stretches as the last one), so their
    // captions and texts are not cut off at the default section width.
    horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < m_deleteColumn; ++c)
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(m_deleteColumn, QHeaderView::ResizeToContents);
}

void DataGrid::setColumnWidths(const QList<int>& widths)
{
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

void DataGrid::commitEdit()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::setDragSource(bool on)
{
    setDragEnabled(on);
    setDragDropMode(on ? DragOnly : NoDragDrop);
}

void DataGrid::acceptDropsFrom(QAbstractItemView* source)
{
    m_dropSources << source;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(dragEnabled() ? DragDrop : DropOnly);
}

QAbstractItemView* DataGrid::dropSourceOf(const QDropEvent* event) const
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(kGridRows))
        return nullptr;
    auto* source = qobject_cast<QAbstractItemView*>(event->source());
    if (source)
        return m_dropSources.contains(source) ? source : nullptr;
    // A drop delivered without its source widget (synthesised): the one grid we accept from.
    return m_dropSources.size() == 1 ? m_dropSources.first() : nullptr;
}

void DataGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (dropSourceOf(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DataGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropSourceOf(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DataGrid::dropEvent(QDropEvent* event)
{
    QAbstractItemView* source = dropSourceOf(event);
    if (!source) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT recordDropped(source);
}

} // namespace kit
