#include "data/MailPassword.h"

#include "data/DbError.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace MailPassword {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brinvolt/mail-password");
}

QString read(const QString& systemValue)
{
    QFile file(filePath());
    if (!file.exists())
        return systemValue;
    // A file others may read is not trusted to be ours.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                              QFileDevice::WriteOther)) {
        qWarning("Ignoring %s: others may read or change it", qPrintable(filePath()));
        return systemValue;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read %s: %s", qPrintable(filePath()), qPrintable(file.errorString()));
        return systemValue;
    }
    return QString::fromUtf8(file.readAll());
}

void save(const QString& password)
{
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DbError(QStringLiteral("Cannot create the folder of %1").arg(path));
    // A new file, owner-only from its creation, then renamed over the old one.
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(fresh, file.errorString()));
    const QByteArray bytes = password.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written ||
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(fresh);
        throw DbError(QStringLiteral("Cannot write %1").arg(path));
    }
}
} // namespace MailPassword
