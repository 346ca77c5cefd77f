/*
 * Holds the login rules without a window: PIN digits and their masked display build up, then a PIN
 * or a fingerprint's user number selects a Users row, whose profile must exist and allow
 * back-office login before the name and rights go into RunValues. Both checks open the users and
 * profile queries for their duration only.
 */
#include "ui/Login.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "ui/FingerprintMessages.h"
#include "ui/RunValues.h"

#include "biometric/FingerprintReader.h"

namespace {
// The rights copied from the profile, in the order RunValues keeps them.
const char* const kRights[17] = {"Menu",   "LockTill", "PrOn", "Drawer",    "Lookup", "Reprint",
                                 "Tender", "Void",     "xPLU", "PriceOver", "Disc",   "CnclTran",
                                 "RAdd",   "REdit",    "RDel", "RPrnt",     "RSys"};

// Closes the login's queries however the check ends.
struct QueriesOpen {
    // The queries are closed in the destructor, so an exception thrown during a check still closes
    // them.
    TDM& dm;
    explicit QueriesOpen(TDM& d) : dm(d)
    {
        dm.qUsers.open();
        dm.qUserProfile.open();
    }
    ~QueriesOpen()
    {
        dm.qUsers.close();
        dm.qUserProfile.close();
    }
};
} // namespace

LoginLogic::LoginLogic(TDM& dm, Notifier& notifier, RunValues& run)
    : m_dm(dm), m_notifier(notifier), m_run(run)
{
}

QString LoginLogic::firstStartHint() const
{
    try {
        // Counts all users and, separately, the users matching the default name, PIN and profile;
        // the coalesce gives 0 rather than null for an empty table.
        Database::Rows users = m_dm.DBConnect().select(
            QStringLiteral("select count(*), coalesce(sum(case when Name = :name and "
                           "Pin = :pin and UProfile = :profile then 1 else 0 end), 0) "
                           "from Users"),
            {{QStringLiteral("name"), QStringLiteral("Super")},
             {QStringLiteral("pin"), QStringLiteral("742")},
             {QStringLiteral("profile"), QStringLiteral("SUPERVISOR")}});
        // Both counts must be 1: a second user makes the first count 2, and a changed PIN makes
        // the second 0.
        if (users.next() && users.value(0).toInt() == 1 && users.value(1).toInt() == 1)
            return kFirstStartHint;
    } catch (const DbError&) {
        // Only a help: a database that cannot say leaves it out, the login itself will tell.
    }
    return {};
}

bool LoginLogic::addDigit(QChar digit)
{
    // isDigit also accepts other scripts' digits; the code-point check keeps only ASCII 0 to 9,
    // since those are the only digits at or below '9'.
    if (!m_allowPin || !digit.isDigit() || digit.unicode() > '9' || m_display.size() >= kMaxPinDigits)
        return false;
    m_pin += digit;
    m_display += u'*';
    return true;
}

void LoginLogic::backspace()
{
    if (!m_allowPin)
        return;
    // Chopping an empty PIN does nothing.
    m_pin.chop(1);
    m_display.chop(1);
}

void LoginLogic::clear()
{
    m_pin.clear();
    m_display.clear();
}

bool LoginLogic::enter()
{
    // Nothing typed means no check and no refusal message.
    if (m_display.trimmed().isEmpty())
        return false;
    return CheckLogin();
}

void LoginLogic::refuse(const QString& message)
{
    m_notifier.errorCloses(message);
    clear();
}

bool LoginLogic::CheckLogin()
{
    QueriesOpen open(m_dm);
    // The PIN alone identifies the user; no name is asked for.
    if (!m_dm.qUsers.locate(QStringLiteral("Pin"), m_pin)) {
        refuse(QStringLiteral("Invalid User PIN entered"));
        return false;
    }
    return admitCurrentUser();
}

bool LoginLogic::fingerprintLogin(qint64 userId)
{
    QueriesOpen open(m_dm);
    if (!m_dm.qUsers.locate(QStringLiteral("UId"), userId)) {
        // Enrolled under a user number that no longer exists.
        m_notifier.errorStays(FingerprintMessages::login(FpStatus::UnknownUser));
        clear();
        return false;
    }
    return admitCurrentUser();
}

// The profile checks and the hand-over of the user's name and rights.
bool LoginLogic::admitCurrentUser()
{
    // The profile name stored on the user selects the profile row whose rights are checked.
    const QString profile = m_dm.qUsers.field(QStringLiteral("UProfile")).asString();
    if (!m_dm.qUserProfile.locate(QStringLiteral("Name"), profile)) {
        refuse(QStringLiteral("Log in not allowed.\r\rUser profile not found"));
        return false;
    }
    if (!m_dm.qUserProfile.field(QStringLiteral("RLogin")).asBool()) {
        refuse(QStringLiteral("You are not authorised for BackOffice access"));
        return false;
    }
    m_run.userName = m_dm.qUsers.field(QStringLiteral("Name")).asString();
    // Right i is read from the field named kRights[i], so the table's order fixes each right's
    // index in RunValues.
    for (int i = 0; i < 17; ++i)
        m_run.rights[i] = m_dm.qUserProfile.field(QString::fromLatin1(kRights[i])).asBool();
    m_notifier.infoCloses(m_run.userName + QStringLiteral(" logged in successfully"));
    // Set only here, after every check passed; refusals leave it false.
    m_loggedIn = true;
    return true;
}
