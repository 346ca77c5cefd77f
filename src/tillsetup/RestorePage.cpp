/*
 * Lists the backup files of one folder in a table and restores the row the user picks. Each time
 * the page is entered it reloads the folder set up for backups. "Choose folder" opens the folder
 * dialog without its create field and reloads the model from the folder picked. Restore hands the
 * chosen file's path to DatabaseRestore, and only when that run reports success does it emit
 * restartRequested, so the program starts again on the restored data.
 */
#include "tillsetup/RestorePage.h"

#include "data/Backup.h"
#include "data/Notifier.h"
#include "data/Restore.h"
#include "data/TDM.h"
#include "tillsetup/BackupListModel.h"
#include "tillsetup/ButtonRow.h"
#include "tillsetup/SelectFolder.h"
#include "ui/kit/PageParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kFolderCaption = QStringLiteral("Folder to look in for backup files");
}

RestorePage::RestorePage(PageContext& ctx, QWidget* parent)
    : Page(parent), m_ctx(ctx), m_model(new BackupListModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kit::pageHeading(QStringLiteral("Restore Database"),
                                       QStringLiteral("Restore the database from a backup file"), this));
    layout->addWidget(new QLabel(kFolderCaption, this));
    auto* row = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("Folder"));
    m_folder->setReadOnly(true);
    row->addWidget(m_folder, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose folder"), this);
    choose->setObjectName(QStringLiteral("ChooseFolder"));
    connect(choose, &QPushButton::clicked, this, &RestorePage::chooseFolder);
    row->addWidget(choose);
    layout->addLayout(row);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("Backups"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(BackupListModel::kFile, QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(BackupListModel::kDate, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(BackupListModel::kSize, QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);
    const auto buttons = addButtonRow(layout, this, {QStringLiteral("Restore"), QStringLiteral("Exit")});
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        // The restart is asked for only after a restore that reports success; a refused or failed
        // run emits nothing.
        if (restoreChosen())
            Q_EMIT restartRequested();
    });
    connect(buttons[1], &QPushButton::clicked, this, &RestorePage::exitRequested);
}

void RestorePage::enter()
{
    // The backup folder is read again on every entry, so a change to it since the last visit shows
    // here.
    showFolder(DatabaseBackup::configuredFolder(m_ctx.dm.DBConnect()));
}

void RestorePage::showFolder(const QString& folder)
{
    m_folder->setText(folder);
    m_model->load(folder);
    m_list->clearSelection();
}

void RestorePage::chooseFolder()
{
    // The dialog opens at the folder the model shows, and true hides its create field. The list is
    // reloaded only on OK, because SelectFolder writes into its argument on Cancel too.
    QString folder = m_model->folder();
    if (SelectFolder(m_ctx.notifier, kFolderCaption, folder, true, this))
        showFolder(folder);
}

bool RestorePage::restoreChosen()
{
    const QModelIndexList chosen = m_list->selectionModel()->selectedRows();
    // With no row selected the path is empty, and run receives it as it is.
    const QString file = chosen.isEmpty() ? QString() : m_model->path(chosen.first().row());
    // The navigation is off already while a page is shown.
    DatabaseRestore restore(m_ctx.dm.DBConnect(), m_ctx.notifier);
    if (!restore.run(file))
        return false;
    m_ctx.notifier.infoStays(QStringLiteral(
        "The database has been restored.\rThe program now starts again on the restored data."));
    return true;
}
