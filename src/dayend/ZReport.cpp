#include "dayend/ZReport.h"

#include "data/Values.h"
#include "reports/Format.h"

#include <algorithm>
#include <cmath>

namespace {
// The day's sales lines: every statement below selects them by the invoice date.
const QString kDayLines =
    QStringLiteral(" from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo where H.InvDate = :date");
const QString kDepartments =
    QStringLiteral("select S.StkDept, sum(abs(D.InvDetQty)) as NoSold, sum(D.InvDetTotal) as Turnover "
                   "from InvDetails D join InvHead H on D.InvDetInvNo = H.InvNo "
                   "join Stock S on D.InvDetPLU = S.StkCode where H.InvDate = :date group by S.StkDept");
// The modifier and instruction lines carry reserved item codes, so the join
// with Stock leaves them out. The cross join (the same rows as the join) makes
// SQLite read the day's invoices first: it otherwise prefers the item-code
// index and reads every modifier line of all the years.
const QString kReservedLines = QStringLiteral(
    "select sum(abs(D.InvDetQty)) as NoSold, sum(D.InvDetTotal) as Turnover from InvHead H cross join "
    "InvDetails D where D.InvDetInvNo = H.InvNo and H.InvDate = :date and D.InvDetPLU = :plu "
    "group by D.InvDetPLU");
const QString kOverrides =
    QStringLiteral(
        "select count(*) as NumPricOvr, sum(D.InvDetTotal) as Sale, sum(D.InvDetOrigPrice) as Orig") +
    kDayLines + QStringLiteral(" and D.InvDetPrice <> D.InvDetOrigPrice");
const QString kCreditsOfType = QStringLiteral("select count(*) as Number, sum(D.InvDetTotal)*-1 as Amount") +
                               kDayLines + QStringLiteral(" and D.InvDetTrnType = :type");
// In the order the removals were written, the same on both engines.
const QString kPettyCash =
    QStringLiteral("select CpTrackNo, CPTime, CPAmount from CashRemove where CPDate = :date order by CPId");
const QString kTendered = QStringLiteral("select sum(P.PayAmount) as TTend from InvHead H join InvTender P "
                                         "on H.InvNo = P.PayInvNo where H.InvDate = :date");
const QString kPaymentModes = QStringLiteral(
    "select PayMode, sum(PayAmount) as PayTot from InvTender where PayDate = :date group by PayMode");
const QString kFloat = QStringLiteral("select Float from System limit 1");

const QString kModifiersPlu = QStringLiteral("9999999999");
const QString kInstructionsPlu = QStringLiteral("9999999998");
const QString kSeparator(40, u'-');

// A sum to the cent: SQLite sums numeric columns in binary floating point.
qint64 cents(const QVariant& v)
{
    return std::llround(Values::toDouble(v) * 100.0);
}

// A quantity sum taken to the nearest whole number, a half to the even
// neighbour, from its thousandths (the quantities' scale) so that both
// engines round the same sum the same way.
qint64 wholeItems(const QVariant& v)
{
    const qint64 milli = std::llround(Values::toDouble(v) * 1000.0);
    qint64 whole = milli / 1000, rest = milli % 1000;
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    return whole;
}

QString money(const char* pattern, qint64 cents)
{
    return formatNumber(QString::fromLatin1(pattern), double(cents) / 100.0);
}

QString column(const QString& text, int width)
{
    return PadText(text, width, QStringLiteral("L"));
}

// Rows of a grouped statement as (name, values), ordered by name: the
// engines return groups in orders of their own, and the report must read
// the same on both.
struct NamedRow {
    QString name;
    QVariant a, b;
};
std::vector<NamedRow> byName(Database& db, const QString& sql, const Params& params)
{
    std::vector<NamedRow> rows;
    auto q = db.select(sql, params);
    const bool two = q.columnCount() > 2;
    while (q.next())
        rows.push_back({Values::toString(q.value(0)), q.value(1), two ? q.value(2) : QVariant()});
    std::sort(rows.begin(), rows.end(), [](const NamedRow& x, const NamedRow& y) { return x.name < y.name; });
    return rows;
}

// The statement's values: the trading date, and what else it binds.
Params dated(const QDate& date, Params more = {})
{
    more.insert(QStringLiteral("date"), date);
    return more;
}
} // namespace

std::vector<ZReport::Query> ZReport::queries(const QDate& tradingDate)
{
    const QDate& d = tradingDate;
    const QString plu = QStringLiteral("plu"), type = QStringLiteral("type");
    return {{kDepartments, dated(d)},
            {kReservedLines, dated(d, {{plu, kModifiersPlu}})},
            {kReservedLines, dated(d, {{plu, kInstructionsPlu}})},
            {kOverrides, dated(d)},
            {kCreditsOfType, dated(d, {{type, QStringLiteral("D")}})},
            {kCreditsOfType, dated(d, {{type, QStringLiteral("V")}})},
            {kPettyCash, dated(d)},
            {kTendered, dated(d)},
            {kPaymentModes, dated(d)},
            {kFloat, {}}};
}

void ZReport::appendTo(QStringList& text)
{
    Totals t;
    turnover(text, t);
    credits(text);
    pettyCash(text, t);
    paymentModes(text, t);
    text << QStringLiteral(" ") << QStringLiteral(" ");
}

void ZReport::turnover(QStringList& text, Totals& t)
{
    text << QStringLiteral(" ") << QStringLiteral(" ")
         << QStringLiteral("TURNOVER BY DEPARTMENT (excl Discounts)")
         << QStringLiteral("Department        \t   Qty\t      Amount")
         << QStringLiteral("------------------\t------\t------------");
    auto line = [&](const QString& name, qint64 qty, qint64 amount) {
        text << PadText(name, 18, QStringLiteral("R")) + u'\t' +
                    column(formatNumber(QStringLiteral("#####0"), double(qty)), 6) + u'\t' +
                    column(money("#,###,##0.00", amount), 12);
        t.qty += qty;
        t.turn += amount;
    };
    // Quantities are summed as absolute values: returned items count as sold.
    for (const NamedRow& row : byName(m_db, kDepartments, dated(m_date)))
        line(row.name, wholeItems(row.a), cents(row.b));
    for (const auto& [plu, name] : {std::pair{kModifiersPlu, QStringLiteral("MODIFIERS")},
                                    std::pair{kInstructionsPlu, QStringLiteral("INSTRUCTIONS")}}) {
        auto q = m_db.select(kReservedLines, dated(m_date, {{QStringLiteral("plu"), plu}}));
        if (!q.next())
            continue;
        // Lines whose quantities round to none are left out, whatever their amount.
        if (const qint64 qty = wholeItems(q.value(0)); qty != 0)
            line(name, qty, cents(q.value(1)));
    }
    text << QStringLiteral("                   -------  ------------")
         << QStringLiteral("            TOTAL  ") +
                column(formatNumber(QStringLiteral("######0"), double(t.qty)), 7) + QStringLiteral("  ") +
                column(money("#### ### ##0.00", t.turn), 12)
         << QStringLiteral("                   =======  ============") << QStringLiteral(" ") << kSeparator
         << QStringLiteral(" ");
}

void ZReport::credits(QStringList& text)
{
    text << QStringLiteral("INVOICE CREDITS") << QStringLiteral("Description               Amount  Number")
         << QStringLiteral("----------------  --------------  ------");
    auto line = [&](const char* label, qint64 amount, const QVariant& count) {
        text << QString::fromLatin1(label) + column(money("#########0.00", amount), 14) +
                    QStringLiteral("  ") +
                    column(formatNumber(QStringLiteral("### ##0"), Values::toDouble(count)), 6);
    };
    {
        auto q = m_db.select(kOverrides, dated(m_date));
        q.next();
        line("Price Overrides   ", cents(q.value(2)) - cents(q.value(1)), q.value(0));
    }
    for (const auto& [type, label] :
         {std::pair{"D", "Discounts         "}, std::pair{"V", "Voids             "}}) {
        auto q =
            m_db.select(kCreditsOfType, dated(m_date, {{QStringLiteral("type"), QString::fromLatin1(type)}}));
        q.next();
        line(label, cents(q.value(1)), q.value(0));
    }
    text << QStringLiteral(" ") << kSeparator << QStringLiteral(" ");
}

void ZReport::pettyCash(QStringList& text, Totals& t)
{
    text << QStringLiteral("PETTY CASH/CASH REMOVED")
         << QStringLiteral("Tracking#                Time     Amount")
         << QStringLiteral("------------------------ ----- ---------");
    auto q = m_db.select(kPettyCash, dated(m_date));
    while (q.next()) {
        const qint64 amount = cents(q.value(2));
        text << PadText(Values::toString(q.value(0)), 25, QStringLiteral("R")) +
                    PadText(Values::toString(q.value(1)), 6, QStringLiteral("R")) +
                    column(money("#### ### ##0.00", amount), 9);
        t.petty += amount;
    }
    text << QStringLiteral("                               ---------")
         << QStringLiteral("                    Sub-Total  ") + column(money("#### ### ##0.00", t.petty), 9)
         << QStringLiteral(" ") << kSeparator << QStringLiteral(" ");
}

void ZReport::paymentModes(QStringList& text, const Totals& t)
{
    const qint64 tendered = cents(m_db.scalar(kTendered, dated(m_date)));
    // What was tendered beyond (or short of) the turnover went back as change or refunds.
    const qint64 less = std::abs(tendered - t.turn) + t.petty;
    text << QStringLiteral("PAYMENT MODE TOTALS")
         << QStringLiteral("Mode                              Amount")
         << QStringLiteral("--------------------------  ------------");
    qint64 pay = 0;
    for (const NamedRow& row : byName(m_db, kPaymentModes, dated(m_date))) {
        const qint64 amount = cents(row.a);
        text << QStringLiteral("   ") + PadText(row.name, 28, QStringLiteral("R")) +
                    column(money("#### ### ##0.00", amount), 9);
        pay += amount;
    }
    const qint64 floatCents = cents(m_db.scalar(kFloat));
    auto total = [&](const char* label, qint64 amount) {
        text << QString::fromLatin1(label) + column(money("#### ### ##0.00", amount), 12);
    };
    text << QStringLiteral("                            ------------");
    total("                 Sub-Total  ", pay);
    total(" LESS: Change/Refnd/Payout  ", less);
    text << QStringLiteral("                            ------------");
    total("                     TOTAL  ", pay - less);
    total("                ADD: Float  ", floatCents);
    text << QStringLiteral("                            ============");
    total("                TOTAL CASH  ", floatCents + pay - less);
    text << kSeparator;
}
