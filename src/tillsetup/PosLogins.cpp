/*
 * Clears every till's logged-in flag and frees the station and waiter of every open table, but
 * only after the user confirms the warning. The log entry and the closing message follow the
 * committed transaction.
 */
#include "tillsetup/PosLogins.h"

#include "data/Notifier.h"
#include "data/TDM.h"

const QString PosLogins::kWarning =
    QStringLiteral("*** Warning***\rClearing POS logins can cause data corruption.\rMake sure all stations "
                   "are logged out and are "
                   "on the sign-in screen\r\rAre you sure?");

bool PosLogins::clear(const QString& user)
{
    // Answering No changes nothing and writes no log entry.
    if (!m_notifier.ask(kWarning))
        return false;
    Database& db = m_dm.DBConnect();
    {
        // The stations and the tables are freed together or not at all.
        Transaction tx(db);
        db.exec(QStringLiteral("update PosCfg set LoggedIn = 0"));
        db.exec(QStringLiteral("update OpenTables set TblOpen = 0, TblStation = '', TblWaiter = ''"));
        tx.commit();
    }
    m_dm.AddLogEntry(1, QStringLiteral("POS Logins cleared"), user, user, QStringLiteral("System"));
    m_notifier.infoCloses(QStringLiteral("Logins cleared"));
    return true;
}
