#pragma once

#include "data/Notifier.h"
#include "ui/Notify.h"

#include <QPointer>

// The desktop program's notifier: the message dialog, the wait notice and the
// report notice. Only one wait notice and one open report notice exist at a
// time; showing another replaces it.
class DialogNotifier : public Notifier {
public:
    DialogNotifier() = default;
    ~DialogNotifier() override;
    DialogNotifier(const DialogNotifier&) = delete;
    DialogNotifier& operator=(const DialogNotifier&) = delete;

    bool ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay) override;
    void ShowWaitNotice(const QString& message) override;
    void CloseWaitNotice() override;
    void ShowReportNotice(const QString& message, NotifyKind kind, int buttonMode) override;
    void CloseReportNotice() override;

    // The self-closing intervals (5000 and 4500 ms); tests shorten them.
    void setCloseIntervals(int notifyMs, int reportMs)
    {
        m_notifyMs = notifyMs;
        m_reportMs = reportMs;
    }
    TfrmNotify* waitNotice() const { return m_wait; }
    TfrmQRNotify* reportNotice() const { return m_report; }

private:
    int m_notifyMs = TfrmNotify::kCloseAfterMs;
    int m_reportMs = TfrmQRNotify::kCloseAfterMs;
    QPointer<TfrmNotify> m_wait;
    QPointer<TfrmQRNotify> m_report;
};
