#pragma once

#include <QStyledItemDelegate>

namespace kit {

// Edits a number in a grid cell with a spin box (range, step, decimals).
class SpinDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SpinDelegate(double min, double max, double step, int decimals, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_min(min), m_max(max), m_step(step), m_decimals(decimals)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    double m_min, m_max, m_step;
    int m_decimals;
};

} // namespace kit
