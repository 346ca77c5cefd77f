// What the tills write around the sales: cash removals, clock-ins, cash-ups,
// X-readings, and the day end with its report and log.
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

using namespace DemoCatalog;
using DemoMoney::money;

namespace {
const QVariant kNull;

// Pads to `width` without ever cutting, so text longer than `width` comes back whole and pushes
// later columns along. 'R' adds the blanks on the right, 'L' on the left, and any other mode
// centres the text with the odd blank on the right. For example, pad("ab", 5, 'C') has 3 blanks
// and gives " ab  ".
QString pad(const QString& s, int width, char mode)
{
    const int blanks = width - int(s.size());
    if (blanks <= 0)
        return s;
    if (mode == 'R')
        return s + QString(blanks, u' ');
    if (mode == 'L')
        return QString(blanks, u' ') + s;
    return QString(blanks / 2, u' ') + s + QString(blanks - blanks / 2, u' ');
}

// Two decimals with the integer part grouped in threes by `sep`.
QString grouped(qint64 cents, QChar sep)
{
    // Works on the absolute value so that the division and remainder below are never negative,
    // then puts the sign back in front. For example, -123456789 with ',' gives "-1,234,567.89".
    const bool neg = cents < 0;
    const qint64 a = neg ? -cents : cents;
    QString whole = QString::number(a / 100);
    // Separators go in from the right towards the left, so an insertion never shifts a position
    // still to be handled. With "1234567" the first insert is at 4 ("1234,567") and the next at 1
    // ("1,234,567").
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, sep);
    return (neg ? QStringLiteral("-") : QString()) + whole + u'.' +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// `station` indexes stations(), and the till name is "TILL" followed by that station's stn code.
QString tillOf(int station)
{
    return QStringLiteral("TILL") + QString::fromLatin1(stations()[std::size_t(station)].stn);
}

// Each line becomes four fixed columns: 22 left-aligned, then 12, 6 and 12 right-aligned. The
// lines are joined with CRLF to form the printed memo text.
QString memo(const std::vector<std::array<QString, 4>>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << pad(l[0], 22, 'R') + pad(l[1], 12, 'L') + pad(l[2], 6, 'L') + pad(l[3], 12, 'L');
    return out.join(QStringLiteral("\r\n"));
}

// The lines of a cash-up or X-reading for one set of totals.
std::vector<std::array<QString, 4>> totalsLines(const DemoTotals& t)
{
    // Payment modes come out in the container's own order, one indented line each, between the
    // turnover and the change lines.
    std::vector<std::array<QString, 4>> out;
    out.push_back({QStringLiteral("Invoices"), QString::number(t.invoices), {}, {}});
    out.push_back({QStringLiteral("Turnover"), {}, {}, DemoMoney::text(t.total)});
    for (const auto& [mode, amount] : t.modes)
        out.push_back({QStringLiteral("  ") + mode, {}, {}, DemoMoney::text(amount)});
    // A day without a "CASH" mode counts as no cash taken. "Cash to declare" can then go negative
    // once change or removals are subtracted.
    const auto cash = t.modes.find(QStringLiteral("CASH"));
    const qint64 cashIn = cash == t.modes.end() ? 0 : cash->second;
    out.push_back({QStringLiteral("Change given"), {}, {}, DemoMoney::text(t.change)});
    out.push_back({QStringLiteral("Cash removed"), {}, {}, DemoMoney::text(t.removed)});
    // For example, CASH 150000, change 20000 and removed 30000 declare 100000.
    out.push_back(
        {QStringLiteral("Cash to declare"), {}, {}, DemoMoney::text(cashIn - t.change - t.removed)});
    return out;
}
} // namespace

void DemoShop::cashRemovals(DemoDay& day)
{
    // Each removal is charged to the waiter, the station and the whole day. It must run before
    // cashUps and xReadings, which read those totals.
    BulkInsert& w = writer("CashRemove", {"CPStation", "CPReason", "CPDesc", "CPAmount", "CPUser", "CPAuth",
                                          "CPDate", "CPTime", "CpTrackNo"});
    // Busy days with more than 200 invoices get one removal more.
    const int count = int(rnd.range(0, 2)) + (day.all.invoices > 200 ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        // Draws the waiter from day.waiters, so that list must not be empty whenever count is
        // above zero.
        const int waiter = day.waiters[std::size_t(rnd.below(qint64(day.waiters.size())))];
        const int station = day.stationOf[waiter];
        const QString reason =
            QString::fromLatin1(pettyReasons()[std::size_t(rnd.below(qint64(pettyReasons().size())))]);
        // Amounts are always whole multiples of 1000.
        const qint64 amount = rnd.range(2, 30) * 1000;
        const QTime time(int(rnd.range(10, 21)), int(rnd.below(60)));
        // trackNo is a member and runs on across days. It is incremented before use, so the
        // voucher number and the tracking number share the same value.
        const QString track = QStringLiteral("PC%1-%2")
                                  .arg(day.date.toString(u"yyMMdd"))
                                  .arg(++trackNo, 5, 10, QLatin1Char('0'));
        w.add({tillOf(station), reason, QStringLiteral("Voucher %1").arg(trackNo), money(amount),
               users[std::size_t(waiter)].name, users[std::size_t(managers.front())].name, day.date,
               time.toString(u"HH:mm"), track});
        // The tracking number and time are packed into one key with '|'. creditsAndPettySection
        // splits them back apart for the Z report.
        day.petty.push_back({track + u'|' + time.toString(u"HH:mm"), amount});
        day.byWaiter[waiter].removed += amount;
        day.byStation[station].removed += amount;
        day.all.removed += amount;
    }
}

// Sums the counters and adds each payment mode into the amount of the same name. first and last
// widen to the earliest and latest valid times, and an invalid time on either side is ignored.
// This lets open-day totals build up over several passes.
void DemoTotals::add(const DemoTotals& other)
{
    invoices += other.invoices;
    total += other.total;
    change += other.change;
    removed += other.removed;
    for (const auto& [mode, amount] : other.modes)
        modes[mode] += amount;
    if (other.first.isValid() && (!first.isValid() || other.first < first))
        first = other.first;
    if (other.last.isValid() && (!last.isValid() || other.last > last))
        last = other.last;
}

// On a day still open only the waiters who sold have clocked in, once, and no
// later than their first sale.
void DemoShop::clockings(const DemoDay& day, bool shiftEnded)
{
    // Clock-ins are staggered by position in day.waiters: 06:30 plus 0, 30, 60 or 90 minutes
    // (cycling every four waiters) plus up to 10 random minutes. The sixth waiter (i = 5) starts
    // from 07:00. Clock-outs fall at 22:35 plus up to 25 minutes. Both times are drawn even for a
    // waiter who is skipped.
    BulkInsert& w = writer("Clockings", {"ClkWtr", "ClkName", "ClkIn", "ClkOut"});
    int i = 0;
    for (int waiter : day.waiters) {
        QDateTime in(day.date, QTime(6, 30).addSecs(qint64(i++ % 4) * 1800 + rnd.below(600)));
        const QDateTime out(day.date, QTime(22, 35).addSecs(rnd.below(1500)));
        if (!shiftEnded) {
            const auto sold = day.byWaiter.find(waiter);
            // A waiter already in openDay clocked in on an earlier pass, because keepOpenDay runs
            // after this call. Skipping such a waiter keeps the clock-in to one.
            if (sold == day.byWaiter.end() || openDay.count(waiter))
                continue;
            in.setTime(std::min(in.time(), sold->second.first));
        }
        // On an open day ClkOut is left null.
        w.add({QString::number(users[std::size_t(waiter)].uid), users[std::size_t(waiter)].name, in,
               shiftEnded ? QVariant(out) : kNull});
    }
}

// Every report line is written as its own CUReport row, sharing the time and serial. The whole
// report is also written once as a type "C" DOPrint memo. cuSerial is incremented before use, and
// writeSystem later stores it.
void DemoShop::cashUp(int waiter, const DemoTotals& t, int station, const QDateTime& when)
{
    BulkInsert& cu = writer("CUReport", {"CUDateTime", "CUDesc", "CUFld1", "CUFld2", "CUFld3", "CUSerial"});
    BulkInsert& pr = writer("DOPrint", {"PrType", "PrDate", "PrMemo", "PrTill", "PrSerial", "PRWaiter"});
    const int serial = ++cuSerial;
    const QString till = tillOf(station);
    std::vector<std::array<QString, 4>> lines{
        {QStringLiteral("CASHUP REPORT"), {}, {}, {}},
        {QStringLiteral("Waiter"), users[std::size_t(waiter)].name.left(12), {}, {}},
        {QStringLiteral("Station"), till, {}, {}},
        {QStringLiteral("Date"), when.date().toString(u"dd/MM/yyyy"), {}, when.time().toString(u"HH:mm")},
        {QStringLiteral("Serial"), QString::number(serial), {}, {}}};
    for (const auto& l : totalsLines(t))
        lines.push_back(l);
    for (const auto& l : lines)
        cu.add({when, l[0], l[1], l[2], l[3], serial});
    pr.add({QStringLiteral("C"), when, memo(lines), till, serial, users[std::size_t(waiter)].name.left(10)});
}

// byWaiter and stationOf are read with operator[]. A waiter who sold nothing therefore gets an
// empty totals entry and still a cash-up. The cash-ups are timed one minute apart from 22:40.
void DemoShop::cashUps(DemoDay& day)
{
    int i = 0;
    for (int waiter : day.waiters)
        cashUp(waiter, day.byWaiter[waiter], day.stationOf[waiter],
               QDateTime(day.date, QTime(22, 40).addSecs(qint64(i++) * 60)));
}

// On the current trading date the waiters who sold have cashed up with their
// last sale, except those left without a cash-up, so that the day end finds
// the day ready.
void DemoShop::cashUpOpenDay()
{
    // The current trading date is the day after lastDay. Each cash-up is stamped with the waiter's
    // last sale on that date.
    const QDate date = lastDay.addDays(1);
    for (const auto& [waiter, w] : openDay) {
        if (notCashedUp.count(waiter) || w.totals.invoices == 0)
            continue;
        cashUp(waiter, w.totals, w.station, QDateTime(date, w.totals.last));
        // The Users row is matched by name, so it depends on waiter names being distinct.
        db.exec(QStringLiteral("update Users set Cashup = 2 where Name = :n"),
                {{"n", users[std::size_t(waiter)].name}});
    }
}

// One X-reading per station present in byStation, timed one minute apart from 23:05. A station
// appears there once a sale or a cash removal (through operator[]) touched it.
void DemoShop::xReadings(const DemoDay& day)
{
    BulkInsert& pr = writer("DOPrint", {"PrType", "PrDate", "PrMemo", "PrTill", "PrSerial", "PRWaiter"});
    int i = 0;
    for (const auto& [station, t] : day.byStation) {
        const QDateTime when(day.date, QTime(23, 5).addSecs(qint64(i++) * 60));
        std::vector<std::array<QString, 4>> lines{
            {QStringLiteral("POS X-READING"), {}, {}, {}},
            {QStringLiteral("Station"), tillOf(station), {}, {}},
            {QStringLiteral("Date"), day.date.toString(u"dd/MM/yyyy"), {}, when.time().toString(u"HH:mm")}};
        for (const auto& l : totalsLines(t))
            lines.push_back(l);
        pr.add({QStringLiteral("X"), when, memo(lines), tillOf(station), 0,
                users[std::size_t(managers.front())].name.left(10)});
    }
}

namespace {
// The 40-dash rule that closes each section of the Z report.
const QString kDash40(40, u'-');

// Turnover by department, modifiers and instructions; returns the turnover.
qint64 turnoverSection(const DemoDay& day, QStringList& z)
{
    // Quantities arrive in thousandths and are shown as whole units via mulDiv. The quantity total
    // adds those rounded values, not the raw thousandths.
    z << QStringLiteral(" ") << QStringLiteral(" ")
      << QStringLiteral("TURNOVER BY DEPARTMENT (excl Discounts)")
      << QStringLiteral("Department        \t   Qty\t      Amount")
      << QStringLiteral("------------------\t------\t------------");
    qint64 turn = 0, qtyTotal = 0;
    auto deptLine = [&](const QString& name, qint64 milli, qint64 amount) {
        const qint64 whole = DemoMoney::mulDiv(milli, 1, 1000);
        z << pad(name, 18, 'R') + u'\t' + pad(QString::number(whole), 6, 'L') + u'\t' +
                 pad(grouped(amount, u','), 12, 'L');
        qtyTotal += whole;
        turn += amount;
    };
    for (const auto& [name, v] : day.depts)
        deptLine(name, v.first, v.second);
    // Modifiers and instructions get a line only when their whole quantity is not zero.
    if (DemoMoney::mulDiv(day.modQty, 1, 1000) != 0)
        deptLine(QStringLiteral("MODIFIERS"), day.modQty, day.modTotal);
    if (DemoMoney::mulDiv(day.insQty, 1, 1000) != 0)
        deptLine(QStringLiteral("INSTRUCTIONS"), day.insQty, day.insTotal);
    // Department amounts are grouped with ',' but the total with a blank.
    z << QStringLiteral("                   -------  ------------")
      << QStringLiteral("            TOTAL  ") + pad(QString::number(qtyTotal), 7, 'L') +
             QStringLiteral("  ") + pad(grouped(turn, u' '), 12, 'L')
      << QStringLiteral("                   =======  ============") << QStringLiteral(" ") << kDash40
      << QStringLiteral(" ");
    return turn;
}

// Price overrides, discounts and voids; then the cash removed, whose total it returns.
qint64 creditsAndPettySection(const DemoDay& day, QStringList& z)
{
    // The labels below are already 18 characters wide, so only the amount and count need padding.
    z << QStringLiteral("INVOICE CREDITS") << QStringLiteral("Description               Amount  Number")
      << QStringLiteral("----------------  --------------  ------");
    auto credit = [&](const char* label, qint64 amount, int count) {
        z << QString::fromLatin1(label) + pad(DemoMoney::text(amount), 14, 'L') + QStringLiteral("  ") +
                 pad(QString::number(count), 6, 'L');
    };
    credit("Price Overrides   ", day.overrideAmt, day.overrides);
    credit("Discounts         ", day.discountAmt, day.discounts);
    credit("Voids             ", day.voidAmt, day.voids);
    z << QStringLiteral(" ") << kDash40 << QStringLiteral(" ") << QStringLiteral("PETTY CASH/CASH REMOVED")
      << QStringLiteral("Tracking#                Time     Amount")
      << QStringLiteral("------------------------ ----- ---------");
    qint64 petty = 0;
    // Relies on every key holding the '|' that cashRemovals puts in.
    for (const auto& [key, amount] : day.petty) {
        const QStringList parts = key.split(u'|');
        z << pad(parts[0], 25, 'R') + pad(parts[1], 6, 'R') + pad(grouped(amount, u' '), 9, 'L');
        petty += amount;
    }
    z << QStringLiteral("                               ---------")
      << QStringLiteral("                    Sub-Total  ") + pad(grouped(petty, u' '), 9, 'L')
      << QStringLiteral(" ") << kDash40 << QStringLiteral(" ");
    return petty;
}

// Payment modes and the cash that should be on hand.
void paymentSection(const DemoDay& day, qint64 turn, qint64 petty, qint64 floatCents, QStringList& z)
{
    z << QStringLiteral("PAYMENT MODE TOTALS") << QStringLiteral("Mode                              Amount")
      << QStringLiteral("--------------------------  ------------");
    qint64 tendered = 0;
    for (const auto& [mode, amount] : day.all.modes) {
        z << QStringLiteral("   ") + pad(mode, 28, 'R') + pad(grouped(amount, u' '), 9, 'L');
        tendered += amount;
    }
    // For example, tendered 1050000, turnover 1000000 and petty 30000 give less 80000 and TOTAL
    // 970000. With a float of 100000, TOTAL CASH is 1070000.
    const qint64 less = std::abs(tendered - turn) + petty;
    auto total = [&](const char* label, qint64 v) {
        z << QString::fromLatin1(label) + pad(grouped(v, u' '), 12, 'L');
    };
    z << QStringLiteral("                            ------------");
    total("                 Sub-Total  ", tendered);
    total(" LESS: Change/Refnd/Payout  ", less);
    z << QStringLiteral("                            ------------");
    total("                     TOTAL  ", tendered - less);
    total("                ADD: Float  ", floatCents);
    z << QStringLiteral("                            ============");
    total("                TOTAL CASH  ", floatCents + tendered - less);
    z << kDash40 << QStringLiteral(" ") << QStringLiteral(" ");
}

// The Z report of a closed day, as the day end appends it to its text.
QStringList zReport(const DemoDay& day, qint64 floatCents)
{
    // The sections run in this order because the payment section needs the turnover and petty
    // totals the first two return.
    QStringList z;
    const qint64 turn = turnoverSection(day, z);
    const qint64 petty = creditsAndPettySection(day, z);
    paymentSection(day, turn, petty, floatCents, z);
    return z;
}
} // namespace

void DemoShop::dayEnd(const DemoDay& day)
{
    // The day end is always attributed to the first manager.
    const QString manager = users[std::size_t(managers.front())].name;
    const QString date = day.date.toString(u"dd/MM/yyyy");
    QStringList text{QStringLiteral("DAY END"),
                     QStringLiteral("-------"),
                     QStringLiteral(" "),
                     QStringLiteral("Trading Date: ") + date,
                     QStringLiteral(" "),
                     QStringLiteral("Audit/Integrity Check"),
                     QStringLiteral("---------------------"),
                     QStringLiteral("All stations are logged out"),
                     QStringLiteral("There are no open tables"),
                     QStringLiteral("All waiters have been cashed up")};
    text << zReport(day, floatCents);
    // All log rows below share this time, which has a random second.
    const QDateTime when(day.date, QTime(23, 45, int(rnd.below(60))));
    // The day-end print is type "D", goes to till "All" with serial 0, and has no waiter.
    writer("DOPrint", {"PrType", "PrDate", "PrMemo", "PrTill", "PrSerial", "PRWaiter"})
        .add({QStringLiteral("D"), when, text.join(QStringLiteral("\r\n")), QStringLiteral("All"), 0, kNull});
    BulkInsert& log = writer(
        "SysLog", {"LogType", "LogMsg", "LogTerm", "LogUser", "LogAuth", "LogFunc", "LogDate", "LogTime"});
    const QStringList steps{QStringLiteral("Day End Started"),
                            QStringLiteral("Day End Audit Started"),
                            QStringLiteral("   All stations are logged out"),
                            QStringLiteral("   There are no open tables"),
                            QStringLiteral("   All waiters have been cashed up"),
                            QStringLiteral("Day End Audit End"),
                            QStringLiteral("Day-End Reset"),
                            QStringLiteral("   Waiter login/Cashup status reset"),
                            QStringLiteral("   POS Station connection status reset"),
                            QStringLiteral("   Trading date rolled over to ") +
                                day.date.addDays(1).toString(u"dd/MM/yyyy"),
                            QStringLiteral("Day End completed")};
    // One SysLog row per step, each with type 1 and terminal TILL01. The last step but one names
    // the next trading date.
    for (const QString& s : steps)
        log.add({1, s, QStringLiteral("TILL01"), manager, manager, QStringLiteral("Day-End"), day.date,
                 when.time().toString(u"HH:mm")});
}
