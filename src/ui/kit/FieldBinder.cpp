/*
 * Binds form widgets to fields of a dataset's current row: each bind() connects the widget's
 * change signal to a store lambda and keeps a load/store pair in m_bindings. load() pushes the row
 * into the widgets with m_loading set, so the signals its setters raise write nothing back.
 * write() only writes while the dataset is editing and has the field. store() replays every store
 * lambda.
 */
#include "ui/kit/FieldBinder.h"

#include "data/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace kit {

namespace {
// Text for a line edit: null shows empty; with decimals >= 0 and a numeric value, fixed notation,
// e.g. 2.5 with 2 decimals shows "2.50"; otherwise the value's own text, so "abc" stays "abc" even
// with decimals set.
QString shown(const QVariant& v, int decimals)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (decimals >= 0 && ok)
        return QString::number(d, 'f', decimals);
    return v.toString();
}
} // namespace

void FieldBinder::write(const QString& field, const QVariant& v)
{
    if (m_loading || !m_ds->isEditing() || !m_ds->hasField(field))
        return;
    m_ds->setValue(field, v);
}

void FieldBinder::bind(QLineEdit* edit, const QString& field, int decimals)
{
    auto store = [this, edit, field] {
        write(field, edit->text().isEmpty() ? QVariant() : QVariant(edit->text()));
    };
    auto load = [this, edit, field, decimals] {
        edit->setText(m_ds->hasField(field) ? shown(m_ds->value(field), decimals) : QString());
    };
    // textEdited fires only when the user types, not for the setText in load().
    connect(edit, &QLineEdit::textEdited, this, store);
    m_bindings.append({edit, field, load, store});
}

void FieldBinder::bind(QCheckBox* box, const QString& field)
{
    auto store = [this, box, field] { write(field, box->isChecked()); };
    auto load = [this, box, field] { box->setChecked(m_ds->hasField(field) && m_ds->value(field).toBool()); };
    connect(box, &QCheckBox::toggled, this, store);
    m_bindings.append({box, field, load, store});
}

void FieldBinder::bind(QComboBox* combo, const QString& field)
{
    auto store = [this, combo, field] {
        write(field, combo->currentIndex() < 0 ? QVariant() : QVariant(combo->currentText()));
    };
    auto load = [this, combo, field] {
        const QString v = m_ds->hasField(field) ? m_ds->value(field).toString() : QString();
        // findText gives -1 for a value not in the list or an empty one, which clears the
        // selection.
        combo->setCurrentIndex(combo->findText(v));
    };
    // currentIndexChanged also fires when load() sets the index; m_loading keeps that from
    // writing.
    connect(combo, &QComboBox::currentIndexChanged, this, store);
    m_bindings.append({combo, field, load, store});
}

void FieldBinder::load()
{
    m_loading = true;
    for (const Binding& b : std::as_const(m_bindings))
        b.load();
    m_loading = false;
}

void FieldBinder::store()
{
    for (const Binding& b : std::as_const(m_bindings))
        b.store();
}

} // namespace kit
