#pragma once

#include "data/Notifier.h"

#include <QList>
#include <QStringList>
#include <deque>

// Records every message and answers each question as the test scripted it
// (then with the default answer).
class ScriptedNotifier : public Notifier {
public:
    struct Message {
        QString text;
        NotifyKind kind;
        int buttons;
        bool stay;
    };

    bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) override
    {
        messages.append({message, kind, buttons, stay});
        if (kind != NotifyKind::Confirmation)
            return false;
        if (answers.empty())
            return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }

    QList<Message> messages;
    std::deque<bool> answers;
    bool defaultAnswer = false;
};
