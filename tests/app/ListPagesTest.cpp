// The list pages whose rows grow with the years read a page at a time: each
// list, longer than a page and with runs of equal sort values across the
// page boundaries, shows its first page, then every row once and in the
// order it always had as the grid asks for more; its search or period does
// the same; a row far down is found, and stays current when the list is read
// again.
#include "data/DatasetModel.h"
#include "debtors/AccountHistory.h"
#include "debtors/DebtorList.h"
#include "inventory/Promotions.h"
#include "purchasing/GrvList.h"
#include "purchasing/SupplierHistory.h"
#include "stock/StockCountHistory.h"
#include "support/TestDb.h"
#include "tillsetup/QuickTouchItems.h"
#include "ui/LogFile.h"
#include "ui/RunValues.h"

#include <functional>
#include <memory>
#include <QAbstractItemModelTester>

namespace {

constexpr int kPage = Dataset::kListPageRows;
// Rows inserted per day of the period (three days): any two days fill more than a page.
constexpr int kPerDay = kPage * 3 / 4 + 7;

class ListPagesTest : public EngineTest {
protected:
    // A page's logic class, opened, and the list it shows.
    struct Opened {
        std::shared_ptr<void> owner;
        Dataset* list = nullptr;
    };
    struct Case {
        const char* name;
        // Inserts the rows of day `day` (0 to 2), `count` of them.
        std::function<void(int day, int count)> fill;
        std::function<Opened()> open;
        QString expected; // the list's keys in its order, read whole
        // The page's search or period, run on the open list, and what it lists.
        std::function<void(Opened&)> narrow;
        QString narrowed;
    };

    static QDate day(int n) { return QDate(2026, 3, 14).addDays(n); }
    // The values of a day's rows: their date, or a number that keeps their codes apart.
    static Params dated(int d, int count) { return {{"count", count}, {"day", day(d)}}; }
    static Params numberedFrom(int d, int count) { return {{"count", count}, {"base", 1000 * d}}; }
    // "with recursive" numbering 1 to :count, for an insert's select.
    static QString numbered(const QString& insert, const QString& select)
    {
        return insert +
               QStringLiteral(" with recursive n(i) as (select 1 union all select i + 1 from n "
                              "where i < :count) ") +
               select + QStringLiteral(" from n");
    }

    QList<QVariant> keys(const QString& sql)
    {
        QList<QVariant> out;
        Params p;
        if (sql.contains(":from"))
            p.insert("from", day(1));
        if (sql.contains(":next"))
            p.insert("next", day(3));
        Database::Rows r = db().select(sql, p);
        while (r.next())
            out << r.value(0);
        return out;
    }

    static QList<QVariant> shownKeys(const Dataset& ds)
    {
        QList<QVariant> out;
        const int key = ds.fieldIndex(ds.keyField());
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, key).toInt();
        return out;
    }

    // The first page, then the rest as the grid asks, each row once in order.
    static void expectPaged(Dataset& ds, const QList<QVariant>& expected)
    {
        ASSERT_GT(expected.size(), kPage) << "the fixture fills more than a page";
        EXPECT_EQ(ds.recordCount(), kPage);
        ASSERT_TRUE(ds.canFetchMore());
        DatasetModel model(&ds);
        // The tester asks for more by itself too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        while (model.canFetchMore({}))
            VERIFY_SQL(model.fetchMore({}));
        EXPECT_EQ(shownKeys(ds), expected);
    }

    // The list `list` of the logic class that `make` makes and opens.
    template <typename T, typename Make>
    static std::function<Opened()> opening(Make make, Dataset& (T::*list)())
    {
        return [make, list] {
            std::shared_ptr<T> owner = make();
            Dataset* ds = &((*owner).*list)();
            return Opened{owner, ds};
        };
    }

    QList<Case> cases();

    RunValues run;
};

QList<ListPagesTest::Case> ListPagesTest::cases()
{
    // A day's rows made by one "insert ... select" over the numbers 1 to count.
    const auto filling = [this](const char* insert, const char* select, Params (*values)(int, int)) {
        return [this, insert, select, values](int d, int count) {
            db().exec(numbered(QLatin1String(insert), QLatin1String(select)), values(d, count));
        };
    };
    const auto purchases =
        filling("insert into PurHead (PurNo, PurDate, PurSupplier, PurTotal, PurVAT, PurPaid, "
                "PurTend, PurCredits)",
                "select 'G' || (i / 7), :day, case when i % 5 = 0 then 'S2' else 'S1' end, i, "
                "0, 0, 0, 0",
                dated);
    const auto entries = [this, entriesOf = filling("insert into SysLog (LogType, LogMsg, LogDate)",
                                                    "select 1, 'ENTRY ' || i, :day", dated)](int d,
                                                                                             int count) {
        entriesOf(d, count);
        // An entry after the period, and one written late for its first day.
        for (int other : {3, 0})
            db().exec(
                QStringLiteral("insert into SysLog (LogType, LogMsg, LogDate) values (1, 'OTHER', :day)"),
                {{"day", day(other)}});
    };
    const auto invoices =
        filling("insert into InvHead (InvNo, InvDate, InvTotal, InvVATAmt, InvTill, InvDebtor)",
                "select i / 5, :day, i, 0, 'T1', case when i % 9 = 0 then 'A2' else 'A1' end", dated);
    const auto debtorPayments = filling("insert into DbtHistory (DbtHistDate, DbtHistAccNo, DbtHistAmount)",
                                        "select :day, 'A1', i", dated);
    const auto supplierPayments =
        filling("insert into PayHistory (PayHistDate, PayHistSupplier, PayHistAmount)",
                "select :day, 'S1', i", dated);
    const auto items =
        filling("insert into Stock (StkCode, StkDesc, StkDept, StkRetail)",
                "select 'C' || (i + :base), case when i % 4 = 0 then 'PLAIN ' else 'ITEM ' end || "
                "i, 'FOOD', 1",
                numberedFrom);
    const auto debtors = filling("insert into Debtors (DbtAcc, DbtCompany)",
                                 "select 'A' || (i + :base), 'COMPANY ' || i", numberedFrom);
    const auto countLines = [this](int d, int count) {
        if (d == 0)
            db().exec(QStringLiteral("insert into StkTakeHead (StMDept, StMDate) values ('ALL', :day)"),
                      {{"day", day(0)}});
        db().exec(
            numbered(QStringLiteral("insert into StkTakeDet (StMId, StDDesc, StDCount)"),
                     QStringLiteral("select (select max(StMID) from StkTakeHead), 'ITEM ' || (i / 7), i")),
            {{"count", count}});
    };

    const auto grvList = [this] {
        auto l = std::make_shared<GrvList>(*dm, notifier, run);
        l->open();
        return l;
    };
    const auto logFile = [this] {
        auto l = std::make_shared<LogFileLogic>(*dm, notifier);
        l->refresh(day(0), day(2));
        return l;
    };
    const auto history = [this] {
        auto h = std::make_shared<AccountHistory>(*dm);
        h->open(QStringLiteral("A1"), day(0), day(2));
        return h;
    };
    const auto supplierHistory = [this] {
        auto h = std::make_shared<SupplierHistory>(*dm);
        h->openAll(QStringLiteral("S1"));
        return h;
    };
    const auto debtorList = [this] {
        auto l = std::make_shared<DebtorList>(*dm, notifier);
        l->open();
        return l;
    };
    const auto promotions = [this] {
        auto p = std::make_shared<Promotions>(*dm, notifier);
        EXPECT_TRUE(p->open());
        return p;
    };
    const auto quickTouch = [this] {
        db().exec(
            QStringLiteral("update QTDSelect set QTdDesc = 'FOOD', QTdCaption = 'FOOD' where QTdIdx = 1"));
        auto q = std::make_shared<QuickTouchItems>(*dm, notifier, run);
        EXPECT_TRUE(q->open());
        return q;
    };
    const auto countHistory = [this] {
        auto h = std::make_shared<StockCountHistory>(*dm);
        h->open();
        return h;
    };
    const auto inPeriod = [](const QString& table, const QString& column) {
        return QStringLiteral(" from %1 where %2 >= :from and %2 < :next").arg(table, column);
    };
    const auto laterDays = [](Opened& o) {
        static_cast<AccountHistory*>(o.owner.get())->refresh(day(1), day(2));
    };

    return {
        {"GRVs, newest number first", purchases, opening(grvList, &GrvList::grvs),
         "select PurID from PurHead order by PurNo desc, PurID"},
        {"system log of a period", entries, opening(logFile, &LogFileLogic::log),
         "select LogID from SysLog where LogDate < :next order by LogDate, LogID",
         [](Opened& o) { static_cast<LogFileLogic*>(o.owner.get())->refresh(day(1), day(2)); },
         "select LogID" + inPeriod("SysLog", "LogDate") + " order by LogDate, LogID"},
        {"a debtor's invoices, newest number first", invoices, opening(history, &AccountHistory::invoices),
         "select InvID from InvHead where InvDebtor = 'A1' order by InvNo desc, InvID", laterDays,
         "select InvID" + inPeriod("InvHead", "InvDate") +
             " and InvDebtor = 'A1' order by InvNo desc, InvID"},
        {"a debtor's payments, newest first", debtorPayments, opening(history, &AccountHistory::payments),
         "select DbtHistId from DbtHistory order by DbtHistDate desc, DbtHistId", laterDays,
         "select DbtHistId" + inPeriod("DbtHistory", "DbtHistDate") +
             " order by DbtHistDate desc, DbtHistId"},
        {"a supplier's GRVs", purchases, opening(supplierHistory, &SupplierHistory::purchases),
         "select PurID from PurHead where PurSupplier = 'S1' order by PurID",
         [](Opened& o) {
             static_cast<SupplierHistory*>(o.owner.get())->openPeriod(QStringLiteral("S1"), day(1), day(2));
         },
         "select PurID" + inPeriod("PurHead", "PurDate") + " and PurSupplier = 'S1' order by PurID"},
        {"a supplier's payments", supplierPayments, opening(supplierHistory, &SupplierHistory::payments),
         "select PayHistId from PayHistory order by PayHistId"},
        {"debtors", debtors, opening(debtorList, &DebtorList::debtors),
         "select DbtID from Debtors order by DbtID"},
        {"items to promote", items, opening(promotions, &Promotions::items),
         "select ID from Stock order by ID"},
        {"quick-touch items and their search", items, opening(quickTouch, &QuickTouchItems::items),
         "select ID from Stock order by ID",
         [](Opened& o) { static_cast<QuickTouchItems*>(o.owner.get())->search(QStringLiteral("item")); },
         "select ID from Stock where StkDesc like 'ITEM%' order by ID"},
        {"a stock count's lines", countLines, opening(countHistory, &StockCountHistory::lines),
         "select StDId from StkTakeDet order by StDDesc, StDId"},
    };
}

TEST_P(ListPagesTest, LongListsReadByPagesInTheirOrder)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EngineTest::TearDown(); // a fresh database for each list
        EngineTest::SetUp();
        ASSERT_TRUE(dm && testDb);
        for (int d = 0; d < 3; ++d)
            VERIFY_SQL(c.fill(d, kPerDay));
        const QList<QVariant> expected = keys(c.expected);
        Opened opened;
        VERIFY_SQL(opened = c.open());
        ASSERT_NE(opened.list, nullptr);
        expectPaged(*opened.list, expected);

        // A row far down is read on to, and the list read again stays on it.
        VERIFY_SQL(opened = c.open());
        Dataset& ds = *opened.list;
        const QVariant far = expected.at(expected.size() - 3);
        VERIFY_SQL(ASSERT_TRUE(ds.locate(ds.keyField(), far)));
        EXPECT_EQ(ds.recNo(), expected.size() - 3);
        VERIFY_SQL(ds.refresh());
        EXPECT_EQ(ds.field(ds.keyField()).asInt(), far.toInt());

        if (c.narrow) {
            SCOPED_TRACE("narrowed");
            VERIFY_SQL(c.narrow(opened));
            expectPaged(*opened.list, keys(c.narrowed));
        }
    }
}

BRINVOLT_ENGINES(ListPagesTest);

} // namespace
