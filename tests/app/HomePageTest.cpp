// The home page's figures as widgets: what an empty shop shows, that the
// figures are read again when the page is shown, and which report or page
// each figure asks for when clicked.
#include "app/HomePage.h"
#include "app/DashboardView.h"
#include "support/TestDb.h"
#include "ui/Page.h"
#include "ui/RunValues.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a HomePage for the engine's database and shows it at a fixed size; the dashboard is read
// only when a test asks for it.
class HomePageTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this check is what
        // keeps the page from being built after a skip or a failed start.
        if (IsSkipped() || HasFatalFailure())
            return;
        // ctx is declared before page, so the page is destroyed first while the context it was
        // given by reference still exists.
        ctx = std::make_unique<PageContext>(*dm, notifier, run);
        page = std::make_unique<HomePage>(*ctx);
        page->resize(1130, 690);
        page->show();
        // Waiting until the window is exposed lets isVisible() on the tiles reflect what is really
        // shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    DashboardView& view() { return *page->dashboard(); }
    // The values of a chart's first bar set.
    static QList<qreal> bars(ChartTile* tile)
    {
        // Only the first bar set of the first series counts. An empty series list, a first series
        // that is not a bar series, or a series with no bar sets all give an empty list.
        const auto series = tile->view()->chart()->series();
        auto* bar = series.isEmpty() ? nullptr : qobject_cast<QAbstractBarSeries*>(series.first());
        if (!bar || bar->barSets().isEmpty())
            return {};
        QList<qreal> values;
        for (int i = 0; i < bar->barSets().first()->count(); ++i)
            values << bar->barSets().first()->at(i);
        return values;
    }

    RunValues run;
    std::unique_ptr<PageContext> ctx;
    std::unique_ptr<HomePage> page;
};

// With no rows read yet, every tile is hidden. refresh() is followed by a zero wait and an event
// pass before anything is checked.
TEST_P(HomePageTest, AnEmptyShopShowsEveryFigureAtZero)
{
    for (DashboardTile* t : view().tiles())
        EXPECT_FALSE(t->isVisible()) << "nothing before the figures are read";
    page->refresh();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view().unavailable()->isVisible());
    EXPECT_EQ(view().takings()->value()->text(), "0.00");
    EXPECT_EQ(view().reorder()->value()->text(), "0");
    EXPECT_EQ(view().suppliers()->value()->text(), "0.00");
    // run.useDebtors keeps its default here, so the debtors tile stays hidden while the other
    // figures read zero.
    EXPECT_FALSE(view().debtors()->isVisible()) << "the debtors module is off";
    for (ChartTile* c : {view().byHour(), view().byDay(), view().topItems()}) {
        EXPECT_TRUE(c->isVisible()) << c->objectName().toStdString();
        EXPECT_TRUE(c->view()->chart());
    }
    // The day chart has 30 bars even with no sales; the top-items chart has none.
    EXPECT_EQ(bars(view().byDay()).size(), 30);
    EXPECT_TRUE(bars(view().topItems()).isEmpty());
}

TEST_P(HomePageTest, TheFiguresAreReadAgainEachTimeThePageIsRefreshed)
{
    // Debtors are switched on before the first read, so the debtors tile shows.
    run.useDebtors = true;
    VERIFY_SQL({
        db().exec("update System set TradeDate = :d", {{"d", QDate(2024, 3, 10)}});
        db().exec("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill) "
                  "values (1, :d, '10:30', 1234.50, 0, 'T1')",
                  {{"d", QDate(2024, 3, 10)}});
        db().exec("insert into InvDetails (InvDetInvNo, InvDetPLU, InvDetDesc, InvDetQty, InvDetPrice) "
                  "values (1, 'A1', 'COFFEE', 2, 617.25)");
    });
    page->refreshNow();
    EXPECT_EQ(view().takings()->value()->text(), "1,234.50");
    EXPECT_TRUE(view().takings()->title()->text().contains("10/03/2024"));
    EXPECT_TRUE(view().debtors()->isVisible());
    // One line of 2 × 617.25 = 1234.50 appears as a single bar with the value 1235.
    EXPECT_EQ(bars(view().topItems()), QList<qreal>({1235}));
    EXPECT_EQ(bars(view().byDay()).last(), 0) << "the trading date is the marked bar";

    VERIFY_SQL(db().exec("insert into InvHead (InvNo, InvDate, InvTime, InvTotal, InvVATAmt, InvTill) "
                         "values (2, :d, '11:00', 10, 0, 'T1')",
                         {{"d", QDate(2024, 3, 10)}}));
    // After the second sale of 10 is added, the figures must give 1234.50 + 10 = 1,244.50 over 2
    // sales.
    page->refresh();
    page->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().takings()->value()->text(), "1,244.50");
    EXPECT_TRUE(view().takings()->note()->text().startsWith("2 sales"));

    // A failing read leaves a note in place of the figures, not a message box.
    VERIFY_SQL(db().exec("drop table PurHead"));
    // Dropping PurHead makes the read fail: the unavailable note replaces the figures and no
    // message goes through the notifier.
    page->refreshNow();
    EXPECT_TRUE(view().unavailable()->isVisible());
    EXPECT_FALSE(view().takings()->isVisible());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_P(HomePageTest, EachFigureAsksForItsReportOrPage)
{
    run.useDebtors = true;
    page->refreshNow();
    // The spy starts after the read, so it counts only the clicks below.
    QSignalSpy asked(page.get(), &HomePage::actionRequested);
    using K = NavAction::Kind;
    const struct {
        DashboardTile* tile;
        K kind;
        const char* target;
    } cases[] = {
        {view().takings(), K::Command, "report:TfrmInvSummary"},
        {view().byHour(), K::Command, "report:TfrmInvSummary"},
        {view().byDay(), K::Command, "report:TfrmConsTurnList"},
        {view().topItems(), K::Command, "report:TfrmTopItemsRep"},
        {view().reorder(), K::Command, "report:TfrmReorderRep"},
        {view().suppliers(), K::Page, "GRV Payment"},
        {view().debtors(), K::Page, "DebtorPayment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile->objectName().toStdString());
        // The spy is cleared for each tile, so every click must give exactly one request.
        asked.clear();
        // A chart's click lands on the chart and reaches its tile.
        auto* chart = qobject_cast<ChartTile*>(c.tile);
        // A chart tile is clicked on its chart view, a plain tile on the tile itself, each at its
        // centre.
        QWidget* target = chart ? static_cast<QWidget*>(chart->view()) : c.tile;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        ASSERT_EQ(asked.size(), 1);
        const auto action = asked.first().first().value<NavAction>();
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.target, c.target);
    }
    // Another button than the left one opens nothing.
    asked.clear();
    // A right click on the takings tile must not emit actionRequested.
    QTest::mouseClick(view().takings(), Qt::RightButton);
    EXPECT_EQ(asked.size(), 0);
}

// Registers the parameter values that the TEST_P tests above run with.
BRINVOLT_ENGINES(HomePageTest);

} // namespace
