/*
 * Edits grid numbers with a frameless QDoubleSpinBox built from the delegate's range, step and
 * decimals, reading and writing the cell's EditRole as a double.
 */
#include "ui/kit/SpinDelegate.h"

#include <QDoubleSpinBox>

namespace kit {

QWidget* SpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(m_min, m_max);
    spin->setSingleStep(m_step);
    spin->setDecimals(m_decimals);
    spin->setFrame(false);
    return spin;
}

void SpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A null or non-numeric cell shows 0, which the spin box clamps into its range.
    static_cast<QDoubleSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toDouble());
}

void SpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QDoubleSpinBox*>(editor);
    // interpretText takes in text still being typed, so a value not yet confirmed is not lost.
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

} // namespace kit
