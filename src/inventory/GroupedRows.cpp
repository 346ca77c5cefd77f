/*
 * RowGroups turns a dataset's rows into display lines. Without a group field there is one line per
 * row. With one, each distinct trimmed value gets a header line, keys sorted case-insensitively,
 * followed by its rows unless the group is collapsed. The lines are built lazily: every change
 * marks them invalid between aboutToRegroup and regrouped, and the next call through lines()
 * rebuilds them. GroupedRowsModel is a flat proxy whose rows are those lines. It resets itself
 * around each regroup and each source row change, maps member lines to source rows, and draws
 * header lines itself.
 */
#include "inventory/GroupedRows.h"

#include "data/Dataset.h"
#include "data/Values.h"

#include <algorithm>
#include <QFont>
#include <QPalette>

RowGroups::RowGroups(Dataset* ds, QObject* parent) : QObject(parent), m_ds(ds) {}

void RowGroups::setGroupField(const QString& field)
{
    // The same field again changes nothing and causes no reset.
    if (field == m_field)
        return;
    // Emitted before the state changes, so the proxy's beginResetModel still sees the old lines.
    Q_EMIT aboutToRegroup();
    m_field = field;
    m_valid = false;
    Q_EMIT regrouped();
}

void RowGroups::regroup()
{
    Q_EMIT aboutToRegroup();
    m_valid = false;
    Q_EMIT regrouped();
}

QString RowGroups::keyOf(int row) const
{
    const int f = m_ds->fieldIndex(m_field);
    // When the dataset lacks the field, every key is empty and all rows fall into one "(no
    // department)" group.
    return f < 0 ? QString() : Values::toString(m_ds->valueAt(row, f)).trimmed();
}

void RowGroups::rebuild() const
{
    m_valid = true;
    m_keys.clear();
    m_members.clear();
    m_lines.clear();
    // A closed dataset gives no rows and so no lines.
    const int rows = m_ds->isOpen() ? m_ds->recordCount() : 0;
    m_lineOf.fill(-1, rows);
    m_groupOf.fill(-1, rows);
    // Ungrouped: line r is row r, with group -1.
    if (!isGrouped()) {
        for (int r = 0; r < rows; ++r) {
            m_lineOf[r] = r;
            m_lines.append({-1, r});
        }
        return;
    }
    // Hash order is arbitrary, hence the sort below. Rows are appended in ascending order, so each
    // group keeps dataset order.
    QHash<QString, QVector<int>> byKey;
    for (int r = 0; r < rows; ++r)
        byKey[keyOf(r)].append(r);
    m_keys = byKey.keys();
    // For example "apple" sorts before "Bread". Keys that differ only in case stay separate
    // groups.
    std::sort(m_keys.begin(), m_keys.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (int g = 0; g < m_keys.size(); ++g) {
        m_members.append(byKey.value(m_keys.at(g)));
        m_lines.append({g, -1});
        for (int r : m_members.last()) {
            m_groupOf[r] = g;
            // Rows of a collapsed group keep their group but no line, so lineOfRow gives -1 for
            // them.
            if (!m_collapsed.contains(m_keys.at(g))) {
                // Example: keys A (rows 0 and 2) and B (row 1) give lines
                // {0,-1},{0,0},{0,2},{1,-1},{1,1} and lineOf 1,4,2.
                m_lineOf[r] = int(m_lines.size());
                m_lines.append({g, r});
            }
        }
    }
}

const QVector<RowGroups::Line>& RowGroups::lines() const
{
    if (!m_valid)
        rebuild();
    return m_lines;
}

int RowGroups::lineOfRow(int row) const
{
    // Called only so that invalid lines are rebuilt before m_lineOf is read.
    lines();
    return row >= 0 && row < m_lineOf.size() ? m_lineOf.at(row) : -1;
}

int RowGroups::groupCount() const
{
    lines();
    return int(m_keys.size());
}

QString RowGroups::groupTitle(int group) const
{
    lines();
    if (group < 0 || group >= m_keys.size())
        return {};
    const QString& key = m_keys.at(group);
    // For example, a group DRINKS of three rows gives the marker followed by "DRINKS (3)"; an
    // empty key shows as "(no department)".
    return QStringLiteral("%1 %2 (%3)")
        .arg(m_collapsed.contains(key) ? QStringLiteral("\u25B8") : QStringLiteral("\u25BE"),
             key.isEmpty() ? QStringLiteral("(no department)") : key)
        .arg(m_members.at(group).size());
}

bool RowGroups::isCollapsed(int group) const
{
    lines();
    return group >= 0 && group < m_keys.size() && m_collapsed.contains(m_keys.at(group));
}

void RowGroups::setCollapsed(int group, bool collapsed)
{
    // groupCount() rebuilds if needed, so m_keys is current before it is indexed.
    if (group < 0 || group >= groupCount() || isCollapsed(group) == collapsed)
        return;
    Q_EMIT aboutToRegroup();
    if (collapsed)
        m_collapsed.insert(m_keys.at(group));
    else
        m_collapsed.remove(m_keys.at(group));
    m_valid = false;
    Q_EMIT regrouped();
}

bool RowGroups::movedGroup(int row) const
{
    // With invalid lines there is nothing to compare, and a rebuild is pending anyway.
    if (!isGrouped() || !m_valid || row < 0 || row >= m_groupOf.size())
        return false;
    const int g = m_groupOf.at(row);
    // A row placed in no group (added after the build) or whose key now differs needs a regroup.
    return g < 0 || m_keys.at(g) != keyOf(row);
}

GroupedRowsModel::GroupedRowsModel(RowGroups* groups, QAbstractItemModel* source, QObject* parent)
    : QAbstractProxyModel(parent), m_groups(groups)
{
    QAbstractProxyModel::setSourceModel(source);
    watchSource();
    // Each regroup becomes one model reset.
    connect(groups, &RowGroups::aboutToRegroup, this, &GroupedRowsModel::beginResetModel);
    connect(groups, &RowGroups::regrouped, this, &GroupedRowsModel::endResetModel);
}

// Rows coming and going change the grouping: the lines are worked out anew.
void GroupedRowsModel::watchSource()
{
    QAbstractItemModel* source = sourceModel();
    auto begin = [this] { beginResetModel(); };
    auto end = [this] {
        // Invalidated before the reset ends, so views reading afterwards get rebuilt lines.
        m_groups->invalidate();
        endResetModel();
    };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(source, &QAbstractItemModel::modelReset, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(source, &QAbstractItemModel::rowsInserted, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(source, &QAbstractItemModel::rowsRemoved, this, end);
    connect(source, &QAbstractItemModel::dataChanged, this, &GroupedRowsModel::sourceDataChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this, &GroupedRowsModel::headerDataChanged);
}

void GroupedRowsModel::sourceDataChanged(const QModelIndex& from, const QModelIndex& to,
                                         const QList<int>& roles)
{
    // A changed group key in any row resets everything; otherwise the change is passed on line by
    // line.
    for (int r = from.row(); r <= to.row(); ++r) {
        if (m_groups->movedGroup(r)) {
            m_groups->regroup();
            return;
        }
    }
    for (int r = from.row(); r <= to.row(); ++r) {
        const int line = m_groups->lineOfRow(r);
        // Rows of collapsed groups have no line and send nothing.
        if (line >= 0)
            Q_EMIT dataChanged(index(line, from.column()), index(line, to.column()), roles);
    }
}

bool GroupedRowsModel::isGroupLine(int line) const
{
    const auto& lines = m_groups->lines();
    // Header lines are the ones with row -1.
    return line >= 0 && line < lines.size() && lines.at(line).row < 0;
}

int GroupedRowsModel::groupAt(int line) const
{
    const auto& lines = m_groups->lines();
    return line >= 0 && line < lines.size() ? lines.at(line).group : -1;
}

QModelIndex GroupedRowsModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const auto& lines = m_groups->lines();
    // Header lines have no source index.
    if (proxyIndex.row() >= lines.size() || lines.at(proxyIndex.row()).row < 0)
        return {};
    return sourceModel()->index(lines.at(proxyIndex.row()).row, proxyIndex.column());
}

QModelIndex GroupedRowsModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int line = m_groups->lineOfRow(sourceIndex.row());
    // Collapsed rows map to an invalid index.
    return line < 0 || line >= rowCount() ? QModelIndex() : index(line, sourceIndex.column());
}

QModelIndex GroupedRowsModel::index(int row, int column, const QModelIndex& parent) const
{
    // A flat list: no index has children.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupedRowsModel::parent(const QModelIndex&) const
{
    return {};
}

int GroupedRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_groups->lines().size());
}

int GroupedRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sourceModel()->columnCount();
}

bool GroupedRowsModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QVariant GroupedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (!isGroupLine(index.row()))
        return QAbstractProxyModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? m_groups->groupTitle(groupAt(index.row())) : QVariant();
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::BackgroundRole:
        return QPalette().brush(QPalette::Midlight);
    default:
        return {};
    }
}

Qt::ItemFlags GroupedRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header lines can be selected but never edited.
    if (isGroupLine(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

// The columns are the source's, whatever the first line is.
QVariant GroupedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // Vertical headers come from the base model rather than the source, so the numbering follows
    // lines, not dataset rows.
    return QAbstractItemModel::headerData(section, orientation, role);
}
