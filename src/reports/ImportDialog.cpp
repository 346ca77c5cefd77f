/*
 * The import dialog and the list pages' Export and Import buttons. The dialog wraps an
 * ImportPreview whose model feeds the table. The summary label and the Import button's enabled
 * state are read back from the preview after every load and every failed apply. A successful apply
 * sets the imported flag and accepts the dialog. SheetActions::buttons checks both rights, runs
 * chooseAndLoad before exec so the dialog only opens with a file loaded, and calls the page's
 * callback only after an accepted, written import.
 */
#include "reports/ImportDialog.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "reports/ReportExport.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shared by the open dialog of an import and the save dialog of an export.
const QString kFilter = QStringLiteral("Spreadsheets (*.csv *.xlsx);;CSV (*.csv);;Workbook (*.xlsx)");
}

ImportDialog::ImportDialog(TDM& dm, Notifier& notifier, const SheetEntity& entity, QString user,
                           QWidget* parent)
    : QDialog(parent), m_preview(dm, entity), m_notifier(notifier), m_user(std::move(user)),
      m_file(new QLabel(this)), m_summary(new QLabel(this)), m_view(new QTableView(this)),
      m_import(new QPushButton(QStringLiteral("Import"), this))
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import %1").arg(entity.name));
    auto* choose = new QPushButton(QStringLiteral("Choose file..."), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_view->setModel(&m_preview.model());
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setWordWrap(true);
    // Stays disabled until a load gives a preview that canImport accepts.
    m_import->setEnabled(false);
    auto* top = new QHBoxLayout;
    top->addWidget(m_file, 1);
    top->addWidget(choose);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_import);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    resize(900, 520);
    connect(choose, &QPushButton::clicked, this, &ImportDialog::chooseAndLoad);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_import, &QPushButton::clicked, this, &ImportDialog::importClicked);
}

bool ImportDialog::chooseAndLoad()
{
    // A set chooseFile replaces the system dialog. An empty name from either leaves the preview
    // untouched and returns false.
    const QString name =
        chooseFile ? chooseFile(this) : QFileDialog::getOpenFileName(this, windowTitle(), {}, kFilter);
    if (name.isEmpty())
        return false;
    load(name);
    return true;
}

void ImportDialog::load(const QString& fileName)
{
    m_preview.load(fileName);
    m_file->setText(QFileInfo(fileName).fileName());
    m_summary->setText(m_preview.summary());
    m_import->setEnabled(m_preview.canImport());
    // Columns are sized again to the rows of the new preview after each load.
    m_view->resizeColumnsToContents();
    m_view->horizontalHeader()->setStretchLastSection(true);
}

void ImportDialog::importClicked()
{
    // A failed apply may have reloaded the file, so the summary and the button are read from the
    // preview again and its problem is shown. The dialog stays open.
    if (!m_preview.apply(m_user)) {
        m_summary->setText(m_preview.summary());
        m_import->setEnabled(m_preview.canImport());
        m_notifier.errorCloses(m_preview.problem());
        return;
    }
    // Set before accept so that imported() is true once exec returns.
    m_imported = true;
    m_notifier.infoCloses(QStringLiteral("Information saved"));
    accept();
}

void SheetActions::exportRows(QWidget* parent, TDM& dm, Notifier& notifier, const SheetEntity& entity)
{
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Export %1").arg(entity.name),
                                                      entity.name + QStringLiteral(".csv"), kFilter);
    if (name.isEmpty())
        return;
    // Only ExportError is caught and shown; any other exception passes to the caller.
    try {
        TableImport::exportTo(dm.DBConnect(), entity, name);
        notifier.infoCloses(QStringLiteral("Exported to %1").arg(QFileInfo(name).fileName()));
    } catch (const ExportError& e) {
        notifier.errorCloses(QString::fromUtf8(e.what()));
    }
}

QList<QPushButton*> SheetActions::buttons(QWidget* parent, PageContext& ctx, const SheetEntity& entity,
                                          std::function<void()> imported)
{
    auto* exportButton = new QPushButton(QStringLiteral("Export"), parent);
    auto* importButton = new QPushButton(QStringLiteral("Import"), parent);
    exportButton->setObjectName(QStringLiteral("Export"));
    importButton->setObjectName(QStringLiteral("Import"));
    QObject::connect(exportButton, &QPushButton::clicked, parent,
                     [parent, &ctx, &entity] { exportRows(parent, ctx.dm, ctx.notifier, entity); });
    QObject::connect(importButton, &QPushButton::clicked, parent, [parent, &ctx, &entity, imported] {
        // Checked before any file is asked for, so a user without both rights never reaches the
        // dialog.
        if (!ctx.run.canAdd() || !ctx.run.canEdit()) {
            ctx.notifier.errorCloses(QStringLiteral("An import adds and edits: it needs both rights"));
            return;
        }
        ImportDialog dialog(ctx.dm, ctx.notifier, entity, ctx.run.userName, parent);
        // If the file chooser is cancelled, the dialog is never shown. The callback runs only on
        // an accepted dialog whose import wrote rows, and only when one was given.
        if (dialog.chooseAndLoad() && dialog.exec() == QDialog::Accepted && dialog.imported() && imported)
            imported();
    });
    return {exportButton, importButton};
}
