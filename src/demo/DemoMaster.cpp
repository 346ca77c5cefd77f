// The demo shop's master data: departments, items, recipes, combos, kitchen
// instructions, promotions, parties, users, stations and the quick-touch layout.
#include "data/TextUtil.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoMoney.h"
#include "demo/DemoShop.h"

using namespace DemoCatalog;
using DemoMoney::money;

namespace {
const QVariant kNull;

// Twelve digits, "600" and nine random ones, then the EAN-13 check digit: weights alternate 1 and
// 3 from the first digit, and the check is (10 - sum % 10) % 10, e.g. a sum of 87 gives 3.
QString ean13(DemoRandom& rnd)
{
    QString digits = QStringLiteral("600");
    for (int i = 0; i < 9; ++i)
        digits += QChar(u'0' + int(rnd.below(10)));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

qint64 roundTo(qint64 cents, qint64 step)
{
    return DemoMoney::mulDiv(cents, 1, step) * step;
}

// percent scales both the price and the recipe quantities of a size variant.
struct Variant {
    const char* suffix;
    int percent;
};
const Variant kVariants[] = {{"LARGE", 130}, {"SMALL", 75}, {"DOUBLE", 160},  {"FAMILY", 220},
                             {"MINI", 60},   {"XL", 145},   {"REGULAR", 100}, {"SHARING", 190}};

// Indexed by department; a zero weight is raised to 1 in weighSellable.
int deptWeight(int dept)
{
    static const int w[] = {6, 8, 10, 8, 5, 14, 12, 10, 6, 5, 6, 0};
    return w[dept];
}
} // namespace

// The whole random sequence depends only on options.seed.
DemoShop::DemoShop(Database& database, const DemoOptions& options)
    : db(database), opt(options), rnd(options.seed ^ 0xB217F0C5A3D1E9ull)
{
    const DemoPeriod period = opt.period();
    firstDay = period.first;
    lastDay = period.lastClosed;
    salesUntil = period.salesUntil;
}

BulkInsert& DemoShop::writer(const QString& table, const QStringList& columns)
{
    // Items are created on first use; later calls return the same writer whatever columns they
    // pass.
    auto& w = writers[table];
    if (!w)
        w = std::make_unique<BulkInsert>(db, table, columns);
    return *w;
}

void DemoShop::flushAll()
{
    for (auto& [name, w] : writers)
        w->flush();
}

void DemoShop::closeWriters()
{
    // Rows are counted before clear destroys the writers.
    for (auto& [name, w] : writers)
        rows += w->rowsWritten();
    writers.clear();
}

qint64 DemoShop::vatOf(qint64 cents) const
{
    return DemoMoney::vatOf(cents, vatBp);
}

// Returns the first special whose window covers the date, ends included, or nullptr.
const DemoSpecial* DemoShop::specialOn(int item, const QDate& date) const
{
    for (const DemoSpecial& s : specials)
        if (s.item == item && s.start <= date && date <= s.end)
            return &s;
    return nullptr;
}

namespace {
void addRaw(DemoShop& shop)
{
    int n = 0;
    for (const RawMaterial& r : rawMaterials()) {
        DemoItem it;
        // Codes run RM001, RM002 and so on; raw materials sit in the last department and are never
        // retail, so they are never sold.
        it.code = QStringLiteral("RM%1").arg(++n, 3, 10, QLatin1Char('0'));
        it.desc = QString::fromLatin1(r.desc);
        it.deptIdx = int(departments().size()) - 1;
        it.cost = r.cost;
        it.vat = r.vat;
        it.retail = false;
        it.purch = it.raw = true;
        it.supplier = r.supplier;
        shop.items.push_back(it);
    }
}

// Linear search by description that returns the first match or -1; recipes and combos find their
// parts this way, so raw materials must exist before products, and products before combos.
int findItem(const DemoShop& shop, const char* desc)
{
    for (std::size_t i = 0; i < shop.items.size(); ++i)
        if (shop.items[i].desc == QLatin1String(desc))
            return int(i);
    return -1;
}

// Products in round-robin over the departments, so that any number of them
// covers every department; beyond the list, size variants of the same products.
std::vector<std::pair<int, int>> productOrder(int count)
{
    std::vector<std::vector<int>> byDept(departments().size());
    for (std::size_t i = 0; i < products().size(); ++i)
        byDept[std::size_t(products()[i].dept)].push_back(int(i));
    std::vector<int> order;
    for (std::size_t round = 0; order.size() < products().size(); ++round)
        for (const auto& list : byDept)
            if (round < list.size())
                order.push_back(list[round]);
    std::vector<std::pair<int, int>> out; // product, variant (-1 none)
    for (int i = 0; i < count; ++i) {
        const int p = order[std::size_t(i) % order.size()];
        out.push_back({p, i < int(order.size()) ? -1 : (i / int(order.size()) - 1)});
    }
    return out;
}

void addProducts(DemoShop& shop, int count)
{
    int n = 1000;
    for (const auto& [pi, variant] : productOrder(count)) {
        const Product& p = products()[std::size_t(pi)];
        const Department& d = departments()[std::size_t(p.dept)];
        DemoItem it;
        it.code = QString::number(++n);
        it.desc = QString::fromLatin1(p.desc);
        int percent = 100;
        if (variant >= 0) {
            // Variants 8 and above reuse the eight suffixes with a number, e.g. variant 8 is
            // "LARGE2"; the description is cut so that it plus a space and the suffix fit in 24
            // characters.
            const Variant& v = kVariants[variant % 8];
            const QString suffix =
                QString::fromLatin1(v.suffix) + (variant >= 8 ? QString::number(variant / 8 + 1) : QString());
            it.desc = it.desc.left(24 - suffix.size()) + u' ' + suffix;
            percent = v.percent;
        }
        it.deptIdx = p.dept;
        // Example: 4500 at 130% gives 5850, already a multiple of 50.
        it.price1 = roundTo(qint64(p.price) * percent / 100, 50);
        it.vat = p.vat;
        it.weighed = p.weighed;
        it.route = d.route;
        if (p.barcode)
            it.barcode = ean13(shop.rnd);
        for (const Component& c : p.recipe) {
            const int raw = findItem(shop, c.raw);
            // Recipe quantities scale with the variant but never fall below one hundredth; cost
            // adds each part's share of its raw cost.
            const qint64 q = std::max<qint64>(1, DemoMoney::mulDiv(c.hundredths, percent, 100));
            it.recipe.push_back({raw, int(q)});
            it.recipeCost.push_back(DemoMoney::mulDiv(q, shop.items[std::size_t(raw)].cost, 100));
            it.cost += it.recipeCost.back();
        }
        // Products without a recipe are bought in, costed as a percentage of price1 from their
        // department's supplier.
        if (p.recipe.empty()) {
            it.cost = DemoMoney::mulDiv(it.price1, p.costPercent, 100);
            it.purch = true;
            it.supplier = d.supplier;
        }
        for (const char* g : p.groups)
            for (std::size_t k = 0; k < modGroups().size(); ++k)
                if (QLatin1String(modGroups()[k].name) == QLatin1String(g))
                    it.groups.push_back(int(k));
        shop.items.push_back(it);
    }
}

void addCombos(DemoShop& shop, int count)
{
    int n = 0;
    for (const Combo& c : combos()) {
        if (n >= count)
            break;
        DemoItem it;
        it.code = QStringLiteral("C%1").arg(++n, 2, 10, QLatin1Char('0'));
        it.desc = QString::fromLatin1(c.desc);
        // Combos go in department index 10 and cost the linked share of each part's cost.
        it.deptIdx = 10;
        it.route = departments()[10].route;
        it.combo = true;
        it.price1 = c.price;
        for (const auto& [desc, q] : c.links) {
            const int k = findItem(shop, desc);
            it.links.push_back({k, q});
            it.cost += DemoMoney::mulDiv(shop.items[std::size_t(k)].cost, q, 100);
        }
        shop.items.push_back(it);
    }
}
} // namespace

namespace {
// Popularity: each department's share split over its items, uneven within.
void weighSellable(DemoShop& shop)
{
    std::map<int, int> perDept;
    for (const DemoItem& it : shop.items)
        if (it.retail)
            ++perDept[it.deptIdx];
    qint64 total = 0;
    for (std::size_t i = 0; i < shop.items.size(); ++i) {
        const DemoItem& it = shop.items[i];
        if (!it.retail)
            continue;
        // The department weight is split evenly over its items and then scaled by (2..6)/4, i.e.
        // 0.5 to 1.5, e.g. weight 10 over 4 items gives 25000, and a factor of 3/4 gives 18750.
        // The running totals feed DemoRandom::weighted.
        const qint64 w =
            qint64(deptWeight(it.deptIdx)) * 10000 / perDept[it.deptIdx] * (2 + shop.rnd.below(5)) / 4;
        total += std::max<qint64>(w, 1);
        shop.sellable.push_back(int(i));
        shop.sellWeights.push_back(total);
    }
}

// Expected daily use of what is bought, for the reorder levels and deliveries.
void expectUse(DemoShop& shop)
{
    // Combos expand into their links and recipes into raw materials, so only bought items gather
    // dailyUse.
    std::function<void(int, qint64)> expect = [&](int i, qint64 milli) {
        DemoItem& it = shop.items[std::size_t(i)];
        if (it.combo)
            for (const auto& [k, q] : it.links)
                expect(k, milli * q / 100);
        else if (!it.recipe.empty())
            for (const auto& [k, q] : it.recipe)
                expect(k, milli * q / 100);
        else
            it.dailyUse += milli;
    };
    // Four lines per invoice at 1.3 units per line: 100 invoices give 400 lines, and an item with
    // 1/40 of the weight expects 13000 thousandths a day.
    const qint64 lines = qint64(shop.opt.invoicesPerDay) * 4;
    const qint64 total = shop.sellWeights.back();
    for (std::size_t s = 0; s < shop.sellable.size(); ++s) {
        const qint64 w = shop.sellWeights[s] - (s ? shop.sellWeights[s - 1] : 0);
        expect(shop.sellable[s], lines * w * 1300 / total);
    }
    for (DemoItem& it : shop.items)
        it.lowLevel = int(std::max<qint64>(2, (it.dailyUse * 3 + 999) / 1000));
}

// Promotions: a few items, windows spread over the period; one runs on the
// current trading date and one starts after it.
void planPromotions(DemoShop& shop)
{
    std::vector<int> candidates;
    for (int s : shop.sellable)
        if (!shop.items[std::size_t(s)].combo && !shop.items[std::size_t(s)].weighed)
            candidates.push_back(s);
    const int promos = std::min<int>(6, int(candidates.size()));
    for (int j = 0; j < promos; ++j) {
        const int item = candidates[std::size_t(shop.rnd.below(qint64(candidates.size())))];
        // An item drawn twice is skipped, so fewer than six specials can result.
        if (std::any_of(shop.specials.begin(), shop.specials.end(),
                        [&](const DemoSpecial& s) { return s.item == item; }))
            continue;
        DemoSpecial sp{item, {}, {}};
        if (j == promos - 1)
            sp.start = shop.lastDay.addDays(10);
        else if (j == promos - 2)
            sp.start = shop.lastDay.addDays(-5);
        else
            sp.start = shop.firstDay.addDays(qint64(shop.opt.days) * j / std::max(1, promos - 2));
        sp.end = sp.start.addDays(7 + shop.rnd.below(14));
        shop.specials.push_back(sp);
        DemoItem& it = shop.items[std::size_t(item)];
        it.spec1 = roundTo(it.price1 * 80 / 100, 50);
        // Needs price2 and price3, which buildCatalogue sets before calling this.
        it.spec2 = roundTo(it.price2 * 80 / 100, 50);
        it.spec3 = roundTo(it.price3 * 80 / 100, 50);
    }
}
} // namespace

void DemoShop::buildCatalogue()
{
    addRaw(*this);
    const int comboCount = int(combos().size());
    // Products fill whatever opt.items leaves after the raw materials and the combos.
    addProducts(*this, opt.items - int(items.size()) - comboCount);
    addCombos(*this, comboCount);
    for (DemoItem& it : items) {
        it.dept = QString::fromLatin1(departments()[std::size_t(it.deptIdx)].name);
        if (!it.raw) {
            // price2 is 95% and price3 90% of price1, rounded to 10 cents; raw materials have no
            // prices.
            it.price2 = roundTo(it.price1 * 95 / 100, 10);
            it.price3 = roundTo(it.price1 * 90 / 100, 10);
        }
    }
    weighSellable(*this);
    expectUse(*this);
    planPromotions(*this);
    debtorBalance.assign(debtors().size(), 0);
}
