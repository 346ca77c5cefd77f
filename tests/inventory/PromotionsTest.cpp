/*
 * Exercises the promotions page, which takes the focused stock item and a start and end period and
 * drops it onto a list of specials that reaches the Specials table only on save. Each test builds
 * the page on a clock frozen at a fixed morning, so checks against the present repeat exactly.
 * Helpers insert stored specials directly, as another workstation would, and open the page on a
 * chosen item with a two-hour period starting tomorrow at ten. Tests cover the period checks and
 * their order, duplicate refusal, deletes, exit prompts, both clear operations and an over-long
 * code.
 */
#include "inventory/Promotions.h"
#include "data/Values.h"
#include "InventoryFixture.h"

namespace {

// "Now" is fixed half a minute into 08:00 on the day the tests pretend it is.
const QDate kToday(2026, 12, 13);
// Thirty seconds past the minute lets the tests show that the page rounds now down to the whole
// minute.
const QDateTime kNow(kToday, QTime(8, 0, 30));

class PromotionsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addItem({"B2", "BURGER"});
        addItem({"C3", "CHIPS"});
        // Only B2 gets a promotional price, which a drop copies into SpPrice1.
        db().exec("update Stock set StkSpec1 = 17.5 where StkCode = 'B2'");
        promo = std::make_unique<Promotions>(*dm, notifier);
        promo->setClock([] { return kNow; });
    }
    void addStored(const QString& code, const QDateTime& start, const QDateTime& end)
    {
        // Every stored row gets price 1 and uses its code as its description; only start and end
        // vary.
        db().exec("insert into Specials (SpCode, SpDesc, SpStart, SpEnd, SpPrice1, SpPrice2, SpPrice3) "
                  "values (:c, :c, :s, :e, 1, 0, 0)",
                  {{"c", code}, {"s", start}, {"e", end}});
    }
    // Opens the page with the item focused and tomorrow 10:00 to 12:00 as the period.
    void openOn(const QString& code)
    {
        ASSERT_TRUE(promo->open());
        ASSERT_TRUE(promo->items().locate("StkCode", code));
        promo->period = {kToday.addDays(1), kToday.addDays(1), QTime(10, 0), QTime(12, 0)};
    }
    int stored() { return count("select count(*) from Specials"); }

    std::unique_ptr<Promotions> promo;
};

TEST_P(PromotionsTest, OpeningNeedsItemsAndStartsFromNow)
{
    db().exec("delete from Stock");
    EXPECT_FALSE(promo->open());
    EXPECT_EQ(notifier.texts(), QStringList({"No Inventory Items on file"}));
    EXPECT_FALSE(promo->specials().isOpen());

    addItem({"B2", "BURGER"});
    dm->changedData = true;
    ASSERT_TRUE(promo->open());
    EXPECT_FALSE(promo->hasChanges());
    EXPECT_EQ(promo->period.startDate, kToday);
    EXPECT_EQ(promo->period.endDate, kToday);
    // The opened period starts and ends today at the current minute, here 08:00 from a clock
    // reading 08:00:30.
    EXPECT_EQ(promo->period.start(), QDateTime(kToday, QTime(8, 0))); // seconds dropped
}

TEST_P(PromotionsTest, TheDropChecksThePeriodInOrder)
{
    const QDate tomorrow = kToday.addDays(1);
    struct Case {
        const char* name;
        QDate startDate, endDate;
        QTime startTime, endTime;
        QString message; // empty: accepted
    };
    // Checks run as date order, then time order, then the past. An end time earlier than the start
    // passes when the end day is later. A start inside the current minute counts as gone by, so
    // 08:00:59 is refused and 08:01 is accepted.
    const Case cases[] = {
        {"end day before start day", tomorrow, kToday, QTime(10, 0), QTime(12, 0), "Invalid date sequence"},
        {"date checked before time", tomorrow, kToday, QTime(10, 0), QTime(9, 0), "Invalid date sequence"},
        {"same day, end before start", tomorrow, tomorrow, QTime(10, 0), QTime(9, 0),
         "Invalid time sequence"},
        {"same day, end at start", tomorrow, tomorrow, QTime(10, 0), QTime(10, 0), ""},
        {"end time earlier on a later day", tomorrow, tomorrow.addDays(1), QTime(10, 0), QTime(9, 0), ""},
        {"start in the current minute", kToday, kToday, QTime(8, 0, 59), QTime(9, 0),
         "Cannot set promotion for period gone by"},
        {"time checked before the past", kToday, kToday, QTime(7, 0), QTime(6, 0), "Invalid time sequence"},
        {"start in the next minute", kToday, kToday, QTime(8, 1), QTime(9, 0), ""},
    };
    openOn("B2");
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.clear();
        promo->period = {c.startDate, c.endDate, c.startTime, c.endTime};
        // Each accepted case uses a different period for B2, so none is refused as a duplicate and
        // the list grows by one each time.
        EXPECT_EQ(promo->dropCurrentItem(), c.message.isEmpty());
        EXPECT_EQ(notifier.texts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        added += c.message.isEmpty() ? 1 : 0;
        EXPECT_EQ(promo->specials().recordCount(), added);
    }
}

TEST_P(PromotionsTest, ADropAddsTheItemWithItsPromoPriceAndCountsOnlyOnSave)
{
    openOn("B2");
    ASSERT_TRUE(promo->dropCurrentItem());
    EXPECT_TRUE(promo->hasChanges());
    Dataset& sp = promo->specials();
    ASSERT_EQ(sp.recordCount(), 1);
    EXPECT_EQ(sp.field("SpCode").asString(), "B2");
    EXPECT_EQ(sp.field("SpDesc").asString(), "BURGER");
    EXPECT_DOUBLE_EQ(Values::toDouble(sp.value("SpPrice1")), 17.5);
    EXPECT_DOUBLE_EQ(Values::toDouble(sp.value("SpPrice2")), 0);
    EXPECT_DOUBLE_EQ(Values::toDouble(sp.value("SpPrice3")), 0);
    EXPECT_EQ(stored(), 0); // the tills see nothing yet

    sp.edit(); // priced in the grid
    sp.setValue("SpPrice2", 12.345);
    ASSERT_TRUE(promo->save());
    const QDateTime start(kToday.addDays(1), QTime(10, 0));
    // The period 10:00 to 12:00 tomorrow is stored as the start and the start plus 7200 seconds.
    // The grid price 12.345 is stored as 12.35.
    EXPECT_EQ(count("select count(*) from Specials where SpCode = 'B2' and SpStart = :s and SpEnd = :e "
                    "and SpPrice1 = 17.5 and SpPrice2 = 12.35",
                    {{"s", start}, {"e", start.addSecs(7200)}}),
              1);
    promo->close();
}

TEST_P(PromotionsTest, TheSamePromotionTwiceIsRefusedAMinuteLaterIsNot)
{
    const QDateTime start(kToday.addDays(1), QTime(10, 0));
    openOn("B2");
    addStored("C3", start, start.addSecs(7200)); // by another workstation after the page opened
    ASSERT_TRUE(promo->dropCurrentItem());
    // The second identical drop is refused. Moving the end one minute, to 12:01, makes it a new
    // promotion.
    EXPECT_FALSE(promo->dropCurrentItem());
    EXPECT_EQ(notifier.last(), "This promotion is already on the list");
    promo->period.endTime = QTime(12, 1);
    EXPECT_TRUE(promo->dropCurrentItem());

    ASSERT_TRUE(promo->items().locate("StkCode", "C3"));
    promo->period.endTime = QTime(12, 0);
    notifier.clear();
    // C3 was stored only after the page opened, yet the drop is still refused, so the check looks
    // at the table as well as the page's list.
    EXPECT_FALSE(promo->dropCurrentItem());
    EXPECT_EQ(notifier.texts(), QStringList({"This promotion is already on the list"}));

    ASSERT_TRUE(promo->save());
    // The C3 row inserted directly plus the two B2 drops.
    EXPECT_EQ(stored(), 3);
    ASSERT_TRUE(promo->items().locate("StkCode", "B2"));
    EXPECT_FALSE(promo->dropCurrentItem()); // now stored
    promo->close();
}

TEST_P(PromotionsTest, APromotionDeletedOnThePageCanBeAddedAgain)
{
    const QDateTime start(kToday.addDays(1), QTime(10, 0));
    addStored("B2", start, start.addSecs(7200));
    openOn("B2");
    EXPECT_FALSE(promo->dropCurrentItem());
    notifier.answers = {true};
    // Deleting the stored row on the page, once confirmed, frees its period for B2 again; the save
    // then leaves a single row.
    ASSERT_TRUE(promo->deleteSpecial(0));
    EXPECT_TRUE(promo->dropCurrentItem());
    ASSERT_TRUE(promo->save());
    EXPECT_EQ(stored(), 1);
    promo->close();
}

TEST_P(PromotionsTest, ExitAfterADeleteKeepsThePromotion)
{
    const QDateTime start(kToday.addDays(1), QTime(10, 0));
    addStored("B2", start, start.addSecs(3600));
    openOn("B2");
    EXPECT_TRUE(promo->confirmExit()); // nothing changed: no question
    EXPECT_TRUE(notifier.texts().isEmpty());

    // Answers are used in order: decline then confirm the delete, then decline then confirm the
    // exit.
    notifier.answers = {false, true, false, true};
    EXPECT_FALSE(promo->deleteSpecial(0));
    EXPECT_EQ(promo->specials().recordCount(), 1);
    ASSERT_TRUE(promo->deleteSpecial(0));
    EXPECT_EQ(promo->specials().recordCount(), 0);
    EXPECT_FALSE(promo->confirmExit()); // No: stay
    EXPECT_TRUE(promo->confirmExit());
    EXPECT_EQ(notifier.texts(),
              QStringList({"Are you sure you want to delete this Special?",
                           "Are you sure you want to delete this Special?",
                           "Changes not saved. Exit anyways?", "Changes not saved. Exit anyways?"}));
    promo->close();
    // Closing without a save leaves the confirmed delete unwritten, so the stored row survives.
    EXPECT_EQ(stored(), 1);
}

TEST_P(PromotionsTest, ClearAllTakesEffectAtOnceAndExitDoesNotBringItBack)
{
    const QDateTime start(kToday.addDays(1), QTime(10, 0));
    addStored("B2", start, start.addSecs(3600));
    openOn("C3");
    ASSERT_TRUE(promo->dropCurrentItem());
    notifier.answers = {false};
    EXPECT_FALSE(promo->clearAll());
    EXPECT_EQ(stored(), 1);
    notifier.answers = {true};
    // Unlike a page delete, clear all removes stored rows at once, so closing without a save
    // cannot restore them.
    ASSERT_TRUE(promo->clearAll());
    EXPECT_EQ(notifier.last(), "Are you sure you want to clear all promotions?");
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(promo->specials().recordCount(), 0); // the unsaved drop is gone too
    promo->close();
    EXPECT_EQ(stored(), 0);
}

TEST_P(PromotionsTest, ClearExpiredKeepsWhatEndsTodayAndDropsUnsavedChanges)
{
    const QDateTime midnight(kToday, QTime(0, 0));
    // Anything ending before today's midnight counts as expired; TODAY0, ending exactly at
    // midnight, is kept.
    addStored("OLD", midnight.addDays(-3), midnight.addSecs(-60)); // ended yesterday 23:59
    addStored("TODAY0", midnight.addDays(-3), midnight);           // ends today at midnight
    addStored("TODAY", midnight.addDays(-3), midnight.addSecs(3600 * 23 + 59 * 60));
    addStored("LATER", midnight.addDays(1), midnight.addDays(2));
    openOn("B2");
    ASSERT_TRUE(promo->dropCurrentItem());
    promo->specials().first();
    notifier.answers = {true};
    ASSERT_TRUE(promo->clearExpired());
    EXPECT_EQ(notifier.last(), "Are you sure you want to clear all expired promotions?");
    QStringList left;
    Database::Rows r = db().select("select SpCode from Specials order by SpCode");
    while (r.next())
        left << r.value(0).toString();
    EXPECT_EQ(left, QStringList({"LATER", "TODAY", "TODAY0"}));
    // The three kept rows stay on the page, and the unsaved B2 drop is discarded.
    EXPECT_EQ(promo->specials().recordCount(), 3);
    ASSERT_TRUE(promo->save()); // the page goes on after a clear
    promo->close();
}

TEST_P(PromotionsTest, ACodeLongerThanAPromotionHoldsIsRefusedAtTheDrop)
{
    addItem({"ABCDEFGHIJK", "LONG CODE"});
    openOn("ABCDEFGHIJK");
    // The eleven-character code makes the drop raise a database error, and the page is left with
    // no row and no pending change.
    EXPECT_THROW(promo->dropCurrentItem(), DbError);
    EXPECT_EQ(promo->specials().recordCount(), 0);
    EXPECT_FALSE(promo->hasChanges());
    promo->close();
}

} // namespace

BRINVOLT_ENGINES(PromotionsTest);
