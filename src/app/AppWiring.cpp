#include "app/AppWiring.h"

#include "app/BrandPictures.h"
#include "app/BrinvoltApplication.h"
#include "biometric/FPReader.h"
#include "biometric/FprintDevice.h"
#include "biometric/FprintReader.h"
#include "biometric/FpTrace.h"
#include "biometric/NoReader.h"
#include "ui/DialogNotifier.h"
#include "ui/ErrorDisplay.h"
#include "ui/LoginDialog.h"
#include "ui/Style.h"
#include "ui/TfrmFPReader.h"

#include <QIcon>
#include <QPixmap>

std::unique_ptr<Notifier> makeProgramNotifier()
{
    return std::make_unique<DialogNotifier>();
}

namespace {
// The fingerprint component on libfprint, alive as long as the application.
class FingerprintComponent : public QObject {
public:
    explicit FingerprintComponent(std::unique_ptr<FprintDevice> device)
        : QObject(qApp), m_device(std::move(device)), m_component(new FPReader(*m_device, this)),
          m_reader(*m_component)
    {
        m_component->showEnrolment = [](EnrolmentLogic& dialog) {
            return TfrmFPReader::run(dialog, QApplication::activeWindow());
        };
        m_component->store().hooks.showError = [](const QString& text) {
            showGeneralError(QApplication::activeWindow(), text);
        };
    }
    ~FingerprintComponent() override { delete m_component; }
    FingerprintReader& reader() { return m_reader; }

private:
    std::unique_ptr<FprintDevice> m_device;
    FPReader* m_component;
    FprintReader m_reader;
};
} // namespace

FingerprintReader& programFingerprintReader()
{
    // The libfprint component when a reader is present at start-up, else none.
    static FingerprintReader* reader = []() -> FingerprintReader* {
        FpTrace::enableFromArguments(QCoreApplication::arguments());
        auto device = std::make_unique<FprintDevice>();
        if (device->readerCount() == 0) {
            static NoReader none;
            return &none;
        }
        return &(new FingerprintComponent(std::move(device)))->reader();
    }();
    return *reader;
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
    // The desktop entry the package installs, and its mark on the windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("brinvolt"));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(BrandPictures::productMark(256))));
    // Without a desktop session there is no theme; the one installed with the system is used.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    Style::apply(app);
    app.setErrorDisplay([](const QString& text) { showGeneralError(QApplication::activeWindow(), text); });
}
