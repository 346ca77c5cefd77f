/*
 * Implements the Notifier with dialogs: ShowNotify runs a modal message dialog with the configured
 * interval, while the wait notice and button-mode report notices stay open without blocking and
 * are held in guarded pointers that read as null once their dialog is deleted.
 */
#include "ui/DialogNotifier.h"

#include <QCoreApplication>

namespace {
// Shows a notice and paints it at once, so that it is visible during the
// long operation that follows on this thread.
void showNow(QDialog* notice)
{
    notice->show();
    notice->raise();
    notice->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

DialogNotifier::~DialogNotifier()
{
    delete m_wait;
    delete m_report;
}

bool DialogNotifier::ShowNotify(const QString& message, NotifyKind kind, int buttons, bool stay)
{
    return ::ShowNotify(message, kind, buttons, stay, m_notifyMs);
}

void DialogNotifier::ShowWaitNotice(const QString& message)
{
    // Any earlier wait notice is closed and deleted first, so at most one is held.
    CloseWaitNotice();
    m_wait = TfrmNotify::createWaitNotice(message);
    showNow(m_wait);
}

void DialogNotifier::CloseWaitNotice()
{
    if (m_wait)
        m_wait->close();
    delete m_wait;
}

void DialogNotifier::ShowReportNotice(const QString& message, NotifyKind kind, int buttonMode)
{
    // Mode 0 is a self-closing modal notice with its own interval; it blocks here and leaves
    // m_report untouched.
    if (buttonMode == 0) {
        TfrmQRNotify notice(message, kind, 0);
        notice.setCloseInterval(m_reportMs);
        notice.exec();
        return;
    }
    CloseReportNotice();
    m_report = new TfrmQRNotify(message, kind, buttonMode);
    showNow(m_report);
}

void DialogNotifier::CloseReportNotice()
{
    if (m_report)
        m_report->close();
    delete m_report;
}
