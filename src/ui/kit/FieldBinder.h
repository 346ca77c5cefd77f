#pragma once

#include <functional>
#include <QList>
#include <QObject>

class Dataset;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QWidget;

namespace kit {

// Binds the fields of an editor form to the columns of a dataset's current
// row: load() shows the row, and each edit is written to the row at once
// while the dataset is in edit or insert (an empty text writes null).
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(Dataset* ds, QObject* parent = nullptr) : QObject(parent), m_ds(ds) {}

    // decimals >= 0 shows a number with that many decimals.
    void bind(QLineEdit* edit, const QString& field, int decimals = -1);
    void bind(QCheckBox* box, const QString& field);
    void bind(QComboBox* combo, const QString& field);
    void load();
    // Writes every bound widget into the row (for values set without an edit signal).
    void store();

private:
    struct Binding {
        QWidget* widget;
        QString field;
        std::function<void()> load;
        std::function<void()> store;
    };
    void write(const QString& field, const QVariant& v);

    Dataset* m_ds;
    QList<Binding> m_bindings;
    bool m_loading = false;
};

} // namespace kit
