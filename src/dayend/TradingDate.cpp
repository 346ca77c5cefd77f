/*
 * Reads and writes the trading date. A date other than today is saved only after the user
 * confirms. The held date, the System row and the log entry then change in one transaction, and
 * the held date is restored if any step throws.
 */
#include "dayend/TradingDate.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/TradeDate.h"

const QString TradingDate::kWarning =
    QStringLiteral("** WARNING **\rInvalid or incorrect Trading Date may cause "
                   "unpredictable statistics\r\rAre you sure you want to continue?");

TradingDate::TradingDate(TDM& dm, Notifier& notifier, QString userName)
    : m_dm(dm), m_notifier(notifier), m_user(std::move(userName))
{
}

QDate TradingDate::stored(const QDate& today)
{
    return storedTradeDate(m_dm.DBConnect(), today);
}

bool TradingDate::save(const QDate& chosen, const QDate& today)
{
    // For example, with today 5 May, choosing 5 May saves without asking; choosing 4 May asks
    // first, and "No" returns false with nothing changed.
    if (chosen != today && !m_notifier.ask(kWarning))
        return false;
    // The log entry carries the new date, so the date held for the run changes first.
    const QDate before = m_dm.tradingDate();
    m_dm.setTradingDate(chosen);
    try {
        Database& db = m_dm.DBConnect();
        Transaction tx(db);
        db.exec(QStringLiteral("update System set TradeDate = :date"), {{QStringLiteral("date"), chosen}});
        m_dm.AddLogEntry(
            1, QStringLiteral("Trading Date changed to ") + chosen.toString(QStringLiteral("dd/MM/yyyy")),
            m_user, m_user, QStringLiteral("Trading Date"));
        tx.commit();
    } catch (...) {
        // The transaction was never committed, so only the held date needs restoring before the
        // exception is rethrown.
        m_dm.setTradingDate(before);
        throw;
    }
    if (tradingDateSet)
        tradingDateSet(chosen);
    // Whoever shows the System row sees the new date.
    if (m_dm.qSystem.isOpen() && !m_dm.qSystem.isEditing())
        m_dm.qSystem.refresh();
    return true;
}
