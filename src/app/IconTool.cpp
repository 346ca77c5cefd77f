// brinvolt-icon SIZE FILE: writes the program's mark as a square PNG, for the
// icons the package installs (drawn, so every size is sharp).
#include "app/BrandPictures.h"

#include <cstdio>
#include <QGuiApplication>
#include <QImage>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int size = args.value(1).toInt(&ok);
    if (args.size() != 3 || !ok || size < 16 || size > 1024) {
        fprintf(stderr, "usage: brinvolt-icon SIZE FILE.png (SIZE 16 to 1024)\n");
        return 2;
    }
    if (!BrandPictures::productMark(size).save(args.at(2), "PNG")) {
        fprintf(stderr, "brinvolt-icon: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
