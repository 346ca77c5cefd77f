#pragma once

#include <functional>
#include <QDate>
#include <QString>

class Notifier;
class TDM;

// The trading-date dialog's rules (TfrmTradDate): the date the tills sell on,
// set by hand when it has gone wrong.
class TradingDate {
public:
    TradingDate(TDM& dm, Notifier& notifier, QString userName);

    // The date the dialog opens with: System.TradeDate, today when none is set.
    QDate stored(const QDate& today = QDate::currentDate());
    // "Save": a date other than today is set only after "Yes" to the warning.
    // Sets the trading date held for the run, System.TradeDate (the whole
    // day) and the log entry in one transaction. False when the user said
    // "No": nothing changed and the dialog stays open.
    bool save(const QDate& chosen, const QDate& today = QDate::currentDate());

    // The trading date held for the run was set.
    std::function<void(const QDate&)> tradingDateSet;

    static const QString kWarning;

private:
    TDM& m_dm;
    Notifier& m_notifier;
    QString m_user;
};
