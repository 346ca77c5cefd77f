/*
 * Edits the direction cell with a combo box offering "+" and "-". The choice is committed to the
 * model as soon as it is picked, without waiting for the editor to close.
 */
#include "stock/DirectionDelegate.h"

#include <QComboBox>

QWidget* DirectionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("+"), QStringLiteral("-")});
    // A choice made is a choice kept: the row is written at once.
    connect(box, &QComboBox::activated, this,
            [this, box] { Q_EMIT const_cast<DirectionDelegate*>(this)->commitData(box); });
    return box;
}

void DirectionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const int at = box->findText(index.data(Qt::EditRole).toString());
    // A value not in the list shows as "+", the first entry.
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void DirectionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}
