#pragma once

#include <QAbstractProxyModel>
#include <QSet>
#include <QVector>

class Dataset;

// A dataset's rows grouped by the value of one field: the groups in the
// order of their values, the rows of each in dataset order, and which groups
// are collapsed. Grids side by side over the same dataset each show it
// through a GroupedRowsModel; sharing one RowGroups keeps their lines level.
class RowGroups : public QObject {
    Q_OBJECT
public:
    explicit RowGroups(Dataset* ds, QObject* parent = nullptr);

    // The field to group by; empty shows the rows as they are.
    void setGroupField(const QString& field);
    const QString& groupField() const { return m_field; }
    bool isGrouped() const { return !m_field.isEmpty(); }

    // One line of the grids: a group's own line (row -1) or a dataset row.
    struct Line {
        int group;
        int row;
    };
    const QVector<Line>& lines() const;
    // The line showing a dataset row; -1 while its group is collapsed.
    int lineOfRow(int row) const;
    int groupCount() const;
    QString groupTitle(int group) const;
    bool isCollapsed(int group) const;
    void setCollapsed(int group, bool collapsed);
    void toggle(int group) { setCollapsed(group, !isCollapsed(group)); }

    // The rows changed under the grouping: worked out again when next asked.
    void invalidate() { m_valid = false; }
    // Whether the row no longer belongs to the group it is shown in.
    bool movedGroup(int row) const;
    // Everyone shows the grouping anew.
    void regroup();

Q_SIGNALS:
    void aboutToRegroup();
    void regrouped();

private:
    QString keyOf(int row) const;
    void rebuild() const;

    Dataset* m_ds;
    QString m_field;
    QSet<QString> m_collapsed; // by value, so a group stays collapsed across searches
    mutable bool m_valid = false;
    mutable QStringList m_keys;
    mutable QVector<QVector<int>> m_members;
    mutable QVector<Line> m_lines;
    mutable QVector<int> m_lineOf;
    mutable QVector<int> m_groupOf;
};

// One grid's view of the grouped rows: a group's line shows its value and
// row count in the first column; the other lines are the source's rows.
class GroupedRowsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    GroupedRowsModel(RowGroups* groups, QAbstractItemModel* source, QObject* parent = nullptr);

    bool isGroupLine(int line) const;
    int groupAt(int line) const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void watchSource();
    void sourceDataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);

    RowGroups* m_groups;
};
