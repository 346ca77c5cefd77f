#include "dayend/DayReprint.h"

#include "data/Values.h"
#include "reports/Format.h"

#include <cmath>

namespace {
using Line = DayReports::Line;

const QString kMoney = QStringLiteral("#,###,##0.00");
const QString kCount = QStringLiteral("###,##0");
const QString kTotal = QStringLiteral("######0.00");

// The sales lines of the trading date; every figure below covers all stations.
const QString kDayLines =
    QStringLiteral("from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo where H.InvDate = :date");

QString money(double v)
{
    return formatNumber(kMoney, v);
}

// A quantity to the nearest whole number, a half to the even neighbour (after
// dropping the engine's binary noise below the column's three decimals).
double wholeHalfEven(double qty)
{
    const double exact = std::round(qty * 1000.0) / 1000.0;
    const double whole = std::floor(exact);
    const double rest = exact - whole;
    if (rest > 0.5)
        return whole + 1;
    if (rest < 0.5)
        return whole;
    return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1;
}

// Writes the report's lines as WriteFFRepRec wrote its rows, in memory.
class Writer {
public:
    Writer(Database& db, const StoredDayReport& stored)
        : m_db(db), m_stored(stored), m_params{{QStringLiteral("date"), stored.date.date()}}
    {
    }

    QList<Line> run()
    {
        heading();
        departments();
        credits();
        const double petty = pettyCash();
        payments(petty);
        return std::move(m_lines);
    }

private:
    void add(Line line) { m_lines << std::move(line); }
    void blank() { add({QStringLiteral("   ")}); }
    void title(const char* text) { add(Line{QString::fromLatin1(text), {}, {}, {}, true, true}); }
    void columnHeads(const char* desc, const char* f1, const char* f2 = "", const char* f3 = "")
    {
        Line l{QString::fromLatin1(desc), QString::fromLatin1(f1), QString::fromLatin1(f2),
               QString::fromLatin1(f3)};
        l.lines = true;
        add(l);
    }
    void total(const QString& f1, const QString& f2, const QString& f3 = {})
    {
        Line l{QStringLiteral("TOTAL"), f1, f2, f3};
        l.total = true;
        add(l);
    }

    QVariant scalar(const QString& sql) { return m_db.scalar(sql, m_params); }
    double number(const QString& sql) { return Values::toDouble(scalar(sql)); }

    void heading()
    {
        blank();
        add({QStringLiteral("Trading Date:"), m_stored.date.date().toString(QStringLiteral("dd/MM/yyyy"))});
        add({QStringLiteral("Time Generated:"), m_stored.date.time().toString(QStringLiteral("HH:mm:ss"))});
        if (m_stored.type != StoredDayReports::kDayEnd)
            add({QStringLiteral("POS Station:"), m_stored.till});
        blank();
    }

    void departments();
    void credits();
    double pettyCash();
    void payments(double petty);

    Database& m_db;
    const StoredDayReport& m_stored;
    Params m_params;
    QList<Line> m_lines;
};

// Turnover, quantity (signed: returns count against sales) and cost by
// department, then gross profit. Sorted by name so that both engines print alike.
void Writer::departments()
{
    title("TURNOVER BY DEPARTMENT (excl Discounts)");
    columnHeads("Department", "Qty", "Turnover", "Cost");
    auto rows = m_db.select(
        QStringLiteral("select S.StkDept, sum(D.InvDetQty) as NoSold, sum(D.InvDetTotal) as Turnover, "
                       "sum(D.InvDetCost*D.InvDetQty) as ICost from InvDetails D join InvHead H on "
                       "D.InvDetInvNo = H.InvNo join Stock S on D.InvDetPLU = S.StkCode "
                       "where H.InvDate = :date group by S.StkDept order by S.StkDept"),
        m_params);
    double qty = 0, turn = 0, cost = 0;
    while (rows.next()) {
        const double sold = Values::toDouble(rows.value(1));
        const double turnover = Values::toDouble(rows.value(2));
        const double itemCost = Values::toDouble(rows.value(3));
        add({Values::toString(rows.value(0)), formatNumber(QStringLiteral("###,##0.000"), sold),
             money(turnover), money(itemCost)});
        qty += wholeHalfEven(sold);
        turn += turnover;
        cost += itemCost;
    }
    total(formatNumber(QStringLiteral("######0.000"), qty), money(turn), money(cost));
    blank();
    Line profit{QStringLiteral("GROSS PROFIT"), {}, money(turn - cost)};
    profit.bold = profit.total = true;
    add(profit);
    blank();
    blank();
}

// Price overrides (original prices less the sale), discounts and voids.
void Writer::credits()
{
    title("INVOICE CREDITS");
    columnHeads("Description                 ", "Amount", "Number");
    struct Kind {
        const char* label;
        const char* trnType; // a discount ("D") or void ("V") line; none: a price override
    };
    const Kind kinds[] = {{"Price Overrides", nullptr}, {"Discounts", "D"}, {"Voids", "V"}};
    double amounts = 0;
    int numbers = 0;
    for (const Kind& k : kinds) {
        Params p = m_params;
        if (k.trnType)
            p.insert(QStringLiteral("trn"), QString::fromLatin1(k.trnType));
        auto rows = m_db.select(
            QStringLiteral("select count(*), sum(D.InvDetTotal), sum(D.InvDetOrigPrice) ") + kDayLines +
                (k.trnType ? QStringLiteral(" and D.InvDetTrnType = :trn")
                           : QStringLiteral(" and D.InvDetPrice <> D.InvDetOrigPrice")),
            p);
        rows.next();
        const int count = Values::toInt(rows.value(0));
        const double sale = Values::toDouble(rows.value(1));
        // An override gives away its original prices less what was charged; a
        // discount or void line holds what was given away as a negative total.
        const double amount = k.trnType ? -sale : Values::toDouble(rows.value(2)) - sale;
        add({QString::fromLatin1(k.label), money(amount), formatNumber(kCount, count)});
        amounts += amount;
        numbers += count;
    }
    total(formatNumber(kTotal, amounts), formatNumber(kCount, numbers));
    blank();
    blank();
}

// The cash removed on the day, in the order it was recorded; returns its total.
double Writer::pettyCash()
{
    title("PETTY CASH/CASH REMOVED");
    columnHeads("Tracking#                   ", "Time", "Amount");
    auto rows = m_db.select(
        QStringLiteral(
            "select CpTrackNo, CPTime, CPAmount from CashRemove where CPDate = :date order by CPId"),
        m_params);
    double petty = 0;
    while (rows.next()) {
        const double amount = Values::toDouble(rows.value(2));
        add({Values::toString(rows.value(0)), Values::toString(rows.value(1)),
             formatNumber(QStringLiteral("####,###,##0.00"), amount)});
        petty += amount;
    }
    total({}, formatNumber(kTotal, petty));
    blank();
    blank();
    return petty;
}

// Payment modes by name, then what should be in the till: the tenders less the
// signed difference between tenders and invoice totals and the petty cash, plus the float.
void Writer::payments(double petty)
{
    const double tOver = number(QStringLiteral("select sum(InvTotal) from InvHead where InvDate = :date"));
    const double tTend = number(QStringLiteral("select sum(PayAmount) from InvTender where PayDate = :date"));
    title("PAYMENT MODE TOTALS");
    columnHeads("   Mode                          ", "Amount");
    auto rows = m_db.select(QStringLiteral("select PayMode, sum(PayAmount) as PayTot from InvTender "
                                           "where PayDate = :date group by PayMode order by PayMode"),
                            m_params);
    double pay = 0;
    bool anyMode = false;
    while (rows.next()) {
        const double amount = Values::toDouble(rows.value(1));
        add({QStringLiteral("   ") + Values::toString(rows.value(0)), money(amount)});
        pay += amount;
        anyMode = true;
    }
    if (anyMode) // the last mode is ruled off
        m_lines.last().ruleOff = true;
    const double less = petty + (tTend - tOver);
    const double floatAmount = number(QStringLiteral("select Float from System"));
    add({QStringLiteral("            Sub-Total"), money(pay)});
    Line lessLine{QStringLiteral("  LESS: Change/Refund/Payout"), money(less)};
    lessLine.ruleOff = true;
    add(lessLine);
    add({QStringLiteral("            TOTAL"), money(pay - less)});
    Line floatLine{QStringLiteral("            ADD: Float"), money(floatAmount)};
    floatLine.ruleOff = true;
    add(floatLine);
    const bool dayEnd = m_stored.type == StoredDayReports::kDayEnd;
    Line cash{dayEnd ? QStringLiteral("       CASH ON HAND") : QStringLiteral("       CASH IN TILL"),
              money(floatAmount + (pay - less))};
    cash.header = cash.bold = cash.total = true;
    add(cash);
    blank();
    blank();
}
} // namespace

QList<DayReports::Line> DayReprint::lines(Database& db, const StoredDayReport& stored)
{
    return Writer(db, stored).run();
}

QString DayReprint::title(const QString& type)
{
    return type == StoredDayReports::kDayEnd ? QStringLiteral("Day-End Processing Report")
                                             : QStringLiteral("X-Report for POS Station");
}

ReportDef DayReprint::report(Database& db, const StoredDayReport& stored, const QString& businessName)
{
    if (stored.type == StoredDayReports::kCashup)
        return DayReports::cashupReprint(stored.serial, businessName);
    return DayReports::dailyReport(title(stored.type), businessName, lines(db, stored));
}
