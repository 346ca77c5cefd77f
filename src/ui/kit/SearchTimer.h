#pragma once

#include <QObject>
#include <QTimer>

class QLineEdit;
class QAbstractButton;

namespace kit {

// Search as you type: every key press in the search box restarts a one-shot
// timer; when it runs out, fired() asks the page to rebuild its list. Filter
// buttons can restart the same timer.
class SearchTimer : public QObject {
    Q_OBJECT
public:
    SearchTimer(int intervalMs, QObject* parent = nullptr);

    // Restart the timer on each edit of the box.
    void watch(QLineEdit* box);
    // Restart the timer when the button is clicked (a filter radio button).
    void watch(QAbstractButton* button);
    void restart() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }

Q_SIGNALS:
    void fired();

private:
    QTimer m_timer;
};

} // namespace kit
