#pragma once

#include <QDialog>

class Notifier;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

// The folder dialog (TfrmDirectory): a folder tree, a caption line, and
// unless hidden a folder-name field with "Create folder".
class TfrmDirectory : public QDialog {
    Q_OBJECT
public:
    TfrmDirectory(Notifier& notifier, const QString& caption, const QString& folder, bool hideCreate,
                  QWidget* parent = nullptr);

    // The tree's current folder.
    QString folder() const;
    // "Create folder": the new folder, or empty after saying why.
    static QString createFolder(Notifier& notifier, const QString& current, const QString& name);

private:
    void showFolder(const QString& path);
    void createClicked();

    Notifier& m_notifier;
    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLineEdit* m_name;
};

// SelectFolder: true when the user accepted; `folder` then holds the chosen
// folder (it is the tree's current folder either way; use it only on true).
bool SelectFolder(Notifier& notifier, const QString& caption, QString& folder, bool hideCreate,
                  QWidget* parent = nullptr);
