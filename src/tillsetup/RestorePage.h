#pragma once

#include "ui/Page.h"

class BackupListModel;
class QLineEdit;
class QTableView;

// "RestoreDB": the backups of a folder (the backup path to begin with),
// newest first, and "Restore" of the one chosen. The restore itself is
// DatabaseRestore's; once the restored data is live the page asks the
// program to start again on it.
class RestorePage : public Page {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("RestoreDB");

    RestorePage(PageContext& ctx, QWidget* parent = nullptr);

    void enter() override;

    BackupListModel* backups() const { return m_model; }
    QTableView* list() const { return m_list; }
    // "Restore": the chosen backup, with the question, the wait notice and
    // the messages; true when the restored data is live.
    bool restoreChosen();

Q_SIGNALS:
    // The data under the program has changed: it is to start again.
    void restartRequested();

private:
    void chooseFolder();
    void showFolder(const QString& folder);

    PageContext& m_ctx;
    BackupListModel* m_model;
    QLineEdit* m_folder;
    QTableView* m_list;
};
