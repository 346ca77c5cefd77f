#pragma once

#include <QString>

// The program's one way to tell the user something or ask a question.
// Logic classes receive a Notifier; the desktop program shows its message
// dialog, the command-line tool prints, and tests script the answers.
enum class NotifyKind { Error = 1, Information = 2, Confirmation = 3 };

class Notifier {
public:
    virtual ~Notifier() = default;

    // ShowNotify: returns true only when the user answered "Yes".
    // buttons: 1 = "Ok", 2 = "Yes"/"No"; stay false closes by itself after 5 s.
    virtual bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) = 0;

    // A notice without buttons shown during a long operation (backup, restore).
    virtual void ShowWaitNotice(const QString& message) { Q_UNUSED(message); }
    virtual void CloseWaitNotice() {}
    // The report preview's notice. buttonMode 0: modal, closes by itself after
    // 4.5 s; -1: shown and left open until CloseReportNotice.
    virtual void ShowReportNotice(const QString& message, NotifyKind kind, int buttonMode)
    {
        Q_UNUSED(message);
        Q_UNUSED(kind);
        Q_UNUSED(buttonMode);
    }
    virtual void CloseReportNotice() {}

    // The forms the pages use.
    void errorCloses(const QString& m) { ShowNotify(m, NotifyKind::Error, 0, false); }
    void errorStays(const QString& m) { ShowNotify(m, NotifyKind::Error, 1, true); }
    void infoCloses(const QString& m) { ShowNotify(m, NotifyKind::Information, 0, false); }
    void infoStays(const QString& m) { ShowNotify(m, NotifyKind::Information, 1, true); }
    bool ask(const QString& m) { return ShowNotify(m, NotifyKind::Confirmation, 2, true); }
};
