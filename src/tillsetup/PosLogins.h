#pragma once

#include <QString>

class Notifier;
class TDM;

// Clear1Click: frees every station's log-in and every open table's station
// and waiter after the user confirmed, for tills that went down while logged
// in. The open tables stay, so the day end still reports them.
class PosLogins {
public:
    PosLogins(TDM& dm, Notifier& notifier) : m_dm(dm), m_notifier(notifier) {}

    static const QString kWarning;

    // True when the log-ins were cleared; false when the user said No.
    bool clear(const QString& user);

private:
    TDM& m_dm;
    Notifier& m_notifier;
};
