/*
 * Quitting: confirmAndClose asks first and returns false on No. Otherwise it rolls back every open
 * transaction level, may run the backup hooks, and always disconnects. commitOpenTransaction
 * commits every open level instead.
 */
#include "app/Closing.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"

namespace {
bool backupReminderWanted(TDM& dm)
{
    const QVariant v = dm.DBConnect().scalar(QStringLiteral("select ConfDBback from System limit 1"));
    return Values::toBool(v);
}
} // namespace

bool Closing::confirmAndClose(TDM& dm, Notifier& notifier, const ClosingHooks& hooks)
{
    if (!notifier.ask(QStringLiteral("Are you sure you want to quit?")))
        return false;
    if (dm.isConnected()) {
        // A connection that is gone must not keep the program from ending:
        // the server drops what was not committed by itself.
        try {
            Database& db = dm.DBConnect();
            // Transactions can nest, so each level takes one rollback until none is open.
            while (db.inTransaction())
                db.rollback();
            // The short-circuit means the System row is only read when a reminder hook is set. The
            // backup then runs only if the flag is on, the user says yes and a backup hook exists.
            if (hooks.backupReminder && backupReminderWanted(dm) && hooks.backupReminder() && hooks.backup)
                hooks.backup();
        } catch (const DbError& e) {
            qWarning("Closing without the database: %s", qPrintable(e.message()));
        }
    }
    // The disconnect is reached even after a DbError.
    dm.disconnect();
    return true;
}

void Closing::commitOpenTransaction(TDM& dm)
{
    if (!dm.isConnected())
        return;
    Database& db = dm.DBConnect();
    while (db.inTransaction())
        db.commit();
}
