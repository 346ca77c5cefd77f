/*
 * Shows one barcode label's preview and asks how many copies to print, then passes the label,
 * printer name and count to the replaceable send function. The dialog closes only when send
 * reports success; a zero count or a send failure keeps it open with a message from the notifier.
 */
#include "inventory/TfrmNumLabels.h"

#include "data/Notifier.h"
#include "inventory/LabelPreview.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kPreviewScale = 2; // printer dots are small: the preview shows each as 2 x 2 pixels
}

TfrmNumLabels::TfrmNumLabels(const LabelText& label, const QString& printer, Notifier& notifier,
                             QWidget* parent)
    : QDialog(parent), m_label(label), m_printer(printer), m_notifier(notifier), m_preview(new QLabel(this)),
      m_copies(new QSpinBox(this))
{
    setObjectName(QStringLiteral("TfrmNumLabels"));
    setWindowTitle(QStringLiteral("Barcode Label for Stock Item"));
    // The preview is drawn once, from the same LabelText the dialog keeps for printing.
    const QImage image = LabelPreview::render(label);
    m_preview->setObjectName(QStringLiteral("LabelPreview"));
    m_preview->setPixmap(QPixmap::fromImage(image.scaled(image.size() * kPreviewScale)));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setToolTip(QStringLiteral("Printer: %1").arg(printer));
    m_copies->setObjectName(QStringLiteral("NumLabels"));
    // Zero is allowed and is the start value, so pressing OK without choosing a count reaches the
    // prompt in okClicked.
    m_copies->setRange(0, BarcodeLabel::kMaxCopies);
    m_copies->setValue(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("No of labels to print:"), m_copies);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // OK goes to okClicked, not to the box's accepted signal, so the dialog closes through
    // accept() only after a successful send; Cancel rejects at once.
    connect(m_ok, &QPushButton::clicked, this, &TfrmNumLabels::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_copies->setFocus();
}

// A spooler failure is told, and the dialog stays open for another try or Cancel: the labels were not
// printed.
void TfrmNumLabels::okClicked()
{
    if (m_copies->value() == 0) {
        m_notifier.errorCloses(QStringLiteral("Please specify the number of labels"));
        return;
    }
    QString error;
    if (!send(m_printer, m_label, m_copies->value(), &error)) {
        m_notifier.errorStays(QStringLiteral("The barcode labels were not printed: %1").arg(error));
        return;
    }
    accept();
}
