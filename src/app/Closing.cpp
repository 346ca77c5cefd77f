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
        Database& db = dm.DBConnect();
        while (db.inTransaction())
            db.rollback();
        if (hooks.backupReminder && backupReminderWanted(dm) && hooks.backupReminder() && hooks.backup)
            hooks.backup();
    }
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
