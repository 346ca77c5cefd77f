// The top items, dormant items and combo sales on a demo shop, checked
// against figures worked out here from the raw sales, stock and link rows.
#include "data/Values.h"
#include "reports/SalesReports.h"
#include "support/DemoShopTest.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

struct SaleLine {
    QDate date;
    QString plu, desc;
    double qty = 0, price = 0;
};

class DemoRankingReportsTest : public DemoShopTest {
protected:
    void SetUp() override
    {
        DemoShopTest::SetUp();
        // Stops here when the base fixture skipped or failed, so no rows are read without a usable
        // demo database.
        if (IsSkipped() || HasFatalFailure())
            return;
        VERIFY_SQL(readRows());
        // More than 100 lines are required, which also guarantees that periods() can seed its
        // bounds from m_lines.front().
        ASSERT_GT(m_lines.size(), 100u);
    }

    void readRows()
    {
        // The join gives every detail row the date of its invoice, because the periods filter on
        // that date.
        Database::Rows r = db().select(
            QStringLiteral("select H.InvDate, D.InvDetPLU, D.InvDetDesc, D.InvDetQty, D.InvDetPrice "
                           "from InvDetails D join InvHead H on H.InvNo = D.InvDetInvNo"));
        while (r.next())
            m_lines.push_back({Values::toDate(r.value(0)), Values::toString(r.value(1)),
                               Values::toString(r.value(2)), Values::toDouble(r.value(3)),
                               Values::toDouble(r.value(4))});
        Database::Rows s = db().select(QStringLiteral("select StkCode, StkDesc from Stock"));
        while (s.next())
            m_items[Values::toString(s.value(0))] = Values::toString(s.value(1));
        // Ordering by StkSlvId keeps link order stable, and the recipe map in the combo test keeps
        // the first of any duplicate (master, slave) pair.
        Database::Rows k = db().select(
            QStringLiteral("select StkSlvMaster, StkSlvCode, StkSlvQty from StockSlave order by StkSlvId"));
        while (k.next())
            m_links.push_back(
                {Values::toString(k.value(0)), Values::toString(k.value(1)), Values::toDouble(k.value(2))});
    }

    // The periods every member is checked over: the whole week, its busiest day and a day without sales.
    std::vector<std::pair<QDate, QDate>> periods() const
    {
        QDate first = m_lines.front().date, last = first;
        std::map<QDate, int> perDay;
        for (const SaleLine& l : m_lines) {
            first = std::min(first, l.date);
            last = std::max(last, l.date);
            ++perDay[l.date];
        }
        // max_element returns the first of equal maxima, and the map iterates by date, so ties go
        // to the earliest busiest day.
        const QDate busiest = std::max_element(perDay.begin(), perDay.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first;
        // The third period is the day after the last sale, so no line falls inside it and every
        // report must come back empty.
        return {{first, last}, {busiest, busiest}, {last.addDays(1), last.addDays(1)}};
    }

    // A DbError is recorded as a non-fatal failure and a default ReportResult is returned, so the
    // caller's count assertion reports the mismatch.
    ReportResult fetch(ReportDef (*build)(const ReportRequest&), const std::pair<QDate, QDate>& period)
    {
        ReportSelection s;
        s.RangeFrom = period.first;
        s.RangeTo = period.second;
        ReportRequest request{s, QStringLiteral("Demo")};
        request.db = &db();
        ReportResult r;
        try {
            r = ReportData::fetch(build(request), db());
        } catch (const DbError& e) {
            ADD_FAILURE() << "SQL failed: " << e.message().toStdString();
        }
        return r;
    }

    static bool inside(const SaleLine& l, const std::pair<QDate, QDate>& p)
    {
        // Both ends are inclusive, so a one-day period such as {busiest, busiest} matches every
        // line of that day.
        return l.date >= p.first && l.date <= p.second;
    }

    struct Link {
        QString master, slave;
        double qty = 0;
    };
    std::vector<SaleLine> m_lines;
    std::map<QString, QString> m_items; // code -> description
    std::vector<Link> m_links;
};

TEST_P(DemoRankingReportsTest, TopItemsRankTheQuantitiesSold)
{
    // Lines with these PLUs, or with a PLU that is blank once trimmed, are left out of the
    // expected ranking.
    const std::set<QString> neverRanked{QStringLiteral("9999999999"), QStringLiteral("9999999998"),
                                        QStringLiteral("9999999997")};
    for (const auto& period : periods()) {
        SCOPED_TRACE(period.first.toString(Qt::ISODate).toStdString());
        // The key includes the description, so one PLU sold under two descriptions gives two
        // ranked rows.
        std::map<std::pair<QString, QString>, std::pair<double, double>>
            sold; // (PLU, desc) -> qty, price x qty
        for (const SaleLine& l : m_lines)
            if (inside(l, period) && !neverRanked.count(l.plu) && !l.plu.trimmed().isEmpty()) {
                auto& [qty, turnover] = sold[{l.plu, l.desc}];
                qty += l.qty;
                turnover += l.qty * l.price;
            }
        std::vector<std::tuple<double, QString, QString, double>> ranked;
        for (const auto& [key, v] : sold)
            ranked.emplace_back(v.first, key.first, key.second, v.second);
        // Quantity descending, then PLU and description ascending: (5,"B"), (5,"A"), (7,"C") sort
        // as C, A, B.
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b))
                return std::get<0>(a) > std::get<0>(b);
            return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
        });
        // Only the first 30 ranked rows are expected.
        if (ranked.size() > 30)
            ranked.resize(30);

        const ReportResult r = fetch(SalesReports::topItems, period);
        ASSERT_EQ(r.detailCount(), int(ranked.size()));
        std::size_t i = 0;
        for (const ReportLine& l : r.lines) {
            if (l.kind != BandKind::Detail)
                continue;
            // The ASSERT_EQ above makes the detail count match, so at() cannot run past ranked
            // here.
            const auto& [qty, plu, desc, turnover] = ranked.at(i++);
            EXPECT_EQ(l.values.at(0).toString().trimmed(), plu.trimmed());
            EXPECT_EQ(l.values.at(1).toString(), desc);
            EXPECT_NEAR(l.values.at(2).toDouble(), qty, 1e-6);
            EXPECT_NEAR(l.values.at(3).toDouble(), turnover, 1e-6);
            // Column 4 is the average price: a turnover of 10 over 4 units expects 2.5, and a zero
            // quantity expects 0.
            EXPECT_NEAR(l.values.at(4).toDouble(), qty ? turnover / qty : 0, 1e-6);
        }
    }
}

TEST_P(DemoRankingReportsTest, DormantItemsAreTheItemsWithoutASale)
{
    for (const auto& period : periods()) {
        SCOPED_TRACE(period.first.toString(Qt::ISODate).toStdString());
        std::set<QString> active;
        // Any sale in the period makes its PLU active, whatever its quantity or price.
        for (const SaleLine& l : m_lines)
            if (inside(l, period))
                active.insert(l.plu);
        QStringList expected; // m_items is ordered by code, as the report is
        for (const auto& [code, desc] : m_items)
            if (!active.count(code))
                expected << code + u'|' + desc;

        const ReportResult r = fetch(SalesReports::dormantItems, period);
        QStringList got;
        for (const ReportLine& l : r.lines)
            if (l.kind == BandKind::Detail)
                got << l.values.at(0).toString() + u'|' + l.values.at(1).toString();
        // Each line is compared as "code|description", so both the set of dormant items and their
        // order by code must match.
        EXPECT_EQ(got, expected);
    }
    // Over the whole week at least one stock item sold, so the dormant list is shorter than the
    // stock list.
    EXPECT_LT(fetch(SalesReports::dormantItems, periods().front()).detailCount(), int(m_items.size()));
}

TEST_P(DemoRankingReportsTest, ComboSalesUseEachLinkPerUnitSold)
{
    ASSERT_FALSE(m_links.empty());
    for (const auto& period : periods()) {
        SCOPED_TRACE(period.first.toString(Qt::ISODate).toStdString());
        std::map<std::pair<QString, QString>, std::pair<double, double>>
            used; // (master, slave) -> sold, used
        std::map<std::pair<QString, QString>, double> recipe;
        for (const Link& k : m_links)
            recipe.emplace(std::make_pair(k.master, k.slave), k.qty);
        // Each sale of a master adds its units to sold and units times link quantity to total: 3
        // units with a link quantity of 2 give sold 3 and used 6.
        for (const SaleLine& l : m_lines)
            if (inside(l, period))
                for (const Link& k : m_links)
                    if (k.master == l.plu) {
                        auto& [sold, total] = used[{k.master, k.slave}];
                        sold += l.qty;
                        total += l.qty * k.qty;
                    }

        const ReportResult r = fetch(SalesReports::comboSales, period);
        // used is ordered by master and then slave code, the order the detail lines are walked in
        // below.
        ASSERT_EQ(r.detailCount(), int(used.size()));
        auto it = used.begin();
        QString master;
        for (const ReportLine& l : r.lines) {
            if (l.kind == BandKind::GroupHeader) {
                // A group header takes the master of the next expected pair, and its caption must
                // be that master's Stock description.
                master = it->first.first;
                EXPECT_EQ(l.caption, m_items[master]);
                continue;
            }
            if (l.kind != BandKind::Detail)
                continue;
            EXPECT_EQ(it->first.first, master);
            EXPECT_EQ(l.values.at(0).toString(), m_items[it->first.second]);
            EXPECT_NEAR(l.values.at(1).toDouble(), it->second.first, 1e-6);
            // Column 2 is the link's per-unit quantity, looked up from the recipe rather than
            // summed.
            EXPECT_NEAR(l.values.at(2).toDouble(), recipe[it->first], 1e-6);
            EXPECT_NEAR(l.values.at(3).toDouble(), it->second.second, 1e-6);
            ++it;
        }
    }
}

BRINVOLT_ENGINES(DemoRankingReportsTest);

} // namespace
