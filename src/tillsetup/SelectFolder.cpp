/*
 * A modal folder picker: a tree of drives and folders starting from the file system root, and,
 * unless hidden, a field and button that make a new folder under the current one. SelectFolder
 * builds the dialog on the stack and runs it. It then copies the tree's current folder back into
 * its argument whatever the answer, and returns whether OK was pressed. createFolder reports each
 * refusal through the Notifier and returns an empty string for it.
 */
#include "tillsetup/SelectFolder.h"

#include "data/Notifier.h"
#include "tillsetup/ButtonRow.h"
#include "ui/kit/PageParts.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmDirectory::TfrmDirectory(Notifier& notifier, const QString& caption, const QString& folder,
                             bool hideCreate, QWidget* parent)
    : QDialog(parent), m_notifier(notifier), m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)),
      m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmDirectory"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(caption, this));
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree->setModel(m_model);
    // Only the name column stays; the size, type and date columns of the file system model are
    // hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    layout->addWidget(m_tree, 1);
    auto* create = new QHBoxLayout;
    m_name->setObjectName(QStringLiteral("FolderName"));
    QPushButton* createButton = kit::touchButton(QStringLiteral("Create folder"), this);
    create->addWidget(m_name, 1);
    create->addWidget(createButton);
    layout->addLayout(create);
    m_name->setVisible(!hideCreate);
    createButton->setVisible(!hideCreate);
    const auto buttons = addButtonRow(layout, this, {QStringLiteral("Cancel"), QStringLiteral("OK")});
    connect(createButton, &QPushButton::clicked, this, &TfrmDirectory::createClicked);
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::accept);
    // A folder that is gone opens the tree at the top.
    showFolder(QDir(folder).exists() && !folder.isEmpty() ? folder : QDir::rootPath());
    resize(480, 520);
}

QString TfrmDirectory::folder() const
{
    return m_model->filePath(m_tree->currentIndex());
}

void TfrmDirectory::showFolder(const QString& path)
{
    // cleanPath drops a trailing slash and "." or ".." parts, so the lookup finds the same node
    // the model holds for that folder.
    const QModelIndex index = m_model->index(QDir::cleanPath(path));
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

QString TfrmDirectory::createFolder(Notifier& notifier, const QString& current, const QString& name)
{
    if (name.trimmed().isEmpty()) {
        notifier.errorStays(QStringLiteral("Please enter a folder name"));
        return {};
    }
    const QString path = QDir(current).filePath(name);
    if (QDir(path).exists()) {
        notifier.errorStays(QStringLiteral("This folder already exists"));
        return {};
    }
    // Each refusal returns an empty string, so createClicked leaves the tree where it was. mkdir
    // can fail even for a name that passed the checks, for example in a folder that cannot be
    // written.
    if (!QDir(current).mkdir(name)) {
        notifier.errorStays(QStringLiteral("Error creating this folder"));
        return {};
    }
    return QDir::cleanPath(path);
}

// The dialog stays open: the tree moves to the new folder.
void TfrmDirectory::createClicked()
{
    const QString created = createFolder(m_notifier, folder(), m_name->text());
    if (created.isEmpty())
        return;
    showFolder(created);
    m_name->clear();
}

bool SelectFolder(Notifier& notifier, const QString& caption, QString& folder, bool hideCreate,
                  QWidget* parent)
{
    TfrmDirectory dialog(notifier, caption, folder, hideCreate, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // This is copied back on Cancel as well, so callers must test the return value before using
    // it.
    folder = dialog.folder();
    return accepted;
}
