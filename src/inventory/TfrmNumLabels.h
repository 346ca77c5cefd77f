#pragma once

#include "inventory/BarcodeLabel.h"

#include <functional>
#include <QDialog>

class Notifier;
class QLabel;
class QPushButton;
class QSpinBox;

// "Barcode Label for Stock Item": the label's preview and the number of
// labels to print on the label printer.
class TfrmNumLabels : public QDialog {
    Q_OBJECT
public:
    TfrmNumLabels(const LabelText& label, const QString& printer, Notifier& notifier,
                  QWidget* parent = nullptr);

    // How the job reaches the printer (the spooler; tests put a fake in its place).
    std::function<bool(const QString& printer, const LabelText& label, int copies, QString* error)> send =
        BarcodeLabel::print;

    QSpinBox* copiesBox() const { return m_copies; }
    QLabel* preview() const { return m_preview; }
    QPushButton* okButton() const { return m_ok; }

private:
    void okClicked(); // BtnOKClick

    LabelText m_label;
    QString m_printer;
    Notifier& m_notifier;
    QLabel* m_preview;
    QSpinBox* m_copies;
    QPushButton* m_ok;
};
