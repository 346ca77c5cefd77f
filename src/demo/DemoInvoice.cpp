// One sale as a till writes it: the invoice, its lines and its tenders.
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

using namespace DemoCatalog;
using DemoMoney::money;
using DemoMoney::mulDiv;

namespace {
// A null QVariant, bound wherever a column is left empty: no barcode, table, authoriser or debtor
// company, no delivery address, or an order-type roll of 97 and above.
const QVariant kNull;

// Rounds up to the next multiple of step and leaves exact multiples alone, e.g. 4250 with step
// 1000 gives (4250 + 999) / 1000 * 1000 = 5000.
qint64 roundUp(qint64 cents, qint64 step)
{
    return (cents + step - 1) / step * step;
}
// Rounds to the nearest multiple with halves away from zero through mulDiv, e.g. 1275 with step
// 50: 1275 / 50 is 25 remainder 25, which rounds to 26, giving 1300.
qint64 roundTo(qint64 cents, qint64 step)
{
    return mulDiv(cents, 1, step) * step;
}

// One detail row of the invoice, with money in cents and quantities in thousandths, so total is
// qty * price / 1000 and 1000 means one unit.
struct Line {
    QString plu, barcode, desc, auth;
    QString trnType = QStringLiteral(""); // "D" discount, "V" void, empty for a sale or return
    qint64 qty = 0, price = 0, cost = 0, total = 0, discount = 0, orig = 0, vat = 0;
    bool vatable = true, voided = false;
    // Bit flags tested against Kitchen, Bar, Pizza and Dessert, which set the print columns in
    // writeLines.
    int route = 0;
    int item = -1; // the Stock row of an item line
};

struct Tender {
    QString mode;
    qint64 amount = 0, change = 0;
};

struct Sale {
    std::vector<Line> lines;
    // Net total, because void, return and discount lines carry negative totals.
    qint64 total() const
    {
        qint64 t = 0;
        for (const Line& l : lines)
            t += l.total;
        return t;
    }
};

// Cash handed over: the exact amount or the next note above it.
qint64 cashTendered(DemoRandom& rnd, qint64 due)
{
    // Three of the ten entries are 0, so 30% of cash payments are exact, e.g. a due of 4250 with
    // step 5000 hands over 5000 and gets 750 change.
    static const qint64 steps[] = {0, 0, 0, 1000, 1000, 5000, 5000, 5000, 10000, 20000};
    const qint64 step = steps[rnd.below(10)];
    return step ? roundUp(due, step) : due;
}

// An account sale gets one ACCOUNT tender for the whole due. Otherwise a roll of 0..99 gives cash
// below 45, card from 45 to 82, a card and cash split from 83 to 89, a voucher up to 94 and EFT
// from 95. A split roll with a due under 2000 falls through to the voucher branch.
std::vector<Tender> tenders(DemoRandom& rnd, qint64 due, bool account)
{
    if (account)
        return {{QStringLiteral("ACCOUNT"), due, 0}};
    const int r = int(rnd.below(100));
    // Change is what was handed over less the part this tender covers.
    auto cash = [&](qint64 d) {
        const qint64 t = cashTendered(rnd, d);
        return Tender{QStringLiteral("CASH"), t, t - d};
    };
    if (r < 45)
        return {cash(due)};
    if (r < 83)
        return {{QStringLiteral("CARD"), due, 0}};
    if (r < 90 && due >= 2000) {
        // The card takes 30-70% of the due, rounded to whole hundreds of cents, e.g. a due of 4250
        // at 50% gives 2125, which rounds to 2100, and cash covers the other 2150.
        const qint64 card = roundTo(due * rnd.range(30, 70) / 100, 100);
        return {{QStringLiteral("CARD"), card, 0}, cash(due - card)};
    }
    if (r < 95) {
        // The voucher is 5000 or 10000 at even odds, capped at the due; cash is added only for a
        // remainder.
        const qint64 voucher = std::min<qint64>(due, rnd.chance(500) ? 5000 : 10000);
        std::vector<Tender> out{{QStringLiteral("VOUCHER"), voucher, 0}};
        if (due > voucher)
            out.push_back(cash(due - voucher));
        return out;
    }
    return {{QStringLiteral("EFT"), due, 0}};
}

// What is known about a sale while it is rung up.
struct Ring {
    Ring(DemoShop& s, DemoDay& d) : shop(s), day(d) {}
    DemoShop& shop;
    DemoDay& day;
    int waiter = 0, station = 0, invNo = 0, debtor = -1;
    QString till, cashier, manager, table;
    QVariant stat;
    Sale sale;
};

// The roll is read against cumulative bands: below 35 is "2", to 49 "4", to 74 "3", to 84 "0", to
// 89 "1", to 96 empty, and 97 to 99 null. startRing reuses the same roll, so the tables and the
// debtor rule line up with these bands.
QVariant orderType(int roll)
{
    static const char* const types[] = {"2", "4", "3", "0", "1", ""};
    static const int upTo[] = {35, 50, 75, 85, 90, 97};
    for (int i = 0; i < 6; ++i)
        if (roll < upTo[i])
            return QString::fromLatin1(types[i]);
    return kNull;
}

qint64 quantity(DemoRandom& rnd, const DemoItem& it)
{
    // Drawn before the weighed check, so every call consumes this draw.
    const int q = int(rnd.below(1000));
    // A weighed item's quantity is a weight of 100 to 1500 thousandths.
    if (it.weighed)
        return rnd.range(100, 1500);
    // Out of 1000, 140 chances give two units, 50 give three or four, and 6 give a case when the
    // item has a barcode and no recipe; the rest give one unit.
    if (q < 140)
        return 2000;
    if (q < 190)
        return rnd.range(3, 4) * 1000;
    if (q < 196 && !it.barcode.isEmpty() && it.recipe.empty())
        return rnd.range(10, 24) * 1000; // a case bought over the counter: price level 2
    return 1000;
}

Line itemLine(Ring& r, int idx, qint64 qty)
{
    const DemoItem& it = r.shop.items[std::size_t(idx)];
    // Ten units or more sell at price2, the case price; below that a running special replaces
    // price1 with spec1.
    qint64 price = qty >= 10000 ? it.price2 : it.price1;
    if (qty < 10000 && r.shop.specialOn(idx, r.day.date))
        price = it.spec1;
    Line l;
    l.plu = it.code;
    l.barcode = it.barcode;
    l.desc = it.desc;
    l.qty = qty;
    l.orig = price;
    // 15 in 1000 lines get a price override to 80% rounded to 50 cents, e.g. 2450 becomes 1960 and
    // then 1950. Only a changed price records the manager as authoriser.
    l.price = r.shop.rnd.chance(15) ? roundTo(price * 80 / 100, 50) : price;
    if (l.price != l.orig)
        l.auth = r.manager;
    l.cost = it.cost;
    // Example: qty 2000 at 1950 gives a total of 3900. The VAT is taken out of that VAT-inclusive
    // total, so at 1500 basis points vatOf(3900) = 3900 * 1500 / 11500, which rounds to 509.
    l.total = mulDiv(qty, l.price, 1000);
    l.vatable = it.vat;
    l.vat = it.vat ? r.shop.vatOf(l.total) : 0;
    l.route = it.route;
    l.item = idx;
    return l;
}

// A modifier ("9999999999") or instruction ("9999999998") line.
Line extraLine(DemoShop& shop, const QString& plu, const QString& text, qint64 qty, qint64 amount, int route)
{
    // item stays -1 and vatable stays true, so these lines never count as items or department
    // sales, and their VAT is always computed.
    Line m;
    m.plu = plu;
    m.desc = text;
    m.qty = qty;
    m.price = m.orig = amount;
    m.total = mulDiv(qty, amount, 1000);
    m.vat = shop.vatOf(m.total);
    m.route = route;
    return m;
}

// One item rung up, perhaps voided again, with its kitchen instructions.
void ringItem(Ring& r)
{
    DemoShop& shop = r.shop;
    // Picks a sellable item in proportion to the weights built by weighSellable.
    const int idx = shop.sellable[std::size_t(shop.rnd.weighted(shop.sellWeights))];
    const DemoItem& it = shop.items[std::size_t(idx)];
    const qint64 qty = quantity(shop.rnd, it);
    const Line l = itemLine(r, idx, qty);
    r.sale.lines.push_back(l);
    shop.consume(r.day.date, idx, qty, r.invNo, -1);
    // 20 in 1000 items are voided at once: the original line stays and a mirrored negative line
    // follows it, stock is handed back through consume with -qty, and the void is signed by the
    // manager.
    if (shop.rnd.chance(20)) {
        Line v = l;
        v.qty = -l.qty;
        v.total = -l.total;
        v.vat = -l.vat;
        v.trnType = QStringLiteral("V");
        v.voided = true;
        v.auth = r.manager;
        r.sale.lines.push_back(v);
        shop.consume(r.day.date, idx, -qty, r.invNo, -1);
    }
    // 350 in 1000 items that offer groups get a modifier chosen from one of their groups. A
    // weighed item's modifier counts one unit rather than its weight.
    if (!it.groups.empty() && shop.rnd.chance(350)) {
        const auto& group =
            shop.modDets[std::size_t(it.groups[std::size_t(shop.rnd.below(qint64(it.groups.size())))])];
        const auto& [text, amt] = group[std::size_t(shop.rnd.below(qint64(group.size())))];
        r.sale.lines.push_back(
            extraLine(shop, QStringLiteral("9999999999"), text, it.weighed ? 1000 : qty, amt, it.route));
    }
    // The instruction lines are added even when the item was just voided.
    if ((it.route & Kitchen) && shop.rnd.chance(60)) {
        const auto& [text, amt] =
            generalInstructions()[std::size_t(shop.rnd.below(qint64(generalInstructions().size())))];
        r.sale.lines.push_back(
            extraLine(shop, QStringLiteral("9999999998"), QString::fromLatin1(text), 1000, amt, it.route));
    }
}

// Now and then: an open item not on file, a bought item brought back, a discount.
void ringExtras(Ring& r)
{
    DemoShop& shop = r.shop;
    // 4 in 1000 sales add an open item of 10.00 to 80.00 with route 0, so it prints nowhere.
    if (shop.rnd.chance(4)) {
        const qint64 price = shop.rnd.range(1, 8) * 1000;
        r.sale.lines.push_back(
            extraLine(shop, QStringLiteral("MISC"), QStringLiteral("OPEN ITEM"), 1000, price, 0));
    }
    if (shop.rnd.chance(6)) {
        const int idx = shop.sellable[std::size_t(shop.rnd.weighted(shop.sellWeights))];
        const DemoItem& it = shop.items[std::size_t(idx)];
        // A return needs a purchased, unweighed item and a sale already worth more than its price
        // plus one unit, so the net stays above 100 cents.
        if (it.purch && !it.weighed && r.sale.total() > it.price1 + 100) {
            Line back = itemLine(r, idx, -1000);
            // itemLine may have applied a special or an override; the refund is reset to plain
            // price1, so price equals orig and no override is counted.
            back.price = back.orig = it.price1;
            back.total = -it.price1;
            back.vat = it.vat ? -shop.vatOf(it.price1) : 0;
            back.auth = r.manager;
            r.sale.lines.push_back(back);
            shop.consume(r.day.date, idx, -1000, r.invNo, -1);
        }
    }
    if (shop.rnd.chance(30)) {
        // 10% of the net so far, rounded halves away, e.g. 4250 gives 425; zero or negative totals
        // give no discount. The discount field holds the positive amount while total holds the
        // negative.
        const qint64 disc = mulDiv(r.sale.total(), 10, 100);
        if (disc > 0) {
            Line d = extraLine(shop, QStringLiteral(""), QStringLiteral("DISCOUNT 10%"), 1000, -disc, 0);
            d.discount = disc;
            d.trnType = QStringLiteral("D");
            d.auth = r.manager;
            r.sale.lines.push_back(d);
        }
    }
}

// Adds a written line to the day's figures for the till reports.
void countLine(DemoShop& shop, DemoDay& day, const Line& l)
{
    // Counts take magnitudes but totals stay signed, so a sale and its void add two to the
    // quantity and nothing to turnover.
    const qint64 absQty = l.qty < 0 ? -l.qty : l.qty;
    if (l.plu == u"9999999999") {
        day.modQty += absQty;
        day.modTotal += l.total;
    } else if (l.plu == u"9999999998") {
        day.insQty += absQty;
        day.insTotal += l.total;
    } else if (l.item >= 0) {
        auto& d = day.depts[shop.items[std::size_t(l.item)].dept];
        d.first += absQty;
        d.second += l.total;
    }
    if (l.price != l.orig) {
        ++day.overrides;
        day.overrideAmt += l.orig - l.total;
    }
    if (l.trnType == u"D") {
        ++day.discounts;
        // Discount and void totals are negative, so subtracting them stores positive amounts.
        day.discountAmt -= l.total;
    } else if (l.trnType == u"V") {
        ++day.voids;
        day.voidAmt -= l.total;
    }
}

// Writes the lines; returns the number of items sold and the VAT.
std::pair<int, qint64> writeLines(Ring& r)
{
    // The writer is made once per table; these columns matter only on the first call.
    BulkInsert& det = r.shop.writer(
        "InvDetails",
        {"InvDetInvNo",   "InvDetPLU",     "InvDetBarcode", "InvDetDesc",      "InvDetQty",
         "InvDetPrice",   "InvDetCost",    "InvDetTotal",   "InvDetDiscount",  "InvDetOrigPrice",
         "InvDetVatAmt",  "InvDetVatable", "InvDetTrnType", "InvDetPrintKit",  "InvDetPrintBar",
         "InvDetOrdered", "InvDetTbl",     "InvLineNo",     "InvDetPrintSec3", "InvDetPrintSec4",
         "InvAuthUser",   "InvVoided"});
    int lineNo = 0, numItems = 0;
    qint64 vat = 0;
    for (const Line& l : r.sale.lines) {
        vat += l.vat;
        // Counts item sale lines, not units; voids, returns and extras are left out, while VAT
        // sums every line, negatives included.
        numItems += l.item >= 0 && l.qty > 0 && l.trnType.isEmpty() ? 1 : 0;
        det.add({r.invNo,
                 l.plu,
                 l.barcode.isEmpty() ? kNull : QVariant(l.barcode),
                 l.desc,
                 DemoMoney::qty(l.qty),
                 money(l.price),
                 money(l.cost),
                 money(l.total),
                 money(l.discount),
                 money(l.orig),
                 money(l.vat),
                 l.vatable,
                 l.trnType,
                 bool(l.route & Kitchen),
                 bool(l.route & Bar),
                 true,
                 r.table.isEmpty() ? kNull : QVariant(r.table),
                 ++lineNo,
                 bool(l.route & Pizza),
                 bool(l.route & Dessert),
                 l.auth.isEmpty() ? kNull : QVariant(l.auth),
                 l.voided});
        // Day figures are updated line by line in the same order as the rows.
        countLine(r.shop, r.day, l);
    }
    return {numItems, vat};
}

void writeTenders(Ring& r, qint64 total)
{
    BulkInsert& ten = r.shop.writer(
        "InvTender", {"PayInvNo", "PayMode", "PayAmount", "PayStation", "PayDate", "PayWaiter", "PayChange"});
    // Each tender feeds the waiter's, the station's and the whole day's totals alike.
    std::array<DemoTotals*, 3> totals{&r.day.byWaiter[r.waiter], &r.day.byStation[r.station], &r.day.all};
    for (const Tender& t : tenders(r.shop.rnd, total, r.debtor >= 0)) {
        ten.add({r.invNo, t.mode, money(t.amount), r.till, r.day.date, r.cashier.left(10), money(t.change)});
        for (DemoTotals* tot : totals) {
            // Mode totals hold what was handed over, including change, with the change kept apart.
            tot->modes[t.mode] += t.amount;
            tot->change += t.change;
        }
    }
    for (DemoTotals* tot : totals) {
        ++tot->invoices;
        tot->total += total;
    }
}

// When the debtor pays an account sale: in full within weeks, in two parts, or
// not yet. Returns what is paid by the last trading day.
qint64 planDebtorPayments(Ring& r, qint64 total)
{
    DemoShop& shop = r.shop;
    // The balance grows by the whole sale even when payment is planned.
    shop.debtorBalance[std::size_t(r.debtor)] += total;
    std::vector<std::pair<QDate, qint64>> plan;
    const int roll = int(shop.rnd.below(100));
    // 65 in 100 pay in full 7-35 days later, 20 pay in two parts, and 15 plan nothing, so nothing
    // is paid. Example: 4250 splits into 2100, then 2150 another 10-30 days on.
    if (roll < 65) {
        plan.push_back({r.day.date.addDays(shop.rnd.range(7, 35)), total});
    } else if (roll < 85) {
        const qint64 first = roundTo(total / 2, 100);
        const QDate d1 = r.day.date.addDays(shop.rnd.range(7, 20));
        plan.push_back({d1, first});
        plan.push_back({d1.addDays(shop.rnd.range(10, 30)), total - first});
    }
    qint64 paid = 0;
    for (const auto& [d, amount] : plan) {
        const QTime at(int(shop.rnd.range(9, 16)), int(shop.rnd.below(60)));
        shop.payments[d].push_back({true, r.debtor, QString::number(r.invNo), amount, at});
        // Every planned payment is queued, but only those due by the last closed day count toward
        // InvPaid.
        if (d <= shop.lastDay)
            paid += amount;
    }
    return paid;
}

void startRing(Ring& r)
{
    DemoShop& shop = r.shop;
    const qint64 waiters = qint64(r.day.waiters.size());
    // rung advances either way, so taking turns walks the waiter list in order across the day's
    // sales.
    r.waiter = r.day.waiters[std::size_t(r.day.inTurn ? r.day.rung % waiters : shop.rnd.below(waiters))];
    ++r.day.rung;
    // 850 in 1000 sales ring on the waiter's own station, the rest on any station.
    r.station =
        shop.rnd.chance(850) ? r.day.stationOf[r.waiter] : int(shop.rnd.below(qint64(stations().size())));
    r.till = QStringLiteral("TILL") + QString::fromLatin1(stations()[std::size_t(r.station)].stn);
    r.cashier = shop.users[std::size_t(r.waiter)].name;
    r.manager =
        shop.users[std::size_t(shop.managers[std::size_t(shop.rnd.below(qint64(shop.managers.size())))])]
            .name;
    // Pre-increment, so the first invoice is number 1.
    r.invNo = ++shop.invoiceNo;
    const int roll = int(shop.rnd.below(100));
    r.stat = orderType(roll);
    r.debtor = -1;
    if (roll < 35)
        r.table = QString::number(shop.rnd.range(1, 24));
    // Rolls 85-89 are order type "1", the one that gets a delivery address.
    if ((roll < 85 || roll >= 90) && shop.rnd.chance(30)) // no account sales on deliveries
        r.debtor = int(shop.rnd.below(qint64(debtors().size())));
}
} // namespace

void DemoShop::invoice(DemoDay& day, const QTime& time)
{
    Ring r(*this, day);
    startRing(r);
    // The order matters: the total is taken after the extras, and the lines are written before the
    // tenders and the head.
    const int itemLines = int(rnd.range(1, 6));
    for (int n = 0; n < itemLines; ++n)
        ringItem(r);
    ringExtras(r);
    const qint64 total = r.sale.total();
    const auto [numItems, vat] = writeLines(r);
    writeTenders(r, total);
    DemoTotals& sold = day.byWaiter[r.waiter];
    // A waiter's first sale time is set once and the last moves with each sale.
    if (!sold.first.isValid())
        sold.first = time;
    sold.last = time;
    qint64 invPaid = total;
    QVariant debtorAcc = QStringLiteral("CASH"), invoiceTo = kNull;
    if (r.debtor >= 0) {
        debtorAcc = QString::fromLatin1(debtors()[std::size_t(r.debtor)].acc);
        invoiceTo = QString::fromLatin1(debtors()[std::size_t(r.debtor)].company);
        invPaid = planDebtorPayments(r, total);
    }
    const QVariant delivery =
        r.stat == QVariant(QStringLiteral("1"))
            ? QVariant(QStringLiteral("%1 Kloof Street, Gardens").arg(rnd.range(1, 199)))
            : kNull;
    writer("InvHead", {"InvNo", "InvDate", "InvTime", "InvVatPerc", "InvNumItems", "InvTotal", "InvVATAmt",
                       "InvTill", "InvCashier", "InvDetailKey", "InvStat", "InvDelivery", "InvInvoiceTo",
                       "InvDebtor", "InvRound", "InvMode", "InvPaid", "InvTend", "InvOrdNo"})
        .add({r.invNo, day.date, time.toString(u"HH:mm"), money(vatBp / 100 * 100), numItems, money(total),
              money(vat), r.till, r.cashier, QStringLiteral("%1/%2").arg(r.till).arg(r.invNo), r.stat,
              delivery, invoiceTo, debtorAcc, money(0), 0, money(invPaid), money(0), 0});
}
