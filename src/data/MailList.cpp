#include "data/MailList.h"

#include "data/Database.h"

QStringList LoadMailArray(Database& db)
{
    QStringList list;
    Database::Rows rows =
        db.select(QStringLiteral("select MailName, MailAddy from MailAddy order by MailID limit 10"));
    while (rows.next()) {
        const QString name = rows.value(0).toString().trimmed().left(50);
        // The address is kept whole: a cut address would send reports elsewhere.
        const QString address = rows.value(1).toString().trimmed();
        if (address.isEmpty())
            continue;
        list << (name.isEmpty() ? address : name + QStringLiteral(" <") + address + u'>');
    }
    return list;
}
