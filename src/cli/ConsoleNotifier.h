#pragma once

#include "data/Notifier.h"

#include <QTextStream>

// Messages of the headless tool go to stderr, one line each ("\r" breaks
// become blanks). Questions are answered "No": nothing runs unasked.
class ConsoleNotifier : public Notifier {
public:
    explicit ConsoleNotifier(QTextStream& err) : m_err(err) {}
    bool ShowNotify(const QString& message, NotifyKind kind, int, bool) override
    {
        static const char* names[] = {"", "Error", "Information", "Confirmation"};
        QString text = message;
        text.replace(QStringLiteral("\r"), QStringLiteral(" "))
            .replace(QStringLiteral("\n"), QStringLiteral(" "));
        m_err << names[int(kind)] << ": " << text.simplified() << Qt::endl;
        return false;
    }

private:
    QTextStream& m_err;
};
