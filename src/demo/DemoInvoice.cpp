// One sale as a till writes it: the invoice, its lines and its tenders.
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

using namespace DemoCatalog;
using DemoMoney::money;
using DemoMoney::mulDiv;

namespace {
const QVariant kNull;

qint64 roundUp(qint64 cents, qint64 step)
{
    return (cents + step - 1) / step * step;
}
qint64 roundTo(qint64 cents, qint64 step)
{
    return mulDiv(cents, 1, step) * step;
}

struct Line {
    QString plu, barcode, desc, auth;
    QString trnType = QStringLiteral(""); // "D" discount, "V" void, empty for a sale or return
    qint64 qty = 0, price = 0, cost = 0, total = 0, discount = 0, orig = 0, vat = 0;
    bool vatable = true, voided = false;
    int route = 0;
    int item = -1; // the Stock row of an item line
};

struct Tender {
    QString mode;
    qint64 amount = 0, change = 0;
};

struct Sale {
    std::vector<Line> lines;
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
    static const qint64 steps[] = {0, 0, 0, 1000, 1000, 5000, 5000, 5000, 10000, 20000};
    const qint64 step = steps[rnd.below(10)];
    return step ? roundUp(due, step) : due;
}

std::vector<Tender> tenders(DemoRandom& rnd, qint64 due, bool account)
{
    if (account)
        return {{QStringLiteral("ACCOUNT"), due, 0}};
    const int r = int(rnd.below(100));
    auto cash = [&](qint64 d) {
        const qint64 t = cashTendered(rnd, d);
        return Tender{QStringLiteral("CASH"), t, t - d};
    };
    if (r < 45)
        return {cash(due)};
    if (r < 83)
        return {{QStringLiteral("CARD"), due, 0}};
    if (r < 90 && due >= 2000) {
        const qint64 card = roundTo(due * rnd.range(30, 70) / 100, 100);
        return {{QStringLiteral("CARD"), card, 0}, cash(due - card)};
    }
    if (r < 95) {
        const qint64 voucher = std::min<qint64>(due, rnd.chance(500) ? 5000 : 10000);
        std::vector<Tender> out{{QStringLiteral("VOUCHER"), voucher, 0}};
        if (due > voucher)
            out.push_back(cash(due - voucher));
        return out;
    }
    return {{QStringLiteral("EFT"), due, 0}};
}
} // namespace

void DemoShop::invoice(DemoDay& day, const QTime& time)
{
    const int waiter = day.waiters[std::size_t(rnd.below(qint64(day.waiters.size())))];
    const int station = rnd.chance(850) ? day.stationOf[waiter] : int(rnd.below(qint64(stations().size())));
    const QString till = QStringLiteral("TILL") + QString::fromLatin1(stations()[std::size_t(station)].stn);
    const QString cashier = users[std::size_t(waiter)].name;
    const QString manager =
        users[std::size_t(managers[std::size_t(rnd.below(qint64(managers.size())))])].name;
    const int invNo = ++invoiceNo;
    const int statRoll = int(rnd.below(100));
    const QVariant stat = statRoll < 35   ? QVariant(QStringLiteral("2"))
                          : statRoll < 50 ? QVariant(QStringLiteral("4"))
                          : statRoll < 75 ? QVariant(QStringLiteral("3"))
                          : statRoll < 85 ? QVariant(QStringLiteral("0"))
                          : statRoll < 90 ? QVariant(QStringLiteral("1"))
                          : statRoll < 97 ? QVariant(QStringLiteral(""))
                                          : kNull;
    const QString table = statRoll < 35 ? QString::number(rnd.range(1, 24)) : QString();
    const int debtor =
        (statRoll < 85 || statRoll >= 90) && rnd.chance(30) ? int(rnd.below(qint64(debtors().size()))) : -1;

    Sale sale;
    const int itemLines = int(rnd.range(1, 6));
    for (int n = 0; n < itemLines; ++n) {
        const int idx = sellable[std::size_t(rnd.weighted(sellWeights))];
        const DemoItem& it = items[std::size_t(idx)];
        qint64 qty = 1000;
        const int q = int(rnd.below(1000));
        if (it.weighed)
            qty = rnd.range(100, 1500);
        else if (q < 140)
            qty = 2000;
        else if (q < 190)
            qty = rnd.range(3, 4) * 1000;
        else if (q < 196 && !it.barcode.isEmpty() && it.recipe.empty())
            qty = rnd.range(10, 24) * 1000;
        qint64 price = qty >= 10000 ? it.price2 : it.price1;
        if (qty < 10000 && specialOn(idx, day.date))
            price = it.spec1;
        Line l;
        l.plu = it.code;
        l.barcode = it.barcode;
        l.desc = it.desc;
        l.qty = qty;
        l.orig = price;
        l.price = rnd.chance(15) ? roundTo(price * 80 / 100, 50) : price;
        if (l.price != l.orig)
            l.auth = manager;
        l.cost = it.cost;
        l.total = mulDiv(qty, l.price, 1000);
        l.vatable = it.vat;
        l.vat = it.vat ? vatOf(l.total) : 0;
        l.route = it.route;
        l.item = idx;
        sale.lines.push_back(l);
        consume(day.date, idx, qty, invNo, -1);
        if (rnd.chance(20)) { // rung up and voided again
            Line v = l;
            v.qty = -l.qty;
            v.total = -l.total;
            v.vat = -l.vat;
            v.trnType = QStringLiteral("V");
            v.voided = true;
            v.auth = manager;
            sale.lines.push_back(v);
            consume(day.date, idx, -qty, invNo, -1);
        }
        if (!it.groups.empty() && rnd.chance(350)) {
            const int g = it.groups[std::size_t(rnd.below(qint64(it.groups.size())))];
            const auto& [text, amt] =
                modDets[std::size_t(g)][std::size_t(rnd.below(qint64(modDets[std::size_t(g)].size())))];
            Line m;
            m.plu = QStringLiteral("9999999999");
            m.desc = text;
            m.qty = it.weighed ? 1000 : qty;
            m.price = m.orig = amt;
            m.total = mulDiv(m.qty, amt, 1000);
            m.vat = vatOf(m.total);
            m.route = it.route;
            sale.lines.push_back(m);
        }
        if ((it.route & Kitchen) && rnd.chance(60)) {
            const auto& [text, amt] =
                generalInstructions()[std::size_t(rnd.below(qint64(generalInstructions().size())))];
            Line m;
            m.plu = QStringLiteral("9999999998");
            m.desc = QString::fromLatin1(text);
            m.qty = 1000;
            m.price = m.orig = amt;
            m.total = amt;
            m.vat = vatOf(amt);
            m.route = it.route;
            sale.lines.push_back(m);
        }
    }
    if (rnd.chance(4)) { // an open item rung up under a code that is not on file
        Line m;
        m.plu = QStringLiteral("MISC");
        m.desc = QStringLiteral("OPEN ITEM");
        m.qty = 1000;
        m.price = m.orig = rnd.range(1, 8) * 1000;
        m.total = m.price;
        m.vat = vatOf(m.total);
        sale.lines.push_back(m);
    }
    if (rnd.chance(6)) { // a bought item brought back
        const int idx = sellable[std::size_t(rnd.weighted(sellWeights))];
        const DemoItem& it = items[std::size_t(idx)];
        if (it.purch && !it.weighed && sale.total() > it.price1 + 100) {
            Line r;
            r.plu = it.code;
            r.barcode = it.barcode;
            r.desc = it.desc;
            r.qty = -1000;
            r.price = r.orig = it.price1;
            r.cost = it.cost;
            r.total = -it.price1;
            r.vatable = it.vat;
            r.vat = it.vat ? -vatOf(it.price1) : 0;
            r.auth = manager;
            r.item = idx;
            sale.lines.push_back(r);
            consume(day.date, idx, -1000, invNo, -1);
        }
    }
    if (rnd.chance(30)) {
        const qint64 disc = mulDiv(sale.total(), 10, 100);
        if (disc > 0) {
            Line d;
            d.plu = QStringLiteral(""); // not an item: left out of the department turnover
            d.desc = QStringLiteral("DISCOUNT 10%");
            d.qty = 1000;
            d.price = d.orig = -disc;
            d.total = -disc;
            d.discount = disc;
            d.vat = -vatOf(disc);
            d.trnType = QStringLiteral("D");
            d.auth = manager;
            sale.lines.push_back(d);
        }
    }

    const qint64 total = sale.total();
    qint64 vat = 0;
    int numItems = 0;
    BulkInsert& det =
        writer("InvDetails",
               {"InvDetInvNo",   "InvDetPLU",     "InvDetBarcode", "InvDetDesc",      "InvDetQty",
                "InvDetPrice",   "InvDetCost",    "InvDetTotal",   "InvDetDiscount",  "InvDetOrigPrice",
                "InvDetVatAmt",  "InvDetVatable", "InvDetTrnType", "InvDetPrintKit",  "InvDetPrintBar",
                "InvDetOrdered", "InvDetTbl",     "InvLineNo",     "InvDetPrintSec3", "InvDetPrintSec4",
                "InvAuthUser",   "InvVoided"});
    int lineNo = 0;
    for (const Line& l : sale.lines) {
        vat += l.vat;
        const bool item = l.trnType.isEmpty() && l.plu.size() < 10 && !l.plu.isEmpty() && l.qty > 0;
        numItems += item ? 1 : 0;
        det.add({invNo,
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
                 table.isEmpty() ? kNull : QVariant(table),
                 ++lineNo,
                 bool(l.route & Pizza),
                 bool(l.route & Dessert),
                 l.auth.isEmpty() ? kNull : QVariant(l.auth),
                 l.voided});
        if (l.plu == u"9999999999") {
            day.modQty += l.qty < 0 ? -l.qty : l.qty;
            day.modTotal += l.total;
        } else if (l.plu == u"9999999998") {
            day.insQty += l.qty < 0 ? -l.qty : l.qty;
            day.insTotal += l.total;
        } else if (l.item >= 0) {
            auto& d = day.depts[items[std::size_t(l.item)].dept];
            d.first += l.qty < 0 ? -l.qty : l.qty;
            d.second += l.total;
        }
        if (l.price != l.orig) {
            ++day.overrides;
            day.overrideAmt += l.orig - l.total;
        }
        if (l.trnType == u"D") {
            ++day.discounts;
            day.discountAmt -= l.total;
        } else if (l.trnType == u"V") {
            ++day.voids;
            day.voidAmt -= l.total;
        }
    }

    const std::vector<Tender> paid = tenders(rnd, total, debtor >= 0);
    BulkInsert& ten = writer(
        "InvTender", {"PayInvNo", "PayMode", "PayAmount", "PayStation", "PayDate", "PayWaiter", "PayChange"});
    for (const Tender& t : paid) {
        ten.add({invNo, t.mode, money(t.amount), till, day.date, cashier.left(10), money(t.change)});
        for (DemoTotals* tot : {&day.byWaiter[waiter], &day.byStation[station], &day.all}) {
            tot->modes[t.mode] += t.amount;
            tot->change += t.change;
        }
    }
    for (DemoTotals* tot : {&day.byWaiter[waiter], &day.byStation[station], &day.all}) {
        ++tot->invoices;
        tot->total += total;
    }

    qint64 invPaid = total;
    QVariant debtorAcc = QStringLiteral("CASH"), invoiceTo = kNull;
    if (debtor >= 0) {
        const Party& p = debtors()[std::size_t(debtor)];
        debtorAcc = QString::fromLatin1(p.acc);
        invoiceTo = QString::fromLatin1(p.company);
        debtorBalance[std::size_t(debtor)] += total;
        invPaid = 0;
        std::vector<std::pair<QDate, qint64>> plan;
        const int r = int(rnd.below(100));
        if (r < 65) {
            plan.push_back({day.date.addDays(rnd.range(7, 35)), total});
        } else if (r < 85) {
            const qint64 first = roundTo(total / 2, 100);
            const QDate d1 = day.date.addDays(rnd.range(7, 20));
            plan.push_back({d1, first});
            plan.push_back({d1.addDays(rnd.range(10, 30)), total - first});
        }
        for (const auto& [d, amount] : plan) {
            payments[d].push_back({true, debtor, QString::number(invNo), amount,
                                   QTime(int(rnd.range(9, 16)), int(rnd.below(60)))});
            if (d <= lastDay)
                invPaid += amount;
        }
    }
    const QString delivery = stat == QVariant(QStringLiteral("1"))
                                 ? QStringLiteral("%1 Kloof Street, Gardens").arg(rnd.range(1, 199))
                                 : QString();
    writer("InvHead", {"InvNo", "InvDate", "InvTime", "InvVatPerc", "InvNumItems", "InvTotal", "InvVATAmt",
                       "InvTill", "InvCashier", "InvDetailKey", "InvStat", "InvDelivery", "InvInvoiceTo",
                       "InvDebtor", "InvRound", "InvMode", "InvPaid", "InvTend", "InvOrdNo"})
        .add({invNo, day.date, time.toString(u"HH:mm"), money(vatBp / 100 * 100), numItems, money(total),
              money(vat), till, cashier, QStringLiteral("%1/%2").arg(till).arg(invNo), stat,
              delivery.isEmpty() ? kNull : QVariant(delivery), invoiceTo, debtorAcc, money(0), 0,
              money(invPaid), money(0), 0});
}
