/*
 * Debounces searching: each watched edit or click restarts one single-shot timer, so fired is
 * emitted once, the interval after the last of a burst of key presses.
 */
#include "ui/kit/SearchTimer.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace kit {

SearchTimer::SearchTimer(int intervalMs, QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SearchTimer::fired);
}

void SearchTimer::watch(QLineEdit* box)
{
    connect(box, &QLineEdit::textEdited, this, [this] { restart(); });
}

void SearchTimer::watch(QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this] { restart(); });
}

} // namespace kit
