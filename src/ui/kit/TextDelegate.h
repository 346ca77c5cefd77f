#pragma once

#include "ui/kit/UpperValidator.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace kit {

// Edits a text cell with a length limit, optionally forced to upper case.
class TextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TextDelegate(int maxLength, bool upper, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_maxLength(maxLength), m_upper(upper)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (m_maxLength > 0)
            edit->setMaxLength(m_maxLength);
        if (m_upper)
            edit->setValidator(new UpperValidator(edit));
        Q_UNUSED(option);
        Q_UNUSED(index);
        return edit;
    }

    // Leaving an empty cell empty writes nothing (a blank new row stays unchanged).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const QVariant old = index.data(Qt::EditRole);
        if ((text.isEmpty() && old.toString().isEmpty()) || text == old.toString())
            return;
        model->setData(index, text, Qt::EditRole);
    }

private:
    int m_maxLength;
    bool m_upper;
};

} // namespace kit
