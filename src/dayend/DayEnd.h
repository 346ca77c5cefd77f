#pragma once

#include "dayend/ZReport.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QStringList>

class Database;
class Notifier;
class TDM;

// DayEnd1Click: closes one trading day of the whole installation. Checks that
// the tills have finished the day (no station logged in, no open table, every
// waiter who sold cashed up), resets the waiters and stations, moves the
// trading date on by one day, appends the Z report to the day-end text and
// stores it as the day's "D" report. Each step is logged. The Day End page
// and `brinvolt-cli dayend` run it; the caller ends the program after a
// completed day end.
class DayEnd {
public:
    enum class Outcome {
        NotConfirmed, // "No" to the first question: nothing logged, nothing changed
        Refused,      // the audit (or the roll-over) refused: logged, nothing changed
        Held,         // "No" after a successful audit: the page stays with the audit lines
        Completed,    // reset and rolled over; the report is stored unless it failed (storedReport)
    };

    DayEnd(TDM& dm, Notifier& notifier, QString userName);

    // The whole day end; `today` is the clock's date. Database errors of the
    // audit and the reset reach the caller (the reset is then rolled back).
    Outcome run(const QDate& today = QDate::currentDate());

    void setUserName(const QString& name) { m_user = name; }

    // The day-end report text (memoDayEnd): header, audit lines, Z report.
    const QStringList& text() const { return m_text; }
    // The DOPrint row of the report the last run stored; 0 when none was stored.
    int storedReport() const { return m_storedReport; }

    // btnDECloseClick: the page returns to the home page. Called wherever the day end stops early.
    std::function<void()> closePage;
    // The report text changed (lines were appended or it was emptied).
    std::function<void()> textChanged;
    // The trading date held for the run was set from System.TradeDate.
    std::function<void(const QDate&)> tradingDateSet;

    // The audit's selects with their bound values: what the benchmark measures the day end against.
    static std::vector<ZReport::Query> auditQueries(const QDate& tradingDate);

    // The texts of the day end.
    static const QString kConfirm, kPreAuditConfirm, kCompleted, kCannotContinue;

private:
    bool readTradingDate();
    void sequenceCheck(const QDate& today);
    std::optional<QString> audit();
    bool resetAndRollOver();
    void PrintZReport();
    void log(const QString& message);
    void append(const QStringList& lines);
    void refuse(const QString& error);
    void close();
    Database& db();

    TDM& m_dm;
    Notifier& m_notifier;
    QString m_user;
    QStringList m_text;
    QDate m_tradingDate;
    QVariant m_storedTradeDate; // System.TradeDate as read: the roll-over's condition
    int m_storedReport = 0;
};
