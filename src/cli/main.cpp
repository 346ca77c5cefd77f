#include "cli/Cli.h"

#include <cstdio>
#include <memory>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    // The tool opens no window, but reports need fonts to lay out and write PDFs:
    // a GUI application on the offscreen platform unless one is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder (a server, a cron job) Qt warns on stderr and
    // falls back to a shared one; the tool takes a private folder for the run.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brinvolt-cli-XXXXXX"));
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brinvolt"));
    QCoreApplication::setApplicationName(QStringLiteral("brinvolt-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCli(app.arguments().mid(1), out, err);
}
