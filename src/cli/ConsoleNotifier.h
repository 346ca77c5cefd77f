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

// The notifier of a command that changes the books (the day end, the trading
// date): every message goes to stderr with its line breaks ("\r" starts a new
// line), as an operator reads it in a log; a question is answered "Yes" only
// when the command line said --yes, and the answer is printed after it.
class ConfirmingNotifier : public Notifier {
public:
    ConfirmingNotifier(QTextStream& err, bool yes) : m_err(err), m_yes(yes) {}
    bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) override
    {
        QString text = message;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        m_err << text << "\n";
        // As the dialog: only a question that stays has "Yes" and "No".
        const bool question = kind == NotifyKind::Confirmation && buttons == 2 && stay;
        if (question)
            m_err << (m_yes ? "-> Yes (--yes)" : "-> No (without --yes)") << "\n";
        m_err.flush();
        return question && m_yes;
    }

private:
    QTextStream& m_err;
    bool m_yes;
};
