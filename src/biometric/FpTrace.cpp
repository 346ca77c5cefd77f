/*
 * Appends timestamped lines to FPRTrace.txt in a folder that defaults to the application data
 * location, adding the host name when it is known. One mutex covers the folder setting and each
 * write. For every line, write creates the folder, then opens, appends to, flushes and closes the
 * file. line writes only while the enabled flag is set; error always writes.
 */
#include "biometric/FpTrace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QSysInfo>

namespace FpTrace {
namespace {
// Also guards g_folder, which folderLocked reads.
QMutex g_mutex; // one writer at a time inside the process
QString g_folder;
bool g_enabled = false;

// The caller holds g_mutex.
QString folderLocked()
{
    return g_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                              : g_folder;
}

void write(const QString& message)
{
    QMutexLocker locker(&g_mutex);
    const QString folder = folderLocked();
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("FPRTrace.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // the trace never stops the component
    QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HHmmss.zzz "));
    const QString computer = computerName();
    if (!computer.isEmpty())
        text += computer + u' ';
    text += message + u'\n';
    file.write(text.toUtf8());
    file.flush();
}
} // namespace

void setFolder(const QString& folder)
{
    QMutexLocker locker(&g_mutex);
    g_folder = folder;
}

QString filePath()
{
    QMutexLocker locker(&g_mutex);
    return QDir(folderLocked()).filePath(QStringLiteral("FPRTrace.txt"));
}

void setEnabled(bool on)
{
    g_enabled = on;
}

bool isEnabled()
{
    return g_enabled;
}

bool enableFromArguments(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        // Only the first character is stripped, so "-traceon" matches and "--TraceOn" does not.
        if ((a.startsWith(u'-') || a.startsWith(u'/')) &&
            a.mid(1).compare(QLatin1String("TraceOn"), Qt::CaseInsensitive) == 0) {
            setEnabled(true);
            return true;
        }
    }
    return false;
}

QString computerName()
{
    // Looked up once on the first call, then reused by every write.
    static const QString name = QSysInfo::machineHostName().trimmed();
    return name;
}

void line(const QString& message)
{
    if (g_enabled)
        write(message);
}

void error(const QString& message)
{
    write(message);
}
} // namespace FpTrace
