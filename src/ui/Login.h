#pragma once

#include <QString>
#include <QtGlobal>

class TDM;
class Notifier;
struct RunValues;

// The login's rules, without a window: the PIN being typed, its display, and
// CheckLogin, which admits a user whose profile allows back-office login and
// hands the name and the 17 rights to the run.
class LoginLogic {
public:
    static constexpr int kMaxPinDigits = 10;
    // The login's help while the only user is the one a new database starts with.
    static inline const QString kFirstStartHint =
        QStringLiteral("First start: the supervisor PIN is 742 — change it under Users");

    LoginLogic(TDM& dm, Notifier& notifier, RunValues& run);

    // With PIN entry not allowed, typed input is ignored; only a fingerprint logs in.
    void setAllowPin(bool allow) { m_allowPin = allow; }
    bool allowPin() const { return m_allowPin; }

    // A digit is ignored once the display holds 10 characters.
    bool addDigit(QChar digit);
    void backspace();
    void clear();
    QString pin() const { return m_pin; }
    QString display() const { return m_display; }

    // "Enter": runs CheckLogin when something was typed. True when logged in.
    bool enter();
    // The PIN check. On a refusal the PIN and display are emptied.
    bool CheckLogin();
    // A fingerprint matched the user number (Users.UId) it was enrolled under:
    // that user, and only that user, is checked and logged in.
    bool fingerprintLogin(qint64 userId);
    bool loggedIn() const { return m_loggedIn; }
    // kFirstStartHint while Users holds exactly the default user with its
    // PIN; empty once another user exists or that PIN was changed.
    QString firstStartHint() const;

private:
    bool admitCurrentUser();
    void refuse(const QString& message);

    TDM& m_dm;
    Notifier& m_notifier;
    RunValues& m_run;
    bool m_allowPin = true;
    bool m_loggedIn = false;
    QString m_pin;
    QString m_display;
};
