/*
 * Presents a Dataset as a flat Qt table model. Each view column maps to a dataset field through
 * the declared Column list, or to field n directly when none is declared. The dataset's signals
 * drive the model's reset, insert, remove and dataChanged notifications, and m_changing marks each
 * span between a begin and its end so that no fetch starts inside it. Reads go through valueAt
 * with per-column formatting, check boxes and alignment. Writes move the dataset to the row, open
 * an edit, set the field and, by default, post it.
 */
#include "data/DatasetModel.h"

#include "data/Values.h"

DatasetModel::DatasetModel(Dataset* ds, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_ds(ds), m_columns(std::move(columns))
{
    connect(ds, &Dataset::reset, this, [this] {
        m_changing = true;
        beginResetModel();
        m_fieldOf.clear(); // the dataset may have been opened with other columns
        endResetModel();
        m_changing = false;
    });
    // A row outside the model or a model with no columns is ignored, because index() would give
    // invalid indexes.
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Shared by the single-row insert and the append pair, so both set and clear m_changing around
    // the begin and end calls.
    const auto insert = [this](int first, int last) {
        m_changing = true;
        beginInsertRows({}, first, last);
    };
    const auto inserted = [this] {
        endInsertRows();
        m_changing = false;
    };
    // A single inserted row is passed on as the range row..row.
    connect(ds, &Dataset::aboutToInsertRow, this, [insert](int row) { insert(row, row); });
    connect(ds, &Dataset::rowInserted, this, inserted);
    connect(ds, &Dataset::aboutToAppendRows, this, insert);
    connect(ds, &Dataset::rowsAppended, this, inserted);
    connect(ds, &Dataset::aboutToRemoveRow, this, [this](int row) {
        m_changing = true;
        beginRemoveRows({}, row, row);
    });
    connect(ds, &Dataset::rowRemoved, this, [this] {
        endRemoveRows();
        m_changing = false;
    });
}

// A view asks for more while it hears of a change too (so does the model
// tester): the rows are read after the change, when it asks again.
bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the top level has rows, and no fetch may start while a row change is between its begin
    // and end.
    return !parent.isValid() && !m_changing && m_ds->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        m_ds->fetchMore();
}

void DatasetModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_fieldOf.clear();
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A closed dataset shows no rows, whatever recordCount would say.
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Declared columns fix the count; without them every field of the open dataset is shown.
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    return m_ds->isOpen() ? m_ds->fieldCount() : 0;
}

int DatasetModel::fieldOf(int column) const
{
    // With no declared columns, column n is field n.
    if (m_columns.isEmpty())
        return column;
    // Looked up once per reset instead of once per cell a repaint asks for.
    if (m_fieldOf.size() != m_columns.size()) {
        // The cache is rebuilt whenever its size differs from the column list, and both setColumns
        // and a dataset reset empty it. A column whose field index is negative shows nothing and
        // cannot be set.
        m_fieldOf.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            m_fieldOf[i] = m_ds->fieldIndex(m_columns.at(i).field);
    }
    return m_fieldOf.at(column);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // A valid value from extraData wins over every role, display text included.
    if (extraData) {
        const QVariant extra = extraData(index.row(), index.column(), role);
        if (extra.isValid())
            return extra;
    }
    const int f = fieldOf(index.column());
    if (f < 0)
        return {};
    const QVariant v = m_ds->valueAt(index.row(), f);
    const Column* c = m_columns.isEmpty() ? nullptr : &m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows its state through CheckStateRole, not as text.
        if (c && c->checkBox)
            return {};
        if (c && c->format)
            return c->format(v);
        return Values::toString(v);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (c && c->checkBox)
            return Values::toBool(v) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Without declared columns, no alignment is given.
        return c ? QVariant(int(c->alignment)) : QVariant();
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only cells that flags() marks as editable or checkable accept a value.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int f = fieldOf(index.column());
    if (f < 0)
        return false;
    QVariant v = value;
    // The check state arrives as an int, and the field is given a bool: true only for Qt::Checked.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // The dataset's current row follows the edited cell, and an edit already open on it is reused.
    m_ds->moveTo(index.row());
    if (!m_ds->isEditing())
        m_ds->edit();
    m_ds->field(f).setValue(v);
    // With post on edit, the model's result is the post's result.
    if (m_postOnEdit)
        return m_ds->post();
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Without declared columns, every cell is read-only. A check-box column becomes user-checkable
    // instead of editable.
    if (!m_columns.isEmpty() && m_columns.at(index.column()).editable &&
        (!editableAt || editableAt(index.row(), index.column())))
        fl |= m_columns.at(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tool tip comes from a declared column's hint, when it has one.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 &&
        section < m_columns.size() && !m_columns.at(section).hint.isEmpty())
        return m_columns.at(section).hint;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_columns.isEmpty())
        return section < m_columns.size() ? m_columns.at(section).caption : QVariant();
    // Without declared columns, the header shows the dataset's field name.
    return m_ds->isOpen() && section < m_ds->fieldCount() ? m_ds->fieldName(section) : QVariant();
}
