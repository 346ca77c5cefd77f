/*
 * Presents a folder's backups as a read-only table of three columns: file name, date and size.
 * load replaces the whole list inside a model reset, so attached views query every row again. path
 * maps a view row back to a file path for restoring. The display and tool-tip roles give the same
 * text, and only the size column also answers the alignment role.
 */
#include "tillsetup/BackupListModel.h"

#include <QFileInfo>

void BackupListModel::load(const QString& folder)
{
    beginResetModel();
    m_folder = folder;
    // An empty folder gives an empty list without asking DatabaseBackup to list anything.
    m_files = folder.isEmpty() ? std::vector<BackupFile>() : DatabaseBackup::list(folder);
    endResetModel();
}

QString BackupListModel::path(int row) const
{
    // Any out-of-range row, such as -1 for no selection, gives an empty path.
    return row >= 0 && row < int(m_files.size()) ? m_files[size_t(row)].path : QString();
}

QString BackupListModel::sizeText(qint64 bytes)
{
    // Below 1024 the exact count is shown, e.g. "512 bytes".
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    // Divides by 1024 until the value is below 1024 or TB is reached. For 1572864 bytes this gives
    // 1536 (KB), then 1.5 (MB). 1.5 is below 10, so one decimal is kept: "1.5 MB". For 20000 bytes
    // the value is 19.53 KB, which gets no decimals: "20 KB".
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 1 : 0).arg(QLatin1String(units[unit]));
}

int BackupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

int BackupListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const
{
    // Invalid and child indexes are refused before m_files is indexed by row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BackupFile& f = m_files[size_t(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == kSize)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case kFile:
        return QFileInfo(f.path).fileName();
    case kDate:
        return f.at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case kSize:
        return sizeText(f.size);
    default:
        return {};
    }
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kFile:
        return QStringLiteral("Backup file");
    case kDate:
        return QStringLiteral("Date");
    case kSize:
        return QStringLiteral("Size");
    default:
        return {};
    }
}
