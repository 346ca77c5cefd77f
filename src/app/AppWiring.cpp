#include "app/AppWiring.h"

#include "app/BrinvoltApplication.h"
#include "data/Notifier.h"

#include <QMessageBox>

namespace {
// Stands in for the program's message dialog until it is wired here.
class MessageBoxNotifier : public Notifier {
public:
    bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) override
    {
        QString text = message;
        text.replace(u'\r', u'\n');
        if (kind == NotifyKind::Confirmation && buttons == 2 && stay)
            return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Confirmation"),
                                         text) == QMessageBox::Yes;
        if (kind == NotifyKind::Error)
            QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text);
        else
            QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Information"), text);
        return false;
    }
};
} // namespace

std::unique_ptr<Notifier> makeProgramNotifier()
{
    return std::make_unique<MessageBoxNotifier>();
}

LoginFunction programLogin()
{
    // No login dialog is wired yet: nobody can log in.
    return {};
}

void installGeneralErrorDisplay(BrinvoltApplication& app)
{
    app.setErrorDisplay(&BrinvoltApplication::showInMessageBox);
}
