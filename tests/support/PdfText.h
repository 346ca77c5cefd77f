#pragma once

#include <QProcess>
#include <QString>

// The text of a PDF (pdftotext), to find headings and totals in it.
inline QString pdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}
