// Another workstation for the lock tests: a second process that holds the
// lock file or the data file until told to let go, or changes a record.
//   fp_store_helper hold-lock DATAFILE | hold-data DATAFILE | delete DATAFILE ID
#include "biometric/FpFile.h"
#include "biometric/FpStore.h"
#include "biometric/FpTrace.h"

#include <cstdio>
#include <iostream>
#include <QCoreApplication>
#include <QFileInfo>
#include <string>

namespace {
void holdUntilTold()
{
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString command = args.at(0), dataFile = args.at(1);
    FpTrace::setFolder(QFileInfo(dataFile).absolutePath());
    FpStore store;
    store.hooks.onStatus = [](int, const QString&) {};
    if (command == u"hold-data") {
        FpFile file(dataFile, store.hooks);
        if (!file.open(FpFile::Access::Write).ok())
            return 1;
        holdUntilTold();
        return 0;
    }
    if (!store.load(dataFile).ok())
        return 1;
    if (command == u"hold-lock") {
        FpLockFile lock;
        if (!store.acquireLock(lock).ok())
            return 1;
        holdUntilTold();
        return 0;
    }
    if (command == u"delete" && args.size() == 3) {
        std::cout << store.deleteUser(args.at(2).toInt()).status << std::endl;
        return 0;
    }
    return 2;
}
