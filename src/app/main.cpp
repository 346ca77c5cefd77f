/*
 * Builds the application and the Program, starts it, and exits with 1 if start() fails; otherwise
 * runs the event loop.
 */
#include "app/AppWiring.h"
#include "app/BrinvoltApplication.h"

int main(int argc, char** argv)
{
    BrinvoltApplication app(argc, argv);
    setUpApplication(app);
    std::unique_ptr<Notifier> notifier = makeProgramNotifier();
    Program program(*notifier, programLogin());
    // Program::ended ends the event loop with the given exit code.
    QObject::connect(&program, &Program::ended, &app, [](int code) { QCoreApplication::exit(code); });
    if (!program.start())
        return 1;
    return app.exec();
}
