/*
 * Declares the delegate for the adjustment grid's direction column, overriding the three editing
 * steps: making the combo box, loading the cell's value and writing the choice back.
 */
#pragma once

#include <QStyledItemDelegate>

// The "+/-" cell of the adjustment grid: a choice of "+" and "-".
class DirectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
