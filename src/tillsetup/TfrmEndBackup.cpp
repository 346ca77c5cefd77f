/*
 * A modal Yes/No reminder to back up the database, with a coloured banner and two wrapped lines of
 * text. ask builds the dialog on the stack, runs it, and reports whether Yes was pressed.
 */
#include "tillsetup/TfrmEndBackup.h"

#include "tillsetup/ButtonRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEndBackup::TfrmEndBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmEndBackup"));
    setModal(true);
    setWindowTitle(QStringLiteral("Database Backup Reminder"));
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Database Backup Reminder"), this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: bold; color: white; background: #2f5f82; "
                       "padding: 10px;"));
    layout->addWidget(banner);
    // Both message lines wrap, so the text fits within the dialog's minimum width.
    for (const QString& text :
         {QStringLiteral("A database backup is recommended to secure your data and recent updates."),
          QStringLiteral(
              "Click \"Yes\" if you would like to do a backup or \"No\" to exit without a backup.")}) {
        auto* line = new QLabel(text, this);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    const auto buttons = addButtonRow(layout, this, {QStringLiteral("Yes"), QStringLiteral("No")});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

bool TfrmEndBackup::ask(QWidget* parent)
{
    TfrmEndBackup dialog(parent);
    // No and closing the window both reject the dialog, so either one gives false.
    return dialog.exec() == QDialog::Accepted;
}
