/*
 * Checks demo options, refuses a database already in use unless forced, and then builds the demo
 * shop in one transaction with per-statement savepoints turned off. run() calls DemoShop's steps
 * in a fixed order, adds the till state the options ask for, and commits. The shop built there is
 * kept afterwards. The leave methods use it to write more till state later, each in its own
 * transaction, by swapping temporary options in around finishTillState().
 */
#include "demo/DemoGenerator.h"

#include "data/Schema.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoShop.h"

// Checks the ranges in order and returns the first failure as a one-line message, or an empty
// string when all pass. Without an end date, the date checked is now's date. When now is also
// invalid, the date check is skipped, which is why run() fills in now before calling this.
QString DemoOptions::problem() const
{
    if (days < 1 || days > 3660)
        return QStringLiteral("the number of days must be between 1 and 3660");
    if (invoicesPerDay < 1 || invoicesPerDay > 5000)
        return QStringLiteral("the invoices per day must be between 1 and 5000");
    if (items < kMinItems || items > kMaxItems)
        return QStringLiteral("the number of items must be between %1 and %2").arg(kMinItems).arg(kMaxItems);
    // A typing slip (0001-01-01, 2206 for 2026) would build a shop no report
    // period ever finds; a year ahead still tries out dates to come.
    const QDate latest = QDate::currentDate().addDays(kMaxDaysAhead);
    const QDate end = endDate.isValid() ? endDate : now.date();
    if (end.isValid() && (end < earliestEndDate() || end > latest))
        return QStringLiteral("the end date must lie between %1 and %2 (a year from today), not %3")
            .arg(earliestEndDate().toString(u"yyyy-MM-dd"), latest.toString(u"yyyy-MM-dd"),
                 end.toString(u"yyyy-MM-dd"));
    if (stationsLoggedIn < 0 || stationsLoggedIn > int(DemoCatalog::stations().size()))
        return QStringLiteral("the stations left logged in must be between 0 and %1")
            .arg(DemoCatalog::stations().size());
    if (openTables < 0 || openTables > 40)
        return QStringLiteral("the open tables must be between 0 and 40");
    if (waitersNotCashedUp < 0 || waitersNotCashedUp > int(DemoCatalog::waiterNames().size()))
        return QStringLiteral("the waiters not cashed up must be between 0 and %1")
            .arg(DemoCatalog::waiterNames().size());
    return {};
}

// With an end date, the period closes on that date. For days = 90, first is 89 days before
// endDate, so the 90 days run from first through endDate inclusive; trading, the next day, has no
// sales because salesUntil stays invalid. Without an end date, today is the trading date and
// counts as one of the days, with sales up to the clock time.
DemoPeriod DemoOptions::period() const
{
    DemoPeriod p;
    if (endDate.isValid()) {
        p.lastClosed = endDate;
        p.trading = endDate.addDays(1);
        p.first = endDate.addDays(1 - days);
        return p;
    }
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    p.trading = at.date();
    p.lastClosed = p.trading.addDays(-1);
    p.first = p.trading.addDays(1 - days);
    p.salesUntil = at.time();
    return p;
}

DemoGenerator::DemoGenerator(Database& db, DemoOptions options) : m_db(db), m_options(std::move(options)) {}
DemoGenerator::~DemoGenerator() = default;

// Adds the row counts of the tables that mark a database as in use into one number, and any
// nonzero result counts as existing data. Users named Super are left out. So are users with a null
// Name, because Name <> :n is not true for null.
qint64 DemoGenerator::existingData(Database& db)
{
    return db
        .scalar(
            QStringLiteral("select (select count(*) from InvHead) + (select count(*) from Stock) + "
                           "(select count(*) from Dept) + (select count(*) from Supplier) + "
                           "(select count(*) from Debtors) + (select count(*) from PurHead) + "
                           "(select count(*) from PosCfg) + (select count(*) from Users where Name <> :n)"),
            {{"n", QStringLiteral("Super")}})
        .toLongLong();
}

// Returns 0 before run() has created the shop. Afterwards it adds the rows the shop counted itself
// to what each bulk writer reports.
qint64 DemoGenerator::rowsWritten() const
{
    if (!m_shop)
        return 0;
    qint64 n = m_shop->rows;
    for (const auto& [name, w] : m_shop->writers)
        n += w->rowsWritten();
    return n;
}

namespace {
// Turns the per-statement savepoints off for the bulk work and back on after
// it; on SQLite a larger page cache keeps the one big transaction in memory
// instead of spilling it to the file page by page.
struct BulkMode {
    Database& db;
    DemoShop* shop = nullptr; // its writers are closed at the end, whatever happened
    QVariant cacheSize;
    // Savepoints go off first. On SQLite the current cache_size is kept so the destructor can
    // restore it; a negative value sets the cache size in kibibytes, here 64 MiB.
    explicit BulkMode(Database& d) : db(d)
    {
        db.setStatementSavepoints(false);
        if (db.engine() == Engine::Sqlite) {
            cacheSize = db.scalar(QStringLiteral("pragma cache_size"));
            db.execDirect(QStringLiteral("pragma cache_size = -65536"));
        }
    }
    ~BulkMode()
    {
        if (shop)
            shop->closeWriters();
        db.setStatementSavepoints(true);
        try {
            if (cacheSize.isValid()) // a pragma takes no parameter; the value is a number read above
                db.execDirect(QStringLiteral("pragma cache_size = %1").arg(cacheSize.toInt()));
        } catch (const DbError&) {
        }
    }
};
} // namespace

// The options are checked and existing data counted before BulkMode and the Transaction exist, so
// a refusal leaves the database untouched.
void DemoGenerator::run()
{
    // The clock is read once: the period and the cut of today's sales agree.
    if (!m_options.endDate.isValid() && !m_options.now.isValid())
        m_options.now = QDateTime::currentDateTime();
    const QString why = m_options.problem();
    if (!why.isEmpty())
        throw DemoError(why);
    const qint64 existing = existingData(m_db);
    if (existing > 0 && !m_options.force)
        throw DemoError(QStringLiteral("the database already holds data (sales, items, departments, parties, "
                                       "stations or users); use --force to replace it with the demo shop"));
    BulkMode bulk(m_db);
    Transaction tx(m_db);
    // Past the refusal above, existing > 0 implies force is set, so this clears exactly when force
    // is set, even on an empty database.
    if (existing > 0 || m_options.force)
        clearExisting();
    m_shop = std::make_unique<DemoShop>(m_db, m_options);
    // Set straight away so that BulkMode closes the shop's writers even if a later step throws.
    bulk.shop = m_shop.get();
    m_shop->buildCatalogue();
    m_shop->writeMaster();
    m_shop->trade();
    // It uses the shop's waiters, users and lastDay, so it runs after the shop has traded.
    finishTillState();
    m_shop->cashUpOpenDay();
    m_shop->flushAll();
    m_shop->writeStock();
    m_shop->writeDebtorBalances();
    m_shop->writeSystem();
    tx.commit();
}

// Deletes the rows of every schema table except the five kept, matched by lower-cased name, then
// trims Users and UserProfile to their default rows. The is-null arm catches rows that the <> test
// alone would keep. A default user is inserted only when none survived, and Cashup is then reset
// to 0 for every user.
void DemoGenerator::clearExisting()
{
    static const QStringList kept{"system", "users", "userprofile", "qtselect", "qtdselect"};
    for (const TableDef& t : Schema::tables())
        if (!kept.contains(t.name.toLower()))
            m_db.exec(QStringLiteral("delete from ") + t.name);
    m_db.exec(QStringLiteral("delete from Users where Name <> :n or Name is null"),
              {{"n", QStringLiteral("Super")}});
    m_db.exec(QStringLiteral("delete from UserProfile where Name <> :n or Name is null"),
              {{"n", QStringLiteral("SUPERVISOR")}});
    if (m_db.scalar(QStringLiteral("select count(*) from Users")).toInt() == 0)
        m_db.exec(QStringLiteral("insert into Users (Pin, Name, Cashup, UProfile) values (:p, :n, 0, :u)"),
                  {{"p", QStringLiteral("742")},
                   {"n", QStringLiteral("Super")},
                   {"u", QStringLiteral("SUPERVISOR")}});
    m_db.exec(QStringLiteral("update Users set Cashup = 0"));
}

// Each chosen waiter gets max(2, invoicesPerDay / 8) sales on the day after lastDay: with 120
// invoices a day and 3 waiters that is 15 × 3 = 45 sales, and with 10 a day it is 2 per waiter.
// problem() bounds the count by waiterNames().size(), and leaveWaitersNotCashedUp() clamps it to
// waiters.size().
void DemoGenerator::finishTillState()
{
    if (m_options.waitersNotCashedUp > 0) {
        std::vector<int> chosen;
        for (int i = 0; i < m_options.waitersNotCashedUp; ++i) {
            chosen.push_back(m_shop->waiters[std::size_t(i)]);
            m_shop->notCashedUp.insert(chosen.back());
        }
        const int count = std::max(2, m_options.invoicesPerDay / 8) * int(chosen.size());
        m_shop->tradeDay(m_shop->lastDay.addDays(1), count, false, chosen);
        m_shop->flushAll();
        for (int w : chosen)
            m_db.exec(QStringLiteral("update Users set Cashup = 1 where Name = :n"),
                      {{"n", m_shop->users[std::size_t(w)].name}});
        m_shop->updateLevels();
    }
    if (m_options.stationsLoggedIn > 0) {
        std::vector<int> ids;
        {
            auto rows = m_db.select(QStringLiteral("select PosID from PosCfg order by PosID"));
            while (rows.next())
                ids.push_back(rows.value(0).toInt());
        }
        // Stations are logged in in PosID order. A count above the number of stations present
        // stops at the last station.
        for (int i = 0; i < m_options.stationsLoggedIn && i < int(ids.size()); ++i)
            m_db.exec(QStringLiteral("update PosCfg set LoggedIn = 1 where PosID = :id"),
                      {{"id", ids[std::size_t(i)]}});
    }
    // Table numbers are odd numbers from 3 (i = 2 gives table 7). Waiters are taken in turn, so
    // with ten waiters the eleventh table goes to the first waiter again.
    for (int i = 0; i < m_options.openTables; ++i) {
        const DemoUser& w =
            m_shop->users[std::size_t(m_shop->waiters[std::size_t(i) % m_shop->waiters.size()])];
        const QString table = QString::number(3 + 2 * i);
        const QString station = QStringLiteral("TILL") + QString::fromLatin1(DemoCatalog::stations()[2].stn);
        m_db.exec(QStringLiteral(
                      "insert into OpenTables (TblWCode, TblWName, TblTable, TblName, TblOpen, TblStation, "
                      "TblWaiter) values (:c, :n, :t, :tn, 1, :s, :w)"),
                  {{"c", QString::number(w.uid)},
                   {"n", w.name},
                   {"t", table},
                   {"tn", QStringLiteral("Table ") + table},
                   {"s", station},
                   {"w", w.name}});
    }
}

namespace {
// Guards the leave methods, which need the shop that run() keeps.
void requireRun(const std::unique_ptr<DemoShop>& shop)
{
    if (!shop)
        throw DemoError(QStringLiteral("the demo shop has not been built yet"));
}
} // namespace

// Writes the till state that `only` asks for on the shop already built,
// leaving the generator's own options as they were.
void DemoGenerator::applyTillState(const DemoOptions& only, bool waiters)
{
    // The options are swapped in only for finishTillState(), which reads m_options, and are put
    // back before the commit. With waiters set, the added sales also change the debtor balances
    // and the invoice number, so both are written again.
    BulkMode bulk(m_db);
    bulk.shop = m_shop.get();
    Transaction tx(m_db);
    const DemoOptions saved = m_options;
    m_options = only;
    finishTillState();
    if (waiters) {
        m_shop->writeDebtorBalances();
        m_db.exec(QStringLiteral("update System set InvoiceNo = :n"), {{"n", m_shop->invoiceNo}});
    }
    m_options = saved;
    tx.commit();
}

// A default DemoOptions leaves the other counts at 0, so only stations are touched.
void DemoGenerator::leaveStationsLoggedIn(int count)
{
    requireRun(m_shop);
    DemoOptions only;
    only.stationsLoggedIn = count;
    applyTillState(only, false);
}

// Only tables are written. Each call inserts count more rows, numbered again from table 3.
void DemoGenerator::leaveTablesOpen(int count)
{
    requireRun(m_shop);
    DemoOptions only;
    only.openTables = count;
    applyTillState(only, false);
}

// Starts from the run's options so that invoicesPerDay still sets how many sales each waiter gets.
// It zeroes the other counts and clamps count to the number of waiters the shop has.
void DemoGenerator::leaveWaitersNotCashedUp(int count)
{
    requireRun(m_shop);
    DemoOptions only = m_options;
    only.stationsLoggedIn = only.openTables = 0;
    only.waitersNotCashedUp = std::clamp(count, 0, int(m_shop->waiters.size()));
    applyTillState(only, true);
}
