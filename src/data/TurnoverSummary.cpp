#include "data/TurnoverSummary.h"

#include "data/TradeDate.h"
#include "data/Values.h"

#include <algorithm>
#include <QHash>
#include <QSet>

namespace {
// The triggers by name: SQLite's six, on inserts, deletes and updates of the
// invoices and their lines; PostgreSQL adds one on each table's truncate.
const QStringList kSqliteTriggers = {
    QStringLiteral("turnovermonth_head_ai"), QStringLiteral("turnovermonth_head_ad"),
    QStringLiteral("turnovermonth_head_au"), QStringLiteral("turnovermonth_line_ai"),
    QStringLiteral("turnovermonth_line_ad"), QStringLiteral("turnovermonth_line_au")};
const QStringList kPostgresTriggers = kSqliteTriggers + QStringList{QStringLiteral("turnovermonth_head_at"),
                                                                    QStringLiteral("turnovermonth_line_at")};

// The columns whose change alters a month's sums or the dates and times kept for it.
const QString kHeadColumns = QStringLiteral("InvNo, InvDate, InvTime, InvTill");
const QString kLineColumns =
    QStringLiteral("InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, InvDetTotal, InvDetCost");

// ":p0, :p1, ...", each name bound under `prefix`, for an "in (...)".
QString boundList(const QStringList& names, const QString& prefix, Params& params)
{
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) {
        const QString mark = prefix + QString::number(i);
        params.insert(mark, names[i]);
        marks << u':' + mark;
    }
    return marks.join(QStringLiteral(", "));
}

// A trigger (SQLite: its statement as stored) or a trigger function
// (PostgreSQL: its body as stored), by name: what the upgrade compares.
struct Definition {
    QString name;
    QString text;
};

QStringList tables(const QString& amount, const QString& date)
{
    return {
        QStringLiteral("create table if not exists TurnoverMonth (TmMonth varchar(7) not null, TmTill "
                       "varchar(10) not null, TmPLU varchar(10) null, TmDesc varchar(25) null, TmLines "
                       "integer not null, TmQty %1 null, TmTotal %1 null, TmCost %1 null)")
            .arg(amount),
        QStringLiteral("create index if not exists ix_TurnoverMonth_Month on TurnoverMonth (TmMonth)"),
        QStringLiteral("create table if not exists TurnoverMonthDone (DoneMonth varchar(7) not null primary "
                       "key, DoneInvoices integer not null, DoneFirstDate %1 null, DoneLastDate %1 null, "
                       "DoneFirstTime varchar(5) null, DoneLastTime varchar(5) null)")
            .arg(date)};
}

// SQLite: row triggers; the month of a stored date is its first seven
// characters. A trigger writes only when the sale is in a summed month, and
// its test is a look-up by key: a write, or an "in (select ...)", costs the
// till's statement a temporary journal or table per line (about 20 µs a line
// where the look-up costs about 1 µs). The writer holds the database's only
// write lock, so nothing can sum the month between the test and the write.
std::vector<Definition> sqliteTriggers()
{
    const auto headMonths = [](const QString& rows) {
        QStringList parts;
        for (const QString& row : rows.split(u','))
            parts << QStringLiteral("DoneMonth = substr(%1.InvDate, 1, 7)").arg(row);
        return u'(' + parts.join(QStringLiteral(" or ")) + u')';
    };
    const auto invoices = [](const QString& rows) {
        QStringList parts;
        for (const QString& row : rows.split(u','))
            parts << QStringLiteral("H.InvNo = %1.InvDetInvNo").arg(row);
        return u'(' + parts.join(QStringLiteral(" or ")) + u')';
    };
    const QString headWhen = QStringLiteral("exists (select 1 from TurnoverMonthDone where %1)");
    const QString headBody = QStringLiteral("delete from TurnoverMonthDone where %1;");
    const QString lineWhen = QStringLiteral("exists (select 1 from InvHead H join TurnoverMonthDone M on "
                                            "M.DoneMonth = substr(H.InvDate, 1, 7) where %1)");
    const QString lineBody =
        QStringLiteral("delete from TurnoverMonthDone where exists (select 1 from InvHead H "
                       "where %1 and substr(H.InvDate, 1, 7) = TurnoverMonthDone.DoneMonth);");
    const QStringList rows = {QStringLiteral("new"), QStringLiteral("old"), QStringLiteral("old,new")};
    const QStringList events = {QStringLiteral("insert on InvHead"),
                                QStringLiteral("delete on InvHead"),
                                QStringLiteral("update of %1 on InvHead").arg(kHeadColumns),
                                QStringLiteral("insert on InvDetails"),
                                QStringLiteral("delete on InvDetails"),
                                QStringLiteral("update of %1 on InvDetails").arg(kLineColumns)};
    std::vector<Definition> out;
    for (int i = 0; i < kSqliteTriggers.size(); ++i) {
        const bool head = i < 3;
        const QString cond = head ? headMonths(rows[i % 3]) : invoices(rows[i % 3]);
        out.push_back({kSqliteTriggers[i],
                       QStringLiteral("create trigger %1 after %2 when %3 begin %4 end")
                           .arg(kSqliteTriggers[i], events[i], (head ? headWhen : lineWhen).arg(cond),
                                (head ? headBody : lineBody).arg(cond))});
    }
    return out;
}

QStringList sqliteDefinitions()
{
    QStringList out = tables(QStringLiteral("real"), QStringLiteral("datetime"));
    for (const Definition& t : sqliteTriggers())
        out << QStringLiteral("drop trigger if exists ") + t.name << t.text;
    return out;
}

// A trigger function that runs with its owner's rights (the tills' login
// need not be allowed to write the summary's tables), on a fixed search path.
QString postgresFunction(const Definition& f, const QString& schema)
{
    return QStringLiteral("create or replace function %1() returns trigger language plpgsql security definer "
                          "set search_path = %3, pg_temp as $$%2$$")
        .arg(f.name, f.text, schema);
}

std::vector<Definition> postgresFunctions()
{
    const QString strike =
        QStringLiteral(" begin delete from TurnoverMonthDone where DoneMonth in (%1); return "
                       "null; end ");
    return {
        {QStringLiteral("turnovermonth_heads"),
         strike.arg(QStringLiteral("select to_char(InvDate, 'YYYY-MM') from changed"))},
        {QStringLiteral("turnovermonth_lines"),
         strike.arg(QStringLiteral("select to_char(H.InvDate, 'YYYY-MM') from changed C join InvHead H on "
                                   "H.InvNo = C.InvDetInvNo"))},
        {QStringLiteral("turnovermonth_head_row"),
         strike.arg(QStringLiteral("to_char(old.InvDate, 'YYYY-MM'), to_char(new.InvDate, 'YYYY-MM')"))},
        {QStringLiteral("turnovermonth_line_row"),
         strike.arg(QStringLiteral("select to_char(InvDate, 'YYYY-MM') from InvHead where InvNo in "
                                   "(old.InvDetInvNo, new.InvDetInvNo)"))},
        {QStringLiteral("turnovermonth_cleared"),
         QStringLiteral(" begin delete from TurnoverMonthDone; return null; end ")}};
}

// PostgreSQL: inserts and deletes are seen once per statement, through the
// rows the statement wrote (a bulk write costs one look-up); an update of
// the watched columns per row; a truncate forgets every month.
QStringList postgresDefinitions(const QString& schema)
{
    QStringList out = tables(QStringLiteral("numeric"), QStringLiteral("timestamp(3)"));
    for (const Definition& f : postgresFunctions())
        out << postgresFunction(f, schema);
    const QString perStatement =
        QStringLiteral("create trigger %1 after %2 on %3 referencing %4 table as changed for each statement "
                       "execute function %5()");
    const QString other =
        QStringLiteral("create trigger %1 after %2 on %3 for each %4 execute function %5()");
    const QStringList triggers = {
        perStatement.arg(kPostgresTriggers[0], QStringLiteral("insert"), QStringLiteral("InvHead"),
                         QStringLiteral("new"), QStringLiteral("turnovermonth_heads")),
        perStatement.arg(kPostgresTriggers[1], QStringLiteral("delete"), QStringLiteral("InvHead"),
                         QStringLiteral("old"), QStringLiteral("turnovermonth_heads")),
        other.arg(kPostgresTriggers[2], QStringLiteral("update of ") + kHeadColumns,
                  QStringLiteral("InvHead"), QStringLiteral("row"), QStringLiteral("turnovermonth_head_row")),
        perStatement.arg(kPostgresTriggers[3], QStringLiteral("insert"), QStringLiteral("InvDetails"),
                         QStringLiteral("new"), QStringLiteral("turnovermonth_lines")),
        perStatement.arg(kPostgresTriggers[4], QStringLiteral("delete"), QStringLiteral("InvDetails"),
                         QStringLiteral("old"), QStringLiteral("turnovermonth_lines")),
        other.arg(kPostgresTriggers[5], QStringLiteral("update of ") + kLineColumns,
                  QStringLiteral("InvDetails"), QStringLiteral("row"),
                  QStringLiteral("turnovermonth_line_row")),
        other.arg(kPostgresTriggers[6], QStringLiteral("truncate"), QStringLiteral("InvHead"),
                  QStringLiteral("statement"), QStringLiteral("turnovermonth_cleared")),
        other.arg(kPostgresTriggers[7], QStringLiteral("truncate"), QStringLiteral("InvDetails"),
                  QStringLiteral("statement"), QStringLiteral("turnovermonth_cleared"))};
    const QStringList tablesOf = {QStringLiteral("InvHead"),    QStringLiteral("InvHead"),
                                  QStringLiteral("InvHead"),    QStringLiteral("InvDetails"),
                                  QStringLiteral("InvDetails"), QStringLiteral("InvDetails"),
                                  QStringLiteral("InvHead"),    QStringLiteral("InvDetails")};
    for (int i = 0; i < triggers.size(); ++i)
        out << QStringLiteral("drop trigger if exists %1 on %2").arg(kPostgresTriggers[i], tablesOf[i])
            << triggers[i];
    return out;
}

QDateTime storedDateTime(const QVariant& v)
{
    return v.isNull() ? QDateTime() : Values::toDateTime(v);
}
} // namespace

QString TurnoverSummary::monthKey(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

// Every definition is there and reads as this program makes it (a later
// version's are put in place by the upgrade).
bool TurnoverSummary::present()
{
    return tablesPresent() && definitionsAsMade();
}

// The two tables, and on PostgreSQL the triggers (SQLite's are compared whole).
bool TurnoverSummary::tablesPresent()
{
    Params params;
    if (m_db.engine() == Engine::Sqlite)
        return m_db.scalar(QStringLiteral(
                               "select count(*) from sqlite_master where type = 'table' and name in (%1)")
                               .arg(boundList(
                                   {QStringLiteral("TurnoverMonth"), QStringLiteral("TurnoverMonthDone")},
                                   QStringLiteral("t"), params)),
                           params)
                   .toInt() == 2;
    const QString sql =
        QStringLiteral(
            "select (select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname = current_schema() and c.relname in (%1)) + (select count(*) from "
            "pg_trigger t join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = "
            "c.relnamespace where n.nspname = current_schema() and not t.tgisinternal and t.tgname in "
            "(%2))")
            .arg(boundList({QStringLiteral("turnovermonth"), QStringLiteral("turnovermonthdone")},
                           QStringLiteral("t"), params),
                 boundList(kPostgresTriggers, QStringLiteral("g"), params));
    return m_db.scalar(sql, params).toInt() == 2 + kPostgresTriggers.size();
}

// SQLite's trigger statements, PostgreSQL's trigger functions' bodies.
bool TurnoverSummary::definitionsAsMade()
{
    const bool sqlite = m_db.engine() == Engine::Sqlite;
    const std::vector<Definition> expected = sqlite ? sqliteTriggers() : postgresFunctions();
    QStringList names;
    for (const Definition& d : expected)
        names << d.name;
    Params params;
    const QString in = boundList(names, QStringLiteral("n"), params);
    QHash<QString, QString> stored;
    Database::Rows r = m_db.select(
        sqlite ? QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and name in (%1)")
                     .arg(in)
               : QStringLiteral("select p.proname, p.prosrc from pg_proc p join pg_namespace n on n.oid = "
                                "p.pronamespace where n.nspname = current_schema() and p.proname in (%1)")
                     .arg(in),
        params);
    while (r.next())
        stored.insert(Values::toString(r.value(0)), Values::toString(r.value(1)));
    return std::all_of(expected.cbegin(), expected.cend(), [&stored](const Definition& d) {
        // SQLite stores "CREATE TRIGGER" in capitals.
        return stored.value(d.name).compare(d.text, Qt::CaseInsensitive) == 0;
    });
}

QString TurnoverSummary::create()
{
    try {
        Transaction step(m_db); // a savepoint: a refusal leaves the caller's transaction usable
        const QStringList definitions =
            m_db.engine() == Engine::Sqlite
                ? sqliteDefinitions()
                : postgresDefinitions(m_db.dialect().quoteIdentifier(
                      m_db.scalar(QStringLiteral("select current_schema()")).toString()));
        for (const QString& sql : definitions)
            m_db.execDirect(sql);
        step.commit();
    } catch (const DbError& e) {
        // SysLog keeps 255 characters of a message.
        return QStringLiteral("Turnover summary not made: %1").arg(e.message()).left(255);
    }
    return {};
}

std::vector<SummarisedMonth> TurnoverSummary::months()
{
    std::vector<SummarisedMonth> out;
    Database::Rows r = m_db.select(QStringLiteral(
        "select DoneMonth, DoneInvoices, DoneFirstDate, DoneLastDate, DoneFirstTime, DoneLastTime "
        "from TurnoverMonthDone order by DoneMonth"));
    while (r.next()) {
        SummarisedMonth m;
        m.start = QDate::fromString(Values::toString(r.value(0)) + QStringLiteral("-01"), Qt::ISODate);
        m.invoices = Values::toInt(r.value(1));
        m.firstDate = storedDateTime(r.value(2));
        m.lastDate = storedDateTime(r.value(3));
        m.firstTime = Values::toString(r.value(4));
        m.lastTime = Values::toString(r.value(5));
        if (m.start.isValid())
            out.push_back(m);
    }
    return out;
}

QDate TurnoverSummary::firstSaleMonth()
{
    const QDate first = Values::toDate(m_db.scalar(QStringLiteral("select min(InvDate) from InvHead")));
    return first.isValid() ? QDate(first.year(), first.month(), 1) : QDate();
}

int TurnoverSummary::refresh()
{
    return refresh(storedTradeDate(m_db));
}

int TurnoverSummary::refresh(const QDate& tradeDate)
{
    if (m_db.inTransaction() || m_db.url().options.readOnly || !tradeDate.isValid())
        return 0;
    const QDate first = firstSaleMonth();
    if (!first.isValid())
        return 0;
    QSet<QString> done;
    for (const SummarisedMonth& m : months())
        done.insert(monthKey(m.start));
    const QDate open(tradeDate.year(), tradeDate.month(), 1);
    int summed = 0;
    for (QDate m = first; m < open; m = m.addMonths(1)) {
        if (done.contains(monthKey(m)))
            continue;
        summariseMonth(m);
        ++summed;
    }
    return summed;
}

// One month in one transaction. On PostgreSQL the lock makes a till's write
// to the month (whose trigger deletes from TurnoverMonthDone) wait until the
// month is listed, and then strike it off again; a write that came first is
// in the sums, since the lock waits for it to end.
void TurnoverSummary::summariseMonth(const QDate& start)
{
    const Params month{{QStringLiteral("m"), monthKey(start)},
                       {QStringLiteral("start"), start},
                       {QStringLiteral("next"), start.addMonths(1)}};
    Transaction tx(m_db);
    if (m_db.engine() == Engine::Postgres)
        m_db.execDirect(QStringLiteral("lock table TurnoverMonthDone in share row exclusive mode"));
    if (m_db.scalar(QStringLiteral("select count(*) from TurnoverMonthDone where DoneMonth = :m"),
                    {{QStringLiteral("m"), month.value(QStringLiteral("m"))}})
            .toInt() > 0) { // another workstation summed it meanwhile
        tx.commit();
        return;
    }
    m_db.exec(QStringLiteral("delete from TurnoverMonth where TmMonth = :m"),
              {{QStringLiteral("m"), month.value(QStringLiteral("m"))}});
    m_db.exec(
        QStringLiteral(
            "insert into TurnoverMonth (TmMonth, TmTill, TmPLU, TmDesc, TmLines, TmQty, "
            "TmTotal, TmCost) select cast(:m as varchar(7)), H.InvTill, D.InvDetPLU, D.InvDetDesc, count(*), "
            "sum(D.InvDetQty), sum(D.InvDetTotal), sum(D.InvDetCost * D.InvDetQty) from "
            "InvHead H join InvDetails D on D.InvDetInvNo = H.InvNo where H.InvDate >= :start "
            "and H.InvDate < :next and D.InvDetTotal > 0 and D.InvDetPLU is not null group by "
            "H.InvTill, D.InvDetPLU, D.InvDetDesc"),
        month);
    m_db.exec(
        QStringLiteral("insert into TurnoverMonthDone (DoneMonth, DoneInvoices, DoneFirstDate, "
                       "DoneLastDate, DoneFirstTime, DoneLastTime) select cast(:m as varchar(7)), count(*), "
                       "min(InvDate), "
                       "max(InvDate), min(coalesce(InvTime, '')), max(coalesce(InvTime, '')) from InvHead "
                       "where InvDate >= :start and InvDate < :next"),
        month);
    tx.commit();
}
