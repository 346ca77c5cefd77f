/*
 * Asks for a new button caption in a small modal form that starts with the current caption. It
 * returns the text on Ok and nothing on Cancel.
 */
#include "tillsetup/TfrmRenameButton.h"

#include "tillsetup/TouchButton.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

std::optional<QString> askButtonName(const QString& current, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TfrmRenameButton"));
    dialog.setWindowTitle(QStringLiteral("Rename Button"));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(current, &dialog);
    name->setObjectName(QStringLiteral("NewName"));
    // Typing stops at the caption limit, the same length that TouchLayout::renameSelected cuts
    // captions to.
    name->setMaxLength(TouchButton::kCaptionLength);
    form->addRow(QStringLiteral("New Name"), name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Set as the default so that Enter in the field accepts.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return name->text();
}
