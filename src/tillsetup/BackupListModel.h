#pragma once

#include "data/Backup.h"

#include <QAbstractTableModel>
#include <vector>

// The backups of a folder for the restore page, newest first: file name,
// the date and time of the backup, and its size.
class BackupListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kFile = 0, kDate, kSize, kColumns };

    using QAbstractTableModel::QAbstractTableModel;

    // Reads the folder again.
    void load(const QString& folder);
    const QString& folder() const { return m_folder; }
    // The path of the backup in that row; empty for no row.
    QString path(int row) const;

    // "1.5 MB" and the like.
    static QString sizeText(qint64 bytes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_folder;
    std::vector<BackupFile> m_files;
};
