/*
 * Helpers for day-end tests: SetUp resets the system row to kDay under the C locale and makes the
 * notifier answer no unless answers are scripted. The add helpers write users, stations, open
 * tables, stock items, invoices, their lines, tenders and petty-cash payouts with fixed filler
 * columns. rows, logMessages and books read tables back as pipe-joined strings for comparison, and
 * dayEnd builds a DayEnd run as MANAGER whose page closes are counted in closed.
 */
#include "DayEndFixture.h"

#include "data/Values.h"

#include <QLocale>

void DayEndFixture::SetUp()
{
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The reports' number patterns group with the locale's separator.
    QLocale::setDefault(QLocale::c());
    // A fresh count of page closes. With the scripted answers cleared and the default set to
    // false, any question the test has not scripted is answered no.
    closed = 0;
    notifier.answers.clear();
    notifier.defaultAnswer = false;
    setTradingDate(kDay);
}

void DayEndFixture::setTradingDate(const QVariant& date)
{
    VERIFY_SQL(db().exec("update System set TradeDate = :d", {{"d", date}}));
}

void DayEndFixture::setFloat(double amount)
{
    VERIFY_SQL(db().exec("update System set Float = :f", {{"f", amount}}));
}

void DayEndFixture::addUser(const QString& name, const QVariant& cashup)
{
    // The PIN is the first ten characters of the name, and every user gets the WAITER profile.
    VERIFY_SQL(
        db().exec("insert into Users (Pin, Name, Cashup, UProfile) values (:pin, :name, :cashup, 'WAITER')",
                  {{"pin", name.left(10)}, {"name", name}, {"cashup", cashup}}));
}

void DayEndFixture::addStation(const QString& name, bool loggedIn)
{
    // The station number is the name's last character, for example TILL1 gives "1" and BAR gives
    // "R".
    VERIFY_SQL(db().exec("insert into PosCfg (PosName, PosStn, LoggedIn) values (:name, :stn, :in)",
                         {{"name", name}, {"stn", name.right(1)}, {"in", loggedIn}}));
}

void DayEndFixture::addOpenTable(const QString& table, const QString& waiter)
{
    VERIFY_SQL(db().exec("insert into OpenTables (TblTable, TblWName, TblOpen) values (:t, :w, 1)",
                         {{"t", table}, {"w", waiter}}));
}

void DayEndFixture::addItem(const QString& code, const QString& dept)
{
    VERIFY_SQL(db().exec("insert into Stock (StkCode, StkDesc, StkDept) values (:c, :d, :dept)",
                         {{"c", code}, {"d", "ITEM " + code}, {"dept", dept}}));
}

void DayEndFixture::addSale(int invNo, const QString& cashier, double total, const QDate& date)
{
    VERIFY_SQL(
        db().exec("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill, InvCashier) "
                  "values (:no, :date, '12:00', :total, 0, 'TILL1', :cashier)",
                  {{"no", invNo}, {"date", date}, {"total", total}, {"cashier", cashier}}));
}

void DayEndFixture::addLine(int invNo, const QString& plu, double qty, double price, double total,
                            const QString& trnType, const QVariant& origPrice)
{
    // A null original price is stored as the selling price, so the line shows no price change.
    VERIFY_SQL(
        db().exec("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetQty, InvDetPrice, InvDetOrigPrice, "
                  "InvDetTotal, InvDetTrnType) values (:no, :plu, :qty, :price, :orig, :total, :type)",
                  {{"no", invNo},
                   {"plu", plu},
                   {"qty", qty},
                   {"price", price},
                   {"orig", origPrice.isNull() ? QVariant(price) : origPrice},
                   {"total", total},
                   {"type", trnType}}));
}

void DayEndFixture::addTender(int invNo, const QString& mode, double amount, const QDate& date)
{
    VERIFY_SQL(db().exec(
        "insert into InvTender (PayInvNo, PayMode, PayAmount, PayDate) values (:no, :mode, :amount, "
        ":date)",
        {{"no", invNo}, {"mode", mode}, {"amount", amount}, {"date", date}}));
}

void DayEndFixture::addPetty(const QString& trackNo, const QString& time, double amount, const QDate& date)
{
    // Every payout is written with the reason PAYOUT; only track number, time, amount and date
    // vary.
    VERIFY_SQL(
        db().exec("insert into CashRemove (CpTrackNo, CPTime, CPAmount, CPDate, CPReason) values (:track, "
                  ":time, :amount, :date, 'PAYOUT')",
                  {{"track", trackNo}, {"time", time}, {"amount", amount}, {"date", date}}));
}

QStringList DayEndFixture::rows(const QString& sql)
{
    QStringList out;
    auto r = db().select(sql);
    while (r.next()) {
        QStringList cells;
        for (int i = 0; i < r.columnCount(); ++i)
            cells << Values::toString(r.value(i));
        // Cells are joined with '|', so a row of NIGHT and NIGHT reads "NIGHT|NIGHT".
        out << cells.join(u'|');
    }
    return out;
}

QStringList DayEndFixture::logMessages()
{
    return rows("select LogMsg from SysLog order by LogID");
}

QStringList DayEndFixture::books()
{
    // Each row is tagged with its table and ordered by id, so comparing two snapshots shows
    // whether a run changed users, stations, the trading date or stored reports.
    return rows("select 'User', UId, Name, Cashup from Users order by UId") +
           rows("select 'Station', PosID, PosName, LoggedIn from PosCfg order by PosID") +
           rows("select 'System', TradeDate from System") +
           rows("select 'Report', PrID, PrType, PrDate, PrMemo from DOPrint order by PrID");
}

DayEnd DayEndFixture::dayEnd()
{
    DayEnd d(*dm, notifier, "MANAGER");
    // Each time the day end closes its page, the count in closed goes up by one, so tests can
    // check how often that happened.
    d.closePage = [this] { ++closed; };
    return d;
}
