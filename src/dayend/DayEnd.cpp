#include "dayend/DayEnd.h"

#include "data/Notifier.h"
#include "data/TDM.h"
#include "data/Values.h"
#include "dayend/DayReportStore.h"
#include "dayend/ZReport.h"

#include <cmath>
#include <exception>

const QString DayEnd::kConfirm = QStringLiteral("Are you sure you want to execute a Day End?");
const QString DayEnd::kPreAuditConfirm =
    QStringLiteral("Day End pre-audit successful\r\rConfirm continuing with Day End?");
const QString DayEnd::kCompleted = QStringLiteral("Day End completed\r\rThe system will shut down");
const QString DayEnd::kCannotContinue = QStringLiteral("Day end cannot continue");

namespace {
const QString kLogFunc = QStringLiteral("Day-End");

QString shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

const QString kStationsLoggedIn =
    QStringLiteral("select PosName from PosCfg where LoggedIn = 1 order by PosID");
const QString kOpenTables = QStringLiteral("select TblTable, TblWName from OpenTables order by TblId");
// Sales by a cashier without a Users row do not count (the join leaves them out).
const QString kWaitersNotCashedUp =
    QStringLiteral("select H.InvCashier, sum(H.InvTotal) as CTotal, U.Cashup from InvHead H join Users U on "
                   "H.InvCashier = U.Name where (H.InvDate = :date) and (coalesce(U.Cashup, 0) <> 2) "
                   "group by H.InvCashier, U.Cashup order by H.InvCashier");

// One check of the audit: the line and log entry when it passes, the error
// heading and log entry when it fails, and what it looks for. Its rows come
// in the order they were written (or by name), the same on both engines.
struct Check {
    QString passed;     // appended, and logged with three blanks in front
    QString heading;    // of the error text
    QString failureLog; // the log entry when it fails
    QString sql;        // any row fails the check
    bool dated;         // binds the trading date
    // The name a row lists in the error; a null text lists nothing.
    std::function<QString(Database::Rows&)> name;

    Params params(const QDate& date) const
    {
        return dated ? Params{{QStringLiteral("date"), date}} : Params{};
    }
    // nullopt when the check passes; otherwise the names the error lists (perhaps none).
    std::optional<QStringList> find(Database& db, const QDate& date) const
    {
        std::optional<QStringList> found;
        auto rows = db.select(sql, params(date));
        while (rows.next()) {
            if (!found)
                found = QStringList();
            if (const QString n = name(rows); !n.isNull())
                found->append(n);
        }
        return found;
    }
};

QString text(const QVariant& v)
{
    return Values::toString(v);
}

const std::vector<Check>& checks()
{
    static const std::vector<Check> all = {
        {QStringLiteral("All stations are logged out"), QStringLiteral("POS stations still logged in:"),
         QStringLiteral("Day End Error: POS Stations still logged in"), kStationsLoggedIn, false,
         [](Database::Rows& r) { return text(r.value(0)); }},
        {QStringLiteral("There are no open tables"), QStringLiteral("There are open tables"),
         QStringLiteral("Day End Error: There are open tables"), kOpenTables, false,
         [](Database::Rows& r) { return text(r.value(0)) + u'(' + text(r.value(1)) + u')'; }},
        // A waiter whose sales total nothing blocks the day end but is not named.
        {QStringLiteral("All waiters have been cashed up"), QStringLiteral("Waiters not cashed up:"),
         QStringLiteral("Day End Error: Waiters not cashed up"), kWaitersNotCashedUp, true,
         [](Database::Rows& r) {
             return std::llround(Values::toDouble(r.value(1)) * 100.0) != 0 ? text(r.value(0)) : QString();
         }},
    };
    return all;
}
} // namespace

std::vector<ZReport::Query> DayEnd::auditQueries(const QDate& tradingDate)
{
    std::vector<ZReport::Query> out;
    for (const Check& check : checks())
        out.push_back({check.sql, check.params(tradingDate)});
    return out;
}

DayEnd::DayEnd(TDM& dm, Notifier& notifier, QString userName)
    : m_dm(dm), m_notifier(notifier), m_user(std::move(userName))
{
}

Database& DayEnd::db()
{
    return m_dm.DBConnect();
}

DayEnd::Outcome DayEnd::run(const QDate& today)
{
    m_storedReport = 0;
    m_text.clear();
    if (!readTradingDate())
        return Outcome::Refused;
    append({QStringLiteral("DAY END"), QStringLiteral("-------"), QStringLiteral(" "),
            QStringLiteral("Trading Date: ") + shortDate(m_tradingDate), QStringLiteral(" ")});
    sequenceCheck(today);
    if (!m_notifier.ask(kConfirm)) {
        close();
        return Outcome::NotConfirmed;
    }
    log(QStringLiteral("Day End Started"));
    log(QStringLiteral("Day End Audit Started"));
    append({QStringLiteral("Audit/Integrity Check"), QStringLiteral("---------------------")});
    const std::optional<QString> error = audit();
    log(QStringLiteral("Day End Audit End"));
    if (error) {
        m_notifier.errorStays(*error + QStringLiteral("\r\r") + kCannotContinue);
        log(QStringLiteral("Day End aborted"));
        return Outcome::Refused;
    }
    if (!m_notifier.ask(kPreAuditConfirm))
        return Outcome::Held;
    if (!resetAndRollOver())
        return Outcome::Refused;
    PrintZReport();
    log(QStringLiteral("Day End completed"));
    m_notifier.infoStays(kCompleted);
    return Outcome::Completed;
}

// Step 1: the trading date held for the run becomes the whole day of System.TradeDate.
bool DayEnd::readTradingDate()
{
    m_storedTradeDate = db().scalar(QStringLiteral("select TradeDate from System limit 1"));
    m_tradingDate = Values::toDate(m_storedTradeDate);
    if (!m_tradingDate.isValid()) {
        // Nothing could be closed or rolled over: a day end needs the day it closes.
        m_notifier.errorStays(QStringLiteral("Day End Error\r\rNo trading date is set: set it with "
                                             "\"Update Trading Date\" first\r\r") +
                              kCannotContinue);
        close();
        return false;
    }
    m_dm.setTradingDate(m_tradingDate);
    if (tradingDateSet)
        tradingDateSet(m_tradingDate);
    return true;
}

// A trading date ahead of the clock is only a warning: the day end goes on.
void DayEnd::sequenceCheck(const QDate& today)
{
    if (today.daysTo(m_tradingDate) <= 0)
        return;
    m_notifier.errorCloses(
        QStringLiteral("Trading Date sequence error\r\rSystem Date: ") + shortDate(today) +
        QStringLiteral("\r") + QStringLiteral("Current Trading Date: ") + shortDate(m_tradingDate) +
        QStringLiteral("\r\r") +
        QStringLiteral("You are setting the Trading Date to a date greater than the next day"));
}

// The three checks in their order; the first that fails ends the audit. Returns the error text.
std::optional<QString> DayEnd::audit()
{
    for (const Check& check : checks()) {
        const std::optional<QStringList> found = check.find(db(), m_tradingDate);
        if (!found) {
            append({check.passed});
            log(QStringLiteral("   ") + check.passed);
            continue;
        }
        QString error = QStringLiteral("Day End Error\r\r") + check.heading + u'\r';
        for (const QString& name : *found)
            error += name + QStringLiteral(", ");
        error.chop(2); // the list's last ", " (or, when no name is listed, the heading's ":\r")
        log(check.failureLog);
        close();
        return error;
    }
    return std::nullopt;
}

// Step 9: the waiters' and stations' reset and the roll-over, with their log
// entries, in one transaction: all of them happen or none. The roll-over
// moves on only the trading date this day end audited, so a second back
// office closing the same day at the same time changes nothing.
bool DayEnd::resetAndRollOver()
{
    Database& database = db();
    {
        Transaction tx(database);
        log(QStringLiteral("Day-End Reset"));
        database.exec(QStringLiteral("update Users set Cashup = 0"));
        log(QStringLiteral("   Waiter login/Cashup status reset"));
        database.exec(QStringLiteral("update PosCfg set LoggedIn = 0"));
        log(QStringLiteral("   POS Station connection status reset"));
        // TradeDate + 1, on the condition that it still lies on the audited day.
        const int rolled = database.exec(
            QStringLiteral(
                "update System set TradeDate = :next where TradeDate >= :day and TradeDate < :dayAfter"),
            {{QStringLiteral("next"), Values::toDateTime(m_storedTradeDate).addDays(1)},
             {QStringLiteral("day"), m_tradingDate},
             {QStringLiteral("dayAfter"), m_tradingDate.addDays(1)}});
        if (rolled > 0) {
            log(QStringLiteral("   Trading date rolled over to ") + shortDate(m_tradingDate.addDays(1)));
            tx.commit();
            return true;
        }
    }
    const QDate now = Values::toDate(database.scalar(QStringLiteral("select TradeDate from System limit 1")));
    refuse(QStringLiteral(
               "Day End Error\r\rThe trading date was rolled over by another workstation; it is now ") +
           shortDate(now));
    return false;
}

void DayEnd::refuse(const QString& error)
{
    m_notifier.errorStays(error + QStringLiteral("\r\r") + kCannotContinue);
    log(QStringLiteral("Day End aborted"));
    close();
}

// After the commit: a failing report is reported and leaves the day end done.
void DayEnd::PrintZReport()
{
    try {
        ZReport(db(), m_tradingDate).appendTo(m_text);
        m_storedReport = DayReportStore(db()).UpdatePrintFile(QStringLiteral("D"), m_tradingDate, m_text);
    } catch (const std::exception& e) {
        m_notifier.errorStays(QStringLiteral("Z-Report Error: ") + QString::fromUtf8(e.what()));
    }
    if (textChanged)
        textChanged();
}

void DayEnd::log(const QString& message)
{
    m_dm.AddLogEntry(1, message, m_user, m_user, kLogFunc);
}

void DayEnd::append(const QStringList& lines)
{
    m_text << lines;
    if (textChanged)
        textChanged();
}

void DayEnd::close()
{
    if (closePage)
        closePage();
}
