#include "app/AppWiring.h"

#include "app/BrinvoltApplication.h"
#include "biometric/NoReader.h"
#include "ui/DialogNotifier.h"
#include "ui/ErrorDisplay.h"
#include "ui/LoginDialog.h"
#include "ui/Style.h"

#include <QIcon>

std::unique_ptr<Notifier> makeProgramNotifier()
{
    return std::make_unique<DialogNotifier>();
}

FingerprintReader& programFingerprintReader()
{
    // No reader until the fingerprint component is built.
    static NoReader reader;
    return reader;
}

LoginFunction programLogin()
{
    return [](TDM& dm, Notifier& notifier, RunValues& run, QWidget* parent) {
        return runLogin(dm, notifier, run, programFingerprintReader(), parent);
    };
}

void setUpApplication(BrinvoltApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Brinvolt"));
    // Without a desktop session there is no theme; the one installed with the system is used.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    Style::apply(app);
    app.setErrorDisplay([](const QString& text) { showGeneralError(QApplication::activeWindow(), text); });
}
