#pragma once

#include "data/Dataset.h"

#include <functional>
#include <QAbstractTableModel>

// Shows a dataset in a grid and edits it: one model column per declared
// column, the dataset's current row following the view's current row. A
// paged dataset's next rows are read when the view scrolls to the end.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool editable = false;
        // How the value is shown; empty uses the value's own text.
        std::function<QString(const QVariant&)> format = {};
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool checkBox = false; // a bit column shown as a check box
        QString hint = {};     // the header's tool tip
    };

    explicit DatasetModel(Dataset* ds, QList<Column> columns = {}, QObject* parent = nullptr);

    void setColumns(QList<Column> columns);
    const QList<Column>& columns() const { return m_columns; }
    Dataset* dataset() const { return m_ds; }
    // When on (the default), an edited cell is posted at once; otherwise the
    // row stays in edit until the dataset moves or posts.
    void setPostOnEdit(bool on) { m_postOnEdit = on; }
    // Extra per-cell colours or fonts (for example zebra rows).
    std::function<QVariant(int row, int column, int role)> extraData;
    // When set, a column declared editable is editable only in the rows it accepts.
    std::function<bool(int row, int column)> editableAt;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    int fieldOf(int column) const;

    Dataset* m_ds;
    QList<Column> m_columns;
    mutable QVector<int> m_fieldOf; // dataset field of each column; empty until first asked
    bool m_postOnEdit = true;
    bool m_changing = false; // between the begin and end of a change of rows
};
