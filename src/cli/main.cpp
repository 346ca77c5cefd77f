#include "cli/Cli.h"

#include <cstdio>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    // The tool opens no window, but reports need fonts to lay out and write PDFs:
    // a GUI application on the offscreen platform unless one is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brinvolt"));
    QCoreApplication::setApplicationName(QStringLiteral("brinvolt-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCli(app.arguments().mid(1), out, err);
}
