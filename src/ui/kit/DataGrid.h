#pragma once

#include "data/DatasetModel.h"

#include <QList>
#include <QTableView>

class QAbstractProxyModel;

namespace kit {

// A grid over a dataset, as every list page shows one: whole-row selection,
// the dataset's current row and the grid's current row kept together, an
// optional delete-button column, and drag and drop between grids (the
// dragged record is the selected row of the source grid).
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Shows the dataset with these columns; the grid owns the model.
    DatasetModel* setDataset(Dataset* ds, QList<DatasetModel::Column> columns);
    DatasetModel* datasetModel() const { return m_model; }
    // Shows the dataset's model through a proxy that adds or hides lines
    // (group lines, say); the grid's current row and the dataset's still
    // follow each other through it. The proxy's source must be datasetModel().
    void setRowProxy(QAbstractProxyModel* proxy);
    // The dataset row a line of the grid shows; -1 for a line of the proxy's own.
    int datasetRow(const QModelIndex& index) const;
    Dataset* dataset() const { return m_model ? m_model->dataset() : nullptr; }

    // Appends a column of delete buttons; a click on one emits deleteRequested.
    void addDeleteColumn(const QString& text = QStringLiteral("Delete"));
    // Fixed widths of the first columns, in pixels (a wide list is not sized to its contents).
    void setColumnWidths(const QList<int>& widths);
    int deleteColumn() const { return m_deleteColumn; }

    // Writes what the open cell editor holds into the row and closes it.
    void commitEdit();
    bool isEditingCell() const { return state() == EditingState; }

    // This grid's rows can be dragged onto grids that accept it.
    void setDragSource(bool on);
    // Accepts drops of records dragged from `source`; emits recordDropped.
    void acceptDropsFrom(QAbstractItemView* source);

Q_SIGNALS:
    void deleteRequested(int row);
    void recordDropped(QAbstractItemView* source);
    void rowActivated(int row); // double click or Enter on a row

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAbstractItemView* dropSourceOf(const QDropEvent* event) const;
    void showModel(QAbstractItemModel* model);
    void followDataset(int row);

    DatasetModel* m_model = nullptr;
    QAbstractProxyModel* m_proxy = nullptr;
    int m_deleteColumn = -1;
    QString m_deleteText;
    QList<QAbstractItemView*> m_dropSources;
    bool m_syncing = false;
};

} // namespace kit
