#pragma once

#include "data/Notifier.h"

#include <deque>
#include <QList>
#include <QStringList>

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
        // As the dialog: "Yes" and "No" only when it stays and is not an "Ok" message.
        if (buttons == 1 || !stay)
            return false;
        if (answers.empty())
            return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    void ShowWaitNotice(const QString& message) override { waitNotices << message; }
    void CloseWaitNotice() override { waitNotices << QStringLiteral("<closed>"); }
    void ShowReportNotice(const QString& message, NotifyKind kind, int buttonMode) override
    {
        reportNotices.append({message, kind, buttonMode, false});
    }
    void CloseReportNotice() override
    {
        reportNotices.append({QStringLiteral("<closed>"), NotifyKind::Information, 0, false});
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
    QStringList waitNotices;
    QList<Message> reportNotices; // buttons holds the button mode
    std::deque<bool> answers;
    bool defaultAnswer = false;
};
